#pragma once
// What every import and export wizard window shares: its wizard frame fills
// the window, and while a Finish run writes, Escape and the close box do
// nothing, so the run cannot be left half done.
#include <QDialog>

class WizardCtl;

class TransferWizard : public QDialog {
    Q_OBJECT
public:
    bool writing() const { return m_writing; }

protected:
    explicit TransferWizard(QWidget *parent) : QDialog(parent) {}
    // The frame that fills the window (set by the subclass once created).
    void setFrame(WizardCtl *frame) { m_frame = frame; }
    void setWriting(bool on) { m_writing = on; }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WizardCtl *m_frame = nullptr;
    bool m_writing = false;
};

#pragma once
// What every import and export wizard window shares: its wizard frame fills
// the window, and while a Finish run writes, Escape and the close box do
// nothing, so the run cannot be left half done.
#include <QDialog>
#include <QList>
#include <functional>

class WizardCtl;
class WizardPane;
class QLabel;
class QProgressBar;

class TransferWizard : public QDialog {
    Q_OBJECT
public:
    bool writing() const { return m_writing; }

protected:
    explicit TransferWizard(QWidget *parent) : QDialog(parent) {}
    // Creates the wizard frame `name` that fills the window and its `panes`
    // pages, the control array "wizPane" (headers shown), into `wizPane`.
    WizardCtl *createFrame(const char *name, int panes, QList<WizardPane *> &wizPane);
    // The status line `lblStatus` and the progress bar `mainProgressBar` of
    // a Finish run at the foot of `pane`, hidden until the run.
    static void createRunStatus(QWidget *pane, QLabel *&lblStatus, QProgressBar *&mainProgressBar);
    // How a run shows its row: "Schreibe Datensatz n von total" and the bar.
    static std::function<void(int row, int total)> runProgress(QLabel *lblStatus, QProgressBar *mainProgressBar);
    void setWriting(bool on) { m_writing = on; }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WizardCtl *m_frame = nullptr;
    bool m_writing = false;
};

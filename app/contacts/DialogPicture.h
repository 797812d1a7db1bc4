#pragma once
// The picture part the customer and staff detail dialogs share.
#include <QPixmap>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace contacts {

// The panel with its open and remove buttons (AddDialogPicture) and the
// picture it shows, which the dialog saves with its record. A dialog derives
// from it beside QDialog, so the controls are the dialog's own members.
class DialogPicture {
public:
    QLabel *sspBild = nullptr;
    QPushButton *cmdBildOpen = nullptr, *cmdBildDelete = nullptr;

    // The open button: the picture of the file chosen (LoadDialogPicture); a
    // cancelled choice or a file that gives no picture keeps the one shown.
    void cmdBildOpen_Click();
    // The remove button: no picture.
    void cmdBildDelete_Click();

    // The picture the panel shows (null without one).
    QPixmap picture() const { return m_picture; }

protected:
    // Adds the part to `column` and connects its buttons; `noPicture` is the
    // caption of the panel they leave without a picture (removed, or a file
    // of no bytes loaded).
    void addPicture(QDialog *dialog, QVBoxLayout *column, const QString &title, const QString &openTip,
                    const QString &deleteTip, const QString &noPicture);
    // Shows a picture, or without one the caption.
    void showPicture(const QPixmap &picture, const QString &captionWithout);

private:
    QDialog *m_dialog = nullptr;
    QString m_noPicture;
    QPixmap m_picture;
};

} // namespace contacts

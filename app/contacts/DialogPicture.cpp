/*
 * Keeps the picture a dialog will save in step with the one its panel shows. Both button handlers
 * end in showPicture, which stores the picture unscaled before the panel scales its own copy.
 * addPicture must run first, since it creates the controls and sets the dialog and caption the
 * handlers use.
 */
#include "app/contacts/DialogPicture.h"

#include "app/contacts/ContactWindow.h"

#include <QDialog>
#include <QPushButton>

#include <optional>

namespace contacts {

void DialogPicture::addPicture(QDialog *dialog, QVBoxLayout *column, const QString &title, const QString &openTip,
                               const QString &deleteTip, const QString &noPicture)
{
    m_dialog = dialog;
    m_noPicture = noPicture;
    AddDialogPicture(dialog, column, title, openTip, deleteTip, &sspBild, &cmdBildOpen, &cmdBildDelete);
    QObject::connect(cmdBildOpen, &QPushButton::clicked, dialog, [this] { cmdBildOpen_Click(); });
    QObject::connect(cmdBildDelete, &QPushButton::clicked, dialog, [this] { cmdBildDelete_Click(); });
}

void DialogPicture::showPicture(const QPixmap &picture, const QString &captionWithout)
{
    m_picture = picture;
    ShowPanelPicture(sspBild, picture, captionWithout);
}

void DialogPicture::cmdBildOpen_Click()
{
    // A null picture inside the optional still counts as a result and empties the panel.
    if (const std::optional<QPixmap> picture = LoadDialogPicture(m_dialog))
        showPicture(*picture, m_noPicture);
}

void DialogPicture::cmdBildDelete_Click()
{
    showPicture(QPixmap(), m_noPicture);
}

} // namespace contacts

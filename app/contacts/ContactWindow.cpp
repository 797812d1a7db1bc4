/*
 * Carries out the steps the contact windows and dialogs have in common. A search goes from
 * RunSearch to the caller's `fill`, then through ListSort::apply, and ends with a selected hit or
 * a notice. A dialog picture goes from ChoosePictureFile through LoadDialogPicture back to the
 * caller, and ShowPanelPicture scales it into the panel. ListSort keeps its column and direction
 * between calls, so a refilled list can be put back into the clicked order.
 */
#include "app/contacts/ContactWindow.h"

#include "app/core/ErrorBox.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Icons.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace contacts {

// Splits the pairs into two lists that match by index. Captions are read as UTF-8 because they may
// hold umlauts.
QTreeWidget *MakeList(QWidget *parent, const char *name, const QList<QPair<const char *, int>> &columns)
{
    QStringList captions;
    QList<int> widths;
    for (const auto &c : columns) {
        captions << QString::fromUtf8(c.first);
        widths << c.second;
    }
    return makeReportList(parent, QString::fromLatin1(name), captions, widths);
}

void ListSort::click(QTreeWidget *list, int column)
{
    // Reversed before sorting, which is why order_ starts as descending. Clicks on columns 0, 3
    // and 3 sort ascending, descending and ascending.
    order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    column_ = column;
    list->sortItems(column, order_);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, order_);
}

void ListSort::off(QTreeWidget *list)
{
    // order_ is kept: if the last click sorted ascending, the next click after this call sorts
    // descending.
    column_ = -1;
    list->header()->setSortIndicatorShown(false);
}

void ListSort::apply(QTreeWidget *list) const
{
    if (column_ >= 0)
        list->sortItems(column_, order_);
}

void ShowPictureFile(QLabel *panel, const QString &file, const QString &source)
{
    QPixmap picture;
    // Thrown before the panel is touched, so the old picture stays and the caller has to handle
    // the error.
    if (!picture.load(file))
        throw vtr::AppError(481, source, QStringLiteral("Ungültiges Bild"));
    ShowPanelPicture(panel, picture);
}

void ShowPanelPicture(QLabel *panel, const QPixmap &picture, const QString &captionWithout)
{
    // The scaling uses the panel's current inner size, so the panel needs its final size before
    // this call. The proportions are kept: a 400 x 200 picture in a 180 x 150 area becomes 180 x
    // 90.
    if (picture.isNull())
        panel->setText(captionWithout);
    else
        panel->setPixmap(picture.scaled(panel->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void RunSearch(const SearchFrame &frame, const std::function<void(const QString &term)> &fill,
               const std::function<QString(const QString &term)> &noHits)
{
    // The second trim removes blanks that stood behind an apostrophe: "' Meier" becomes " Meier"
    // and then "Meier". A term of apostrophes alone ends up empty and gets the notice below.
    const QString term = frame.field->text().trimmed().remove(QLatin1Char('\'')).trimmed();
    frame.field->clear();
    if (term.isEmpty()) {
        ShowNotice(frame.owner, QStringLiteral("Bitte geben Sie einen Suchbegriff ein."));
        return;
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    // From here on both ways out must enable the button and reset the pointer, as the catch block
    // and the last two lines do.
    frame.button->setEnabled(false);
    try {
        frame.hits->clear();
        // Painted at once; queued input waits until the search is complete.
        frame.hits->viewport()->repaint();
        fill(term);
        // Sorting comes before the selection, so the hit selected below is the top row of the
        // clicked order. `sort` may be null for a list without header sorting.
        if (frame.sort)
            frame.sort->apply(frame.hits);
        if (frame.hits->topLevelItemCount() == 0) {
            ShowNotice(frame.owner, noHits(term));
            frame.field->setFocus();
        } else {
            frame.hits->setCurrentItem(frame.hits->topLevelItem(0));
            frame.hits->setFocus();
        }
    } catch (const std::exception &e) {
        // Restored before the error box opens, so the box does not appear under the wait pointer.
        frame.button->setEnabled(true);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(frame.owner, e, frame.owner->objectName());
        return;
    }
    frame.button->setEnabled(true);
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

std::optional<QString> ChoosePictureFile(QWidget *owner, const QString &initDir)
{
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Open;
    request.title = QStringLiteral("Grafik aus Datei einfügen");
    request.filter = QStringLiteral("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp");
    request.initDir = initDir;
    request.owner = owner;
    try {
        return vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &e) {
        // The dialog service reports a cancel as an exception. Only that number becomes an empty
        // result; other errors go on to the caller.
        if (e.number() == vtr::err::DialogCancelled)
            return std::nullopt;
        throw;
    }
}

std::optional<QPixmap> LoadDialogPicture(QDialog *dialog)
{
    std::optional<QString> file;
    try {
        file = ChoosePictureFile(dialog);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(dialog, e);
        return std::nullopt;
    }
    if (!file)
        return std::nullopt;
    // Tested before loading, because load() would fail on an empty file and end in error 481. The
    // null picture tells the caller to empty the panel, while nullopt tells it to change nothing.
    if (QFileInfo(*file).size() == 0)
        return QPixmap();
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    QPixmap picture;
    const bool loaded = picture.load(*file);
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    if (!loaded) {
        ShowErrorMessage(dialog, 481, dialog->objectName(), QStringLiteral("Ungültiges Bild"));
        return std::nullopt;
    }
    return picture;
}

bool RefusedByDigitField(const QKeyEvent *key, bool enterPasses)
{
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !enterPasses;
    default:
        break;
    }
    if (key->modifiers() & Qt::ControlModifier)
        return false;
    // isDigit() also accepts digits of other scripts; the limit of 128 leaves 0 to 9. Keys without
    // text, such as the function keys, are refused here.
    const QString t = key->text();
    return !(t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128);
}

void AddDialogPicture(QDialog *dialog, QVBoxLayout *column, const QString &title, const QString &openTip,
                      const QString &deleteTip, QLabel **panel, QPushButton **open, QPushButton **remove)
{
    auto *caption = new QLabel(title, dialog);
    caption->setObjectName(QStringLiteral("lblBildTitle"));
    column->addWidget(caption);
    auto *picture = new QLabel(dialog);
    picture->setObjectName(QStringLiteral("sspBild"));
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAlignment(Qt::AlignCenter);
    // The fixed size keeps the layout from resizing the panel and gives ShowPanelPicture a stable
    // area to scale to.
    picture->setFixedSize(185, 160);
    column->addWidget(picture);
    auto *buttons = new QHBoxLayout;
    auto *openButton = new QPushButton(QStringLiteral("..."), dialog);
    openButton->setObjectName(QStringLiteral("cmdBildOpen"));
    openButton->setToolTip(openTip);
    auto *removeButton = new QPushButton(QStringLiteral("X"), dialog);
    removeButton->setObjectName(QStringLiteral("cmdBildDelete"));
    removeButton->setToolTip(deleteTip);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could then
    // click one of these.
    for (QPushButton *b : {openButton, removeButton})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(openButton);
    buttons->addWidget(removeButton);
    column->addLayout(buttons);
    *panel = picture;
    *open = openButton;
    *remove = removeButton;
}

void AddHit(vtr::ui::PendingRows &hits, const QString &key, const QStringList &texts)
{
    QTreeWidgetItem *hit = hits.add();
    for (int c = 0; c < texts.size(); ++c)
        hit->setText(c, texts[c]);
    // The key is kept in the item data of column 0, so it stays with its row when the list is
    // sorted.
    hit->setData(0, Qt::UserRole, key);
    hit->setData(0, Qt::UserRole + 1, QStringLiteral("Kontakt"));
    hit->setIcon(0, vtr::ui::standardIcon(QStyle::SP_FileIcon));
}

} // namespace contacts

#pragma once
// Pieces the staff and customer windows and their detail dialogs share: the
// report lists, the title panels, the header-click sorting, the picture
// panel, the search frame, the picture file choice and the picture part of the
// detail dialogs.
#include "platform/ui/ListRows.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace contacts {

// A report list of the back office (makeReportList) with the given columns
// (caption, width in twips).
QTreeWidget *MakeList(QWidget *parent, const char *name, const QList<QPair<const char *, int>> &columns);

// One sort column and one direction per list: every header click reverses
// the direction, whichever column the previous click was on.
class ListSort {
public:
    void click(QTreeWidget *list, int column);
    // After a fill: the query's order until the next click.
    void off(QTreeWidget *list);
    // Places the rows by the clicked order, when there is one.
    void apply(QTreeWidget *list) const;

private:
    int column_ = -1;
    Qt::SortOrder order_ = Qt::DescendingOrder; // the first click sorts ascending
};

// The picture panel shows the picture scaled to its size, or
// `captionWithout` when the picture is null (a shown picture goes).
void ShowPanelPicture(QLabel *panel, const QPixmap &picture, const QString &captionWithout = QString());
// The picture panel shows the file scaled to its size (error 481 when the
// file gives no picture), or a caption without picture.
void ShowPictureFile(QLabel *panel, const QString &file, const QString &source);

// The search frame of the search pages: the term (trimmed, apostrophes
// removed) taken and the field emptied; the empty-term message; the wait
// pointer and the disabled button while the list is emptied, painted and
// filled by `fill`; the no-hit message (`noHits` with the term) still under
// the wait pointer, then the focus in the field, or the first hit selected
// and focused. Failures go to the common error box of `owner`.
struct SearchFrame {
    QWidget *owner;
    QLineEdit *field;
    QPushButton *button;
    QTreeWidget *hits;
    const ListSort *sort;
};
void RunSearch(const SearchFrame &frame, const std::function<void(const QString &term)> &fill,
               const std::function<QString(const QString &term)> &noHits);

// Asks for a picture file with the dialog service: title "Grafik aus Datei
// einfügen", the GIF/JPEG/BMP filter, the start folder given. None when the
// user cancelled.
std::optional<QString> ChoosePictureFile(QWidget *owner, const QString &initDir = QString());

// The picture a detail dialog's open button loads: the file chosen as
// above (no start folder), read under the wait pointer. None when the user
// cancelled or the file gives no picture (error 481 in the common error box
// of `dialog`, so the panel keeps its picture); a null picture for a file of
// no bytes, which holds no image.
std::optional<QPixmap> LoadDialogPicture(QDialog *dialog);

// A key typed into a field that takes digits only: true when the field must
// not get it. Digits, Backspace, Delete, the keys that move in or leave the
// field and Ctrl shortcuts pass; Enter passes only where `enterPasses`.
bool RefusedByDigitField(const QKeyEvent *key, bool enterPasses);

// The picture part of a detail dialog, added to `column`: the title above
// the 185 x 160 panel "sspBild" and the buttons "cmdBildOpen" ("...") and
// "cmdBildDelete" ("X") with their tooltips.
void AddDialogPicture(QDialog *dialog, QVBoxLayout *column, const QString &title, const QString &openTip,
                      const QString &deleteTip, QLabel **panel, QPushButton **open, QPushButton **remove);

// One hit of a search page: key, texts of the columns and the icon "Kontakt",
// listed when `hits` are handed to their list.
void AddHit(vtr::ui::PendingRows &hits, const QString &key, const QStringList &texts);

} // namespace contacts

#pragma once
// Pieces the small article dialogs opened from the article window share:
// their header band, buttons, boxes and the wait cursor.
#include "platform/base/Currency.h"
#include "platform/db/Recordset.h"
#include "app/kit/DialogControls.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QVBoxLayout;
class QWidget;
class WizardPane;

namespace artikelside {

// Names and titles a dialog and gives it its layout with the header band
// at the top.
QVBoxLayout *beginDialog(QDialog *dialog, const char *name, const QString &caption, WizardPane *&pane,
                         const QString &title, const QString &description);
// A button that Enter does not press unless it is the dialog's default.
using ::makeButton;
// The row of buttons at the foot of a dialog, to the left and to the right.
void addFooter(QVBoxLayout *layout, const QList<QPushButton *> &left, const QList<QPushButton *> &right);
// A question with Yes and No (title SystemMessageTitle); true on any answer
// but No. Notices go through ShowNotice.
bool confirmed(QWidget *owner, const QString &text);
// The notice that a row shown is no longer in the table.
void vanishedRow(QWidget *owner);
// The notice that the article of a typed number was not found.
void articleNotFound(QWidget *owner);

// The search of an entry dialog: blanks only do nothing; an unknown number
// gives the notice.
enum class Search { Nothing, Found, NotFound };

// The article table as of a dialog's opening, searched by number as typed
// (letter case ignored, as the database compares). Remembers the article of
// the last successful search.
class ArtikelLookup {
public:
    void open();
    bool find(const QString &typed);
    Search search(QWidget *owner, const QString &typed);
    void forget() { m_found = false; }
    // True while the typed number still names the article found last.
    bool holds(const QString &typed) const;
    QString nummer() const { return m_nummer; }
    QString name() const { return m_name; }
    vtr::Currency vkPreis() const { return m_vkPreis; }

private:
    vtr::db::Recordset m_artikel;
    bool m_found = false;
    QString m_nummer, m_name;
    vtr::Currency m_vkPreis;
};

// The parts the promotional-price and linked-article dialogs share, laid
// out below the header: the number field with its search button, the
// read-only name, a row of the given boxes with the add button, the list
// (columns in twips; the right-aligned ones given), remove and close.
struct ArtikelEntry {
    QLabel *lblArtikelNummer = nullptr, *lblArtikelName = nullptr;
    QLineEdit *txtArtikelNummer = nullptr, *txtArtikelName = nullptr;
    QPushButton *cmdSuchen = nullptr, *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdCancel = nullptr;
    QTreeWidget *lvwDetail = nullptr;
};
ArtikelEntry buildArtikelEntry(QDialog *dialog, QVBoxLayout *layout, const QList<QWidget *> &boxes,
                               const QStringList &columns, const QList<int> &widths, const QList<int> &rightAligned);
// The end of a list load: the first row selected and shown, `remove`
// enabled exactly while the list has rows.
void listLoaded(QTreeWidget *list, QPushButton *remove);
// The first column of the selected row once the user agreed to remove it;
// none when there is nothing to remove or the answer was No.
std::optional<QString> rowToRemove(QWidget *owner, QTreeWidget *list, const QString &question);
// True when a row of the list has exactly this text in its first column.
bool listHolds(const QTreeWidget *list, const QString &text);
// Adds a row at the end, selects it and scrolls it into view; the columns
// given as right-aligned are.
QTreeWidgetItem *appendRow(QTreeWidget *list, const QStringList &texts, const QList<int> &rightAligned);

// The wait cursor from construction to destruction (error paths too).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace artikelside

// Plugs the serial-number, promotional-price, linked-article and quick-key
// dialogs into the article window's tools.
void RegisterArtikelSideDialogs();

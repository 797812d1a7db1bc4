/*
 * Supplies the building blocks from which the small article dialogs are put together, and ties
 * those dialogs to the tools of the article window. A dialog first gets its layout from
 * beginDialog and then adds its parts to it from top to bottom, either through buildArtikelEntry
 * or on its own with addFooter at the end. An ArtikelLookup finds nothing until it is opened;
 * after that it keeps the last hit, and holds tells whether the number field still matches it. The
 * list helpers take column 0 as the key of a row.
 */
#include "app/articles/ArtikelSideDialog.h"

#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelAktionsPreis.h"
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/frmArtikelVerbund.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace artikelside {

QVBoxLayout *beginDialog(QDialog *dialog, const char *name, const QString &caption, WizardPane *&pane,
                         const QString &headerTitle, const QString &description)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    return AddDialogHeader(dialog, headerTitle, description, &pane);
}

bool confirmed(QWidget *owner, const QString &text)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, owner)
           != vtr::ui::Answer::No;
}

void vanishedRow(QWidget *owner)
{
    ShowNotice(owner,
               QStringLiteral("Das System konnte den Datensatz nicht finden. Wahrscheinlich wurde dieser durch "
                              "einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."));
}

void articleNotFound(QWidget *owner)
{
    ShowNotice(owner, QStringLiteral("Das System konnte kein Artikel mit dieser Artikelnummer finden."));
}

void ArtikelLookup::open()
{
    // The table is opened once here, so the searches that follow run on this one set instead of
    // sending a new query each time.
    m_artikel = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM Artikel;"),
                                             vtr::db::RecordsetType::Snapshot);
}

bool ArtikelLookup::find(const QString &typed)
{
    // Before open the result is simply false. After a miss m_nummer, m_name and m_vkPreis still
    // carry the previous article, so the getters count only while find or holds says true.
    m_found = m_artikel.isOpen() && m_artikel.findFirst(QStringLiteral("Nummer = ?"), {typed});
    if (m_found) {
        // Taken as stored, not as typed: "ab1" finds the article "AB1", and nummer() then gives
        // "AB1".
        m_nummer = m_artikel.text(QStringLiteral("Nummer"));
        m_name = m_artikel.text(QStringLiteral("Name"));
        m_vkPreis = m_artikel.currency(QStringLiteral("VKPreis"));
    }
    return m_found;
}

Search ArtikelLookup::search(QWidget *owner, const QString &typed)
{
    // Blank input returns before find, so an article found earlier stays remembered. The trimming
    // serves this test only; find gets the text as typed.
    if (typed.trimmed().isEmpty())
        return Search::Nothing;
    if (find(typed))
        return Search::Found;
    articleNotFound(owner);
    return Search::NotFound;
}

bool ArtikelLookup::holds(const QString &typed) const
{
    // After a hit on "AB1" this is true for "ab1" and false for "AB12"; forget or a failed search
    // makes it false for any text.
    return m_found && typed.compare(m_nummer, Qt::CaseInsensitive) == 0;
}

bool listHolds(const QTreeWidget *list, const QString &text)
{
    // Letter case counts here, unlike in the article search, so compare with the number as stored
    // (ArtikelLookup::nummer) rather than with the typed text.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return true;
    return false;
}

QTreeWidgetItem *appendRow(QTreeWidget *list, const QStringList &texts, const QList<int> &rightAligned)
{
    // Passing the list as parent appends the row and makes the list its owner; the returned
    // pointer is good only as long as the row exists.
    auto *item = new QTreeWidgetItem(list, texts);
    for (int column : rightAligned)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    list->setCurrentItem(item);
    list->scrollToItem(item);
    return item;
}

void addFooter(QVBoxLayout *layout, const QList<QPushButton *> &left, const QList<QPushButton *> &right)
{
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(vtr::ui::twips(240), 0, vtr::ui::twips(240), 0);
    for (QPushButton *b : left)
        foot->addWidget(b);
    // The stretch between the two groups takes up the spare width and keeps them at opposite
    // edges.
    foot->addStretch();
    for (QPushButton *b : right)
        foot->addWidget(b);
    layout->addLayout(foot);
}

ArtikelEntry buildArtikelEntry(QDialog *dialog, QVBoxLayout *layout, const QList<QWidget *> &boxes,
                               const QStringList &columns, const QList<int> &widths, const QList<int> &rightAligned)
{
    using vtr::ui::twips;
    ArtikelEntry e;
    e.lblArtikelNummer = new QLabel(QStringLiteral("Artikel-Nr / EAN Code"), dialog);
    e.lblArtikelNummer->setObjectName(QStringLiteral("lblArtikelNummer"));
    e.lblArtikelName = new QLabel(QStringLiteral("Artikel"), dialog);
    e.lblArtikelName->setObjectName(QStringLiteral("lblArtikelName"));
    e.txtArtikelNummer = new QLineEdit(dialog);
    e.txtArtikelNummer->setObjectName(QStringLiteral("txtArtikelNummer"));
    e.txtArtikelName = new QLineEdit(dialog);
    e.txtArtikelName->setObjectName(QStringLiteral("txtArtikelName"));
    e.txtArtikelName->setReadOnly(true);
    e.cmdSuchen = makeButton(dialog, "cmdSuchen", QStringLiteral("Suchen"));
    e.cmdAdd = makeButton(dialog, "cmdAdd", QStringLiteral("&Hinzufügen"));
    e.cmdRemove = makeButton(dialog, "cmdRemove", QStringLiteral("&Entfernen"));
    e.cmdCancel = makeButton(dialog, "cmdCancel", QStringLiteral("&Schließen"));
    e.lvwDetail = makeReportList(dialog, QStringLiteral("lvwDetail"), columns, widths);
    e.lvwDetail->setContextMenuPolicy(Qt::NoContextMenu);
    // This aligns the headings only. The cells get theirs in appendRow, so both need the same
    // column numbers.
    for (int column : rightAligned)
        e.lvwDetail->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(120), twips(240), 0);
    grid->addWidget(e.lblArtikelNummer, 0, 0);
    grid->addWidget(e.txtArtikelNummer, 0, 1);
    grid->addWidget(e.cmdSuchen, 0, 2);
    grid->addWidget(e.lblArtikelName, 1, 0);
    grid->addWidget(e.txtArtikelName, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(twips(240), 0, twips(240), 0);
    for (QWidget *box : boxes)
        row->addWidget(box);
    row->addStretch();
    row->addWidget(e.cmdAdd, 0, Qt::AlignBottom);
    layout->addLayout(row);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(twips(240), 0, twips(240), 0);
    listRow->addWidget(e.lvwDetail);
    // With stretch factor 1 the list takes the height left over when the dialog grows.
    layout->addLayout(listRow, 1);
    addFooter(layout, {e.cmdRemove}, {e.cmdCancel});
    // Close is the only button connected here; search, add and remove are left to the dialog that
    // receives the struct.
    QObject::connect(e.cmdCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return e;
}

void listLoaded(QTreeWidget *list, QPushButton *remove)
{
    const bool any = list->topLevelItemCount() > 0;
    remove->setEnabled(any);
    if (any) {
        list->setCurrentItem(list->topLevelItem(0));
        list->scrollToItem(list->topLevelItem(0));
    }
}

std::optional<QString> rowToRemove(QWidget *owner, QTreeWidget *list, const QString &question)
{
    QTreeWidgetItem *item = list->currentItem();
    // The question comes last in the chain, so nobody is asked when the list is empty or no row is
    // current.
    if (list->topLevelItemCount() == 0 || !item || !confirmed(owner, question))
        return std::nullopt;
    // Only the key is returned; the row stays in the list, and deleting it from table and view is
    // up to the caller.
    return item->text(0);
}

WaitCursor::WaitCursor()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
}

WaitCursor::~WaitCursor()
{
    // The pointer goes back to Normal, not to a shape remembered by the constructor.
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

} // namespace artikelside

void RegisterArtikelSideDialogs()
{
    // Nothing opens here: each lambda runs later and passes the article window on as owner of its
    // dialog.
    setArtikelDialog(QStringLiteral("FileSNNummer"), [](frmArtikel &owner) { ShowArtikelSerienNummer(&owner); });
    setArtikelDialog(QStringLiteral("FileAktionsPreis"), [](frmArtikel &owner) { ShowArtikelAktionsPreis(&owner); });
    setArtikelDialog(QStringLiteral("FileVerbundArtikel"), [](frmArtikel &owner) { ShowArtikelVerbund(&owner); });
    setArtikelDialog(QStringLiteral("FileShortCut"), [](frmArtikel &owner) { ShowArtikelShortCut(&owner); });
}

/*
 * Searches articles by a typed term and keeps the caller's global record in step with the
 * highlighted row. The constructor runs the first search itself; afterwards the button or Enter in
 * the search field repeats it. Each row that becomes current goes through chooseRow, which copies
 * the article into G().ArtikelRecord, while cmdOK_Click and cmdCancel_Click only set the OK flag
 * and close. The list rows refer to liste_, so they must be removed before it is replaced or
 * destroyed.
 */
#include "app/articles/frmArtikelSuche.h"
#include "app/articles/ArtikelAbfragen.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/ArtikelSuchItem.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {
constexpr int KeyRole = Qt::UserRole;
} // namespace

frmArtikelSuche::frmArtikelSuche(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelSuche", QStringLiteral("Suchen"), wizPane, QStringLiteral("Artikel suchen..."),
        QStringLiteral("Geben Sie einen Suchbegriff, Artikelnummer oder EAN Code ein und bestätigen Sie mit Enter. "
                       "Wählen Sie den gewünschten Artikel aus und klicken Sie auf übernehmen..."));
    lblSuchBegriff = new QLabel(QStringLiteral("Suchbegriff"), this);
    lblSuchBegriff->setObjectName(QStringLiteral("lblSuchBegriff"));
    txtSuchBegriff = new QLineEdit(this);
    txtSuchBegriff->setObjectName(QStringLiteral("txtSuchBegriff"));
    cmdSuche = artikelside::makeButton(this, "cmdSuche", QStringLiteral("&Suchen"));
    cmdOK = artikelside::makeButton(this, "cmdOK", QStringLiteral("Über&nehmen"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Beenden"));
    lvwArtikel = makeReportList(this, QStringLiteral("lvwArtikel"),
                                {QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                 QStringLiteral("EK Preis"), QStringLiteral("VK Preis")},
                                {2300, 3300, 1100, 1100});
    lvwArtikel->setContextMenuPolicy(Qt::NoContextMenu);
    lvwArtikel->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvwArtikel->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    rowIcon_ = style()->standardIcon(QStyle::SP_FileIcon); // "Artikel", made once for every listing

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(twips(240), twips(120), twips(240), 0);
    searchRow->addWidget(lblSuchBegriff);
    searchRow->addWidget(txtSuchBegriff, 1);
    searchRow->addWidget(cmdSuche);
    layout->addLayout(searchRow);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(twips(240), 0, twips(240), 0);
    listRow->addWidget(lvwArtikel);
    layout->addLayout(listRow, 1);
    artikelside::addFooter(layout, {}, {cmdOK, cmdCancel});
    resize(twips(8700), twips(6000));

    txtSuchBegriff->installEventFilter(this);
    lvwArtikel->installEventFilter(this);
    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Moving through the list with mouse or arrow keys updates the record at once. The signal also
    // fires while the list is cleared and rebuilt, which filling_ keeps out, and it carries a null
    // item when no row is current any more.
    connect(lvwArtikel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            chooseRow(item);
    });
    // The first press of the double-click has already made the row current, so the record is
    // filled before the dialog closes. The signal may not bring cmdOK's enabled state into play,
    // hence the separate check for rows.
    connect(lvwArtikel, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwArtikel->topLevelItemCount() > 0)
            cmdOK_Click();
    });
    Form_Load();
}

// liste_ is a member and is destroyed before the QWidget base deletes the list as its child.
// Without the clear, the rows would for that time refer to a vector that no longer exists.
frmArtikelSuche::~frmArtikelSuche()
{
    lvwArtikel->clear(); // its rows read the listing, which goes first
}

// Runs inside the constructor, so the caller must have put the search term into the record's Name
// before creating the dialog.
void frmArtikelSuche::Form_Load()
{
    txtSuchBegriff->setText(G().ArtikelRecord.Name);
    cmdSuche_Click();
}

void frmArtikelSuche::cmdSuche_Click()
{
    try {
        const QString text = txtSuchBegriff->text().trimmed();
        {
            // The inner block limits the wait cursor and the filling_ flag to the rebuild. Both
            // end before chooseRow may show a notice and, when an exception leaves the block,
            // before the handler below shows its message.
            artikelside::WaitCursor wait;
            filling_ = true;
            // Resets the flag on every way out of the block. If it stayed true after a failed
            // search, later row changes would no longer reach the record.
            struct FillEnd {
                bool &flag;
                ~FillEnd() { flag = false; }
            } fillEnd{filling_};
            // The old rows go before the listing they refer to is replaced.
            lvwArtikel->clear();
            liste_ = ArtikelSuchListe{}; // not held twice while the next is read
            // Enabled again only after a complete listing has had its first row made current; an
            // empty result and an error both leave it off.
            cmdOK->setEnabled(false);
            vtr::ui::doEvents();
            liste_ = LeseArtikelSuche(*G().Datenbank, text);
            // Rows are keyed by number; a number found twice cannot have a
            // row of its own. The rows are made first and handed to the list
            // at once (one by one, each made the current row, a large
            // article file took minutes).
            QSet<QString> keys;
            keys.reserve(qsizetype(liste_.Zeilen.size()));
            QList<QTreeWidgetItem *> items;
            items.reserve(qsizetype(liste_.Zeilen.size()));
            ArtikelSuchTexte texte; // each amount formatted once
            try {
                for (std::size_t i = 0; i < liste_.Zeilen.size(); ++i) {
                    const ArtikelSuchZeile &z = liste_.Zeilen[i];
                    const QString &nummer = z.Artikel.Nummer;
                    // With the numbers 100, 200, 100 the third row raises the error. The handler
                    // below then lists 100 and 200, makes 200 the current row and passes the error
                    // on to be shown.
                    if (keys.contains(nummer))
                        throw vtr::AppError(35602, objectName(),
                                            QStringLiteral("Schlüssel ist in der Auflistung nicht eindeutig"));
                    keys.insert(nummer);
                    // The row gets the vector and its index, so liste_.Zeilen must not be changed
                    // while rows exist.
                    auto *item = new ArtikelSuchItem(rowIcon_, liste_.Zeilen, i);
                    item->setFigures(texte.preis(z.Artikel.EKPreis), texte.preis(z.Artikel.VKPreis));
                    items.append(item);
                }
            } catch (...) {
                // The rows before the error stay listed, the last of them
                // the current one.
                lvwArtikel->addTopLevelItems(items);
                if (!items.isEmpty()) {
                    lvwArtikel->setCurrentItem(items.last());
                    lvwArtikel->scrollToItem(items.last());
                }
                throw;
            }
            // From here the list owns the rows.
            lvwArtikel->addTopLevelItems(items);
        }
        // Without a hit the record is left as it was and the focus goes to the search field for
        // another term.
        if (lvwArtikel->topLevelItemCount() == 0) {
            txtSuchBegriff->setFocus();
            return;
        }
        QTreeWidgetItem *first = lvwArtikel->topLevelItem(0);
        {
            // filling_ is already false here, so setCurrentItem would run chooseRow through the
            // signal and the call below would run it a second time.
            QSignalBlocker block(lvwArtikel);
            lvwArtikel->setCurrentItem(first);
            lvwArtikel->scrollToItem(first);
        }
        chooseRow(first);
        cmdOK->setEnabled(true);
        lvwArtikel->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Handles its own errors and shows them, so a caller carries on either way. It leaves OK
// untouched: highlighting a row fills the record but does not count as taking the article.
void frmArtikelSuche::chooseRow(QTreeWidgetItem *item)
{
    try {
        const QString nummer = GetKeyText(item->data(0, KeyRole).toString(), 3);
        // The result is an index into liste_.Zeilen, valid until the next search replaces the
        // listing; no value means the article was not found.
        const std::optional<std::size_t> at = FindeArtikelSuche(*G().Datenbank, liste_, nummer);
        if (!at) {
            ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden "
                                            "werden. Wahrscheinlich wurden diese durch einen anderen "
                                            "Benutzer gelöscht."));
            return;
        }
        // The article's columns; the record's other fields stay the caller's.
        const ArtikelRecordType &read = liste_.Zeilen[*at].Artikel;
        ArtikelRecordType &a = G().ArtikelRecord;
        a.Nummer = read.Nummer;
        a.WarenGruppe = read.WarenGruppe;
        a.Name = read.Name;
        a.LangText = read.LangText;
        a.Einheit = read.Einheit;
        a.EKPreis = read.EKPreis;
        a.VKPreis = read.VKPreis;
        a.SteuerSatz = read.SteuerSatz;
        a.Menge = read.Menge;
        a.SollBestand = read.SollBestand;
        a.IstBestand = read.IstBestand;
        a.Rabatt = read.Rabatt;
        a.Aktiv = read.Aktiv;
        a.PreisAngabe = read.PreisAngabe;
        a.VolumenAngabe = read.VolumenAngabe;
        a.LagerAktiv = read.LagerAktiv;
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelSuche::cmdOK_Click()
{
    // The article's data is already in the record from chooseRow, so only the flag is missing.
    G().ArtikelRecord.OK = 1;
    accept();
}

void frmArtikelSuche::cmdCancel_Click()
{
    // The record keeps the columns of the last highlighted article; callers have to test OK before
    // using them.
    G().ArtikelRecord.OK = 0;
    reject();
}

bool frmArtikelSuche::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSuchBegriff && event->type() == QEvent::FocusIn)
        SelectAllText(txtSuchBegriff);
    // Returning true swallows the key. Passed on, Enter would reach QDialog, which could press a
    // default button in addition to the search or the choice. On an empty list it is swallowed
    // without any action.
    if (vtr::ui::isEnterKey(event)) {
        if (watched == txtSuchBegriff) {
            cmdSuche_Click();
            return true;
        }
        if (watched == lvwArtikel) {
            if (lvwArtikel->topLevelItemCount() > 0)
                cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowArtikelSuche(QWidget *owner)
{
    frmArtikelSuche dialog(owner);
    vtr::ui::runModal(dialog);
}

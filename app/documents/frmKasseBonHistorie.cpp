/*
 * Shows receipts in an upper list and the lines of one receipt in a lower one, and prints or
 * deletes the selected receipt. The constructor builds the controls and then searches for today.
 * Each search goes through LoadRechnungen, which refills the upper list, selects its first row and
 * loads that row's lines. Printing and deleting take the receipt number from the text in column 0
 * of the current row. m_alle keeps which kind of search filled the list, so that a deletion can
 * repeat it.
 */
#include "app/documents/frmKasseBonHistorie.h"
#include "app/core/PrintedSums.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/RowValues.h"
#include "app/documents/BelegLoeschen.h"
#include "app/documents/DocumentList.h"
#include "app/documents/frmKassePrintDlg.h"
#include "app/kit/KeyPad.h"
#include "app/till/window/Settlement.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using vtr::text::vbFormat;
using vtr::ui::twips;

const QString Source = QStringLiteral("frmKasseBonHistorie");

using vtr::ui::twipsRect;

// Column numbers counted from 0. The same set goes to MakeDocumentList and, for each row, to
// AlignDocumentCells, so a change of column order has to be followed here.
const QList<int> RechnungRechts = {1, 4};
const QList<int> DetailRechts = {2, 4};

} // namespace

frmKasseBonHistorie::frmKasseBonHistorie(SettlementTill &till, QWidget *parent) : QDialog(parent), m_till(till)
{
    setObjectName(QStringLiteral("frmKasseBonHistorie"));
    setWindowTitle(QStringLiteral("Bon Historie"));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Bon Historie..."),
        QStringLiteral("Wählen Sie ein Datum, für welches Sie die Belege anzeigen wollen. Markieren Sie ein Beleg "
                       "und drucken Sie diesen bei Bedarf aus. Dabei können Sie zwischen Bon und A5 Druck wählen."));
    wizPane->setMinimumSize(twips(9600), twips(7500));

    // The helper builds the date row; its widgets are kept in the members because the handlers
    // below reach them there.
    const DatumSuche suche = MakeDatumSuche(wizPane, QStringLiteral("&Alle Belege anzeigen"), 2200);
    lblBezeichnung = suche.lblBezeichnung;
    dtDatum = suche.dtDatum;
    cmdSuche = suche.cmdSuche;
    cmdShowAll = suche.cmdShowAll;

    lvwRechnung = MakeDocumentList(wizPane, QStringLiteral("lvwRechnung"),
                           {QStringLiteral("Beleg Nr."), QStringLiteral("Datum / Zeit"), QStringLiteral("Kunde"),
                            QStringLiteral("Zahlart"), QStringLiteral("Betrag")},
                           RechnungRechts, {1100, 2000, 2500, 2100, 1300});
    lvwRechnung->setGeometry(twipsRect(240, 1590, 9120, 2700));
    lvwDetail = MakeDocumentList(wizPane, QStringLiteral("lvwDetail"),
                         {QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"), QStringLiteral("Menge"),
                          QStringLiteral("Einheit"), QStringLiteral("VK Preis")},
                         DetailRechts, {1900, 3600, 1100, 1000, 1300});
    lvwDetail->setGeometry(twipsRect(240, 4410, 9120, 2370));

    cmdPrint = new QPushButton(QStringLiteral("&Drucken"), wizPane);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(twipsRect(240, 6930, 1400, 405));
    cmdDelete = new QPushButton(QStringLiteral("Beleg &löschen"), wizPane);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setGeometry(twipsRect(1740, 6930, 1600, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(7960, 6930, 1400, 405));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them, possibly the one that deletes.
    for (QPushButton *b : {cmdSuche, cmdShowAll, cmdPrint, cmdDelete, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdShowAll, &QPushButton::clicked, this, [this] { cmdShowAll_Click(); });
    connect(lvwRechnung, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lvwRechnung_ItemClick(item); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Comes last, because it colours and fills the controls created above.
    Form_Load();
}

void frmKasseBonHistorie::Form_Load()
{
    try {
        ColourTillDialog(wizPane, {lvwRechnung, lvwDetail}, {cmdSuche, cmdPrint, cmdCancel, cmdDelete});
        // The date has to be set before the search, which reads it from this field.
        dtDatum->setDate(QDate::currentDate());
        cmdSuche_Click();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseBonHistorie::cmdSuche_Click() { LoadRechnungen(false); }

void frmKasseBonHistorie::cmdShowAll_Click() { LoadRechnungen(true); }

void frmKasseBonHistorie::LoadRechnungen(bool alle)
{
    using vtr::ui::Pointer;
    vtr::ui::setPointer(Pointer::Hourglass);
    try {
        lvwRechnung->clear();
        // No date means all receipts.
        const std::vector<RechnungRow> belege =
            LeseBelege(*G().Datenbank, alle ? std::nullopt : std::optional<QDate>(dtDatum->date()));
        // Set once the read has succeeded, so a failed search does not change what a later reload
        // repeats.
        m_alle = alle;
        // The receipts' totals are amounts.
        const QString format = vtr::AmountTextPattern();
        for (const RechnungRow &r : belege) {
            auto *item = new QTreeWidgetItem(lvwRechnung);
            // Plain digits without grouping, because the selection, the line list and the deletion
            // turn this text back into the number.
            item->setText(0, QString::number(r.RechnungID));
            item->setText(1, vbFormat(NullIfInvalid(r.Datum), QStringLiteral("Short Date")) + QLatin1Char(' ') +
                                 vbFormat(NullIfInvalid(r.Zeit), QStringLiteral("Long Time")));
            item->setText(2, r.Kunde);
            item->setText(3, r.ZahlArt);
            item->setText(4, vbFormat(QVariant(r.Betrag_Gesamt.toDouble()), format));
            AlignDocumentCells(item, RechnungRechts);
        }

        if (lvwRechnung->topLevelItemCount() == 0) {
            // The lines of the receipt shown before stay.
            cmdPrint->setEnabled(false);
        } else {
            cmdPrint->setEnabled(true);
            QTreeWidgetItem *first = lvwRechnung->topLevelItem(0);
            lvwRechnung->setCurrentItem(first);
            // setCurrentItem does not emit itemClicked, so the lines are loaded by a direct call.
            lvwRechnung_ItemClick(first);
            lvwRechnung->setFocus();
        }
    } catch (const std::exception &e) {
        // The pointer is reset before the message opens, so that the hourglass does not stand over
        // a box waiting for an answer.
        vtr::ui::setPointer(Pointer::Normal);
        ShowErrorMessage(this, e, Source);
        return;
    }
    vtr::ui::setPointer(Pointer::Normal);
}

// Throws error 91 when no row is current and a type mismatch when column 0 holds no number.
// Printing passes over the mismatch silently, while deleting reports both.
qint32 frmKasseBonHistorie::SelectedRechnungID() const
{
    QTreeWidgetItem *item = lvwRechnung->currentItem();
    if (!item)
        throw vtr::AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    bool ok = false;
    const qint32 id = item->text(0).toInt(&ok);
    if (!ok)
        throw vtr::AppError(vtr::err::TypeMismatch, Source, QStringLiteral("Typen unverträglich"));
    return id;
}

void frmKasseBonHistorie::lvwRechnung_ItemClick(QTreeWidgetItem *Item)
{
    try {
        lvwDetail->clear();
        // The old lines are already cleared at this point, so a null item leaves the lower list
        // empty.
        if (!Item)
            return;
        bool ok = false;
        const qint32 id = Item->text(0).toInt(&ok);
        if (!ok)
            throw vtr::AppError(vtr::err::TypeMismatch, Source, QStringLiteral("Typen unverträglich"));
        // Unit prices have their own format from the settings, apart from the amount pattern used
        // for the receipt totals.
        const QString &format = G().VKPreisFormat;
        for (const RechnungsDetailRow &l : LeseBelegLinien(*G().Datenbank, id)) {
            auto *item = new QTreeWidgetItem(lvwDetail);
            item->setText(0, l.ArtikelNummer);
            item->setText(1, l.ArtikelName);
            item->setText(2, DocumentMengeText(l.Buchungs_Menge, l.Menge));
            item->setText(3, l.Einheit);
            item->setText(4, vbFormat(QVariant(l.VKPreis_Brutto.toDouble()), format));
            AlignDocumentCells(item, DetailRechts);
        }
    } catch (const vtr::AppError &e) {
        // A type mismatch is dropped without a message, whether it comes from the number above or
        // from reading the lines; other errors are shown.
        if (e.number() != vtr::err::TypeMismatch)
            ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseBonHistorie::cmdPrint_Click()
{
    try {
        const qint32 id = SelectedRechnungID();
        // SelectedRechnungID has thrown if there was no current row, so currentItem is not null
        // here. The payment type is read from the list's text, not from the database.
        const QString zahlArt = lvwRechnung->currentItem()->text(3);
        if (zahlArt == QLatin1String("RECHNUNG_OFFEN") || zahlArt == QLatin1String("RECHNUNG")) {
            m_till.Print_Formular(id, QStringLiteral("Rechnung.pld"), 0);
            return;
        }
        GlobalData &g = G();
        // The dialog gives its answer through the global DruckModus. The earlier value is put back
        // after printing, so the choice made here does not become the till's setting.
        const qint32 vorher = g.DruckModus;
        ShowKassePrintDlg(this);
        // 2 prints the form and 1 the receipt printer's slip; with any other value nothing is
        // printed.
        if (g.DruckModus == 2)
            m_till.Print_Formular(id, QString::fromLatin1(QuittungVorlage), 0);
        else if (g.DruckModus == 1) {
            if (g.PrintDirectIO)
                m_till.Print_BON_Direct(id);
            else
                m_till.Print_BON(id);
        }
        g.DruckModus = vorher;
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::TypeMismatch)
            ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseBonHistorie::cmdDelete_Click()
{
    using namespace vtr::ui;
    try {
        if (!G().SitzungRecord.R_Setup) {
            msgBox(QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."), Buttons::OK,
                   Icon::Critical, SystemMessageTitle, 1, this);
            return;
        }
        // A receipt of a till closing is refused before anyone is asked.
        vtr::db::Database &db = *G().Datenbank;
        bool gewaehlt = false;
        // Without a current row, or with text that is no number, `gewaehlt` stays false and the
        // early check is passed over. SelectedRechnungID then throws after the question.
        const qint32 vorab = lvwRechnung->currentItem() ? lvwRechnung->currentItem()->text(0).toInt(&gewaehlt) : 0;
        if (gewaehlt && BelegImKassenAbschluss(db, vorab)) {
            ShowNotice(this, QString::fromUtf8(BelegImAbschlussText));
            return;
        }
        const Answer answer =
            msgBox(QStringLiteral("Möchten Sie diesen Beleg wirklich löschen?\r\n\r\nACHTUNG: Diese Aktion könnte Ihr "
                                  "Betriebsergebnis verfälschen. Auch müssen Sie sich über die rechtlichen Folgen "
                                  "im klaren sein."),
                   Buttons::YesNo, Icon::Question, QStringLiteral("Beleg löschen..."), 2, this);
        if (answer != Answer::Yes)
            return;
        // Read again after the question rather than taken from `vorab`, which serves the early
        // refusal alone.
        const qint32 id = SelectedRechnungID();
        // A closing may have taken the receipt in while the question was open.
        if (!LoescheOffenenBeleg(db, id)) {
            ShowNotice(this, QString::fromUtf8(BelegImAbschlussText));
            return;
        }
        // Repeats the last kind of search. For a day search the date now in dtDatum counts, even
        // if it was changed after the list was filled. The selection moves to the first row.
        LoadRechnungen(m_alle);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseBonHistorie::cmdCancel_Click() { close(); }

void KasseShowBonHistorie(SettlementTill &till)
{
    // The dialog lives on the stack and keeps a reference to `till`, so both have to last until
    // runModal returns.
    frmKasseBonHistorie dlg(till, till.owner());
    CentreTillDialog(&dlg);
    vtr::ui::runModal(dlg);
}

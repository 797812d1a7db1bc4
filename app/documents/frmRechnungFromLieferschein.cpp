/*
 * Runs a three-page wizard that turns the ticked delivery notes of one customer into a single
 * invoice. The constructor builds the pages and ends with Form_Load, which fills the customer
 * list; Next on page 0 loads that customer's notes, and Next on page 1 insists on a tick. Finish
 * reads the ticks back from the list widget and passes the note numbers to SchreibeLieferRechnung,
 * together with m_kundenID and m_kunde, which were set on leaving page 0. The last page then shows
 * the outcome, either the closing text or the error text from Fehler.
 */
#include "app/documents/frmRechnungFromLieferschein.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/core/Helpers.h"
#include "app/documents/DocumentList.h"
#include "app/documents/RechnungFromLieferschein.h"
#include "app/till/window/Settlement.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

namespace {

using vtr::controls::moveTwips;
using vtr::text::vbFormat;

const QString Source = QStringLiteral("frmRechnungFromLieferschein");
const QString CrLf = QStringLiteral("\r\n");


} // namespace

// Form_Load has to stay the last call: it writes to the pane headers and fills cboKunden, so all
// controls must exist by then.
frmRechnungFromLieferschein::frmRechnungFromLieferschein(SettlementTill &till, QWidget *parent)
    : QDialog(parent), m_till(till)
{
    setObjectName(QStringLiteral("frmRechnungFromLieferschein"));
    setWindowTitle(QStringLiteral("Rechnungsassistent..."));
    setFixedSize(vtr::ui::twips(8370), vtr::ui::twips(5910));

    mainWizard = new WizardCtl(this);
    mainWizard->setObjectName(QStringLiteral("mainWizard"));
    mainWizard->setPaneName(QStringLiteral("wizPane"));
    mainWizard->setPanes(3);
    // rect() already gives the final size here because setFixedSize ran before it.
    mainWizard->setGeometry(rect());
    for (int i = 0; i < 3; ++i) {
        auto *pane = new WizardPane(this);
        // The panes share the object name given to setPaneName and differ by control index, which
        // equals their position in wizPane. Code that addresses wizPane[0] to wizPane[2] relies on
        // that order.
        pane->setObjectName(QStringLiteral("wizPane"));
        vtr::controls::setControlIndex(pane, i);
        pane->setShowHeader(true);
        wizPane << pane;
    }

    lblBezeichnung = new QLabel(QStringLiteral("Folgende Kunden haben ein oder mehrere Lieferscheine:"), wizPane[0]);
    lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    moveTwips(lblBezeichnung, 240, 1320, 7800, 255);
    cboKunden = new QComboBox(wizPane[0]);
    cboKunden->setObjectName(QStringLiteral("cboKunden"));
    moveTwips(cboKunden, 240, 1620, 7800, 330);

    wizPane[1]->setHeaderTitle(QStringLiteral("Verfügbare Lieferscheine..."));
    wizPane[1]->setHeaderDescription(QStringLiteral("Wählen Sie die Lieferscheine aus welche Sie in die Rechnung "
                                                    "übernehmen möchten. Zum Auswählen setzen Sie bitte ein Häckchen."));
    // Column 0 is more than display: Finish reads the note number back from it. Moving the columns
    // means changing FillLieferscheine and mainWizard_FinishClick as well.
    lvwLieferschein = MakeDocumentList(wizPane[1], QStringLiteral("lvwLieferschein"),
                                       {QStringLiteral("Lf - Nummer"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                                        QStringLiteral("Gesamtbetrag")},
                                       {3}, {1800, 2000, 1800, 1900});
    moveTwips(lvwLieferschein, 240, 1080, 7800, 3900);

    chkPrint = new QCheckBox(QStringLiteral("Erstellte Rechnung sofort ausdrucken..."), wizPane[2]);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    chkPrint->setChecked(true);
    moveTwips(chkPrint, 240, 1800, 6000, 255);

    connect(mainWizard, &WizardCtl::NextClick, this, &frmRechnungFromLieferschein::mainWizard_NextClick);
    connect(mainWizard, &WizardCtl::PreviousClick, this, &frmRechnungFromLieferschein::mainWizard_PreviousClick);
    connect(mainWizard, &WizardCtl::FinishClick, this, &frmRechnungFromLieferschein::mainWizard_FinishClick);
    connect(mainWizard, &WizardCtl::CloseClick, this, &QDialog::reject);
    // The panes are siblings created after the wizard, so Qt stacks them above it until it is
    // raised.
    mainWizard->raise();
    Form_Load();
}

// Sets the starting page and the texts of the first and last page. The last page's header is only
// a starting value, since Fehler and a successful Finish both replace it.
void frmRechnungFromLieferschein::Form_Load()
{
    mainWizard->setPaneNumber(0);
    wizPane[0]->setHeaderTitle(QStringLiteral("Willkommen..."));
    wizPane[0]->setHeaderDescription(
        QStringLiteral("Dieser Assistent hilft Ihnen beim Erstellen einer Rechnung aus mehreren Lieferscheinen.") +
        CrLf + CrLf + QStringLiteral("Wählen Sie den Kunden aus der Liste aus und klicken Sie auf Weiter."));
    wizPane[2]->setHeaderTitle(QStringLiteral("Fertigstellen..."));
    wizPane[2]->setHeaderDescription(QStringLiteral("Der Assistent hat nun alle benötigten Daten.") + CrLf + CrLf +
                                     QStringLiteral("Klicken Sie auf Fertigstellen, um die ausgewählten Lieferscheine "
                                                    "in einer Rechnung zu erstellen."));
    FillKunden();
}

// Stores each customer's key as item data, for example "ID_42" for KundenID 42, which
// mainWizard_NextClick turns back into a number. The combo is cleared before the database is read,
// so a failed read leaves it empty and Next then refuses to go on.
void frmRechnungFromLieferschein::FillKunden()
{
    try {
        cboKunden->clear();
        for (const LieferKunde &k : LeseLieferKunden(*G().Datenbank))
            cboKunden->addItem(k.Text, QStringLiteral("ID_%1").arg(k.KundenID));
        if (cboKunden->count() > 0)
            cboKunden->setCurrentIndex(0);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

// Rebuilds the list from scratch, so earlier ticks are gone even when the same customer is chosen
// again. With no notes found, m_kunde keeps its former value, but page 1 cannot be passed then
// because nothing can be ticked.
void frmRechnungFromLieferschein::FillLieferscheine(int kundenID)
{
    lvwLieferschein->clear();
    try {
        for (const OffenerLieferschein &l : LeseOffeneLieferscheine(*G().Datenbank, kundenID)) {
            auto *item = new QTreeWidgetItem(lvwLieferschein);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once an item has a check state, so the unticked state must
            // be set explicitly.
            item->setCheckState(0, Qt::Unchecked);
            // Written without digit grouping because Finish parses the cell with toInt: "1204"
            // gives 1204, while a grouped "1.204" would give 0.
            item->setText(0, QString::number(l.LieferungID));
            item->setText(1, vbFormat(l.Datum, QStringLiteral("Short Date")));
            item->setText(2, vbFormat(l.Zeit, QStringLiteral("Long Time")));
            item->setText(3, vbFormat(l.Betrag_Gesamt, QStringLiteral("##,##0.00")));
            AlignDocumentCells(item, {3});
            m_kunde = l.Kunde;
        }
    } catch (const std::exception &) {
        // The list keeps the rows added so far.
    }
    // This makes the first row current for keyboard use; it does not tick it, and Next still asks
    // for a tick.
    if (lvwLieferschein->topLevelItemCount() > 0)
        lvwLieferschein->setCurrentItem(lvwLieferschein->topLevelItem(0));
}

// The page changes through the NextPane calls made here, so returning early after a notice keeps
// the user on the same page. Page 2 has no branch, as it is left through Finish, Previous or
// Close.
void frmRechnungFromLieferschein::mainWizard_NextClick(short nAktPane)
{
    if (nAktPane == 0) {
        if (cboKunden->count() == 0) {
            ShowNotice(this, QStringLiteral("Sie müssen ein Kunden auswählen bevor Sie den Vorgang fortsetzen können."));
            return;
        }
        // Entries but none selected: the first counts.
        const int index = std::max(cboKunden->currentIndex(), 0);
        // The 3 is the length of the "ID_" prefix that FillKunden puts before the number. The
        // result is kept in a member because Finish needs it two pages later.
        m_kundenID = GetKeyID(cboKunden->itemData(index).toString(), 3);
        FillLieferscheine(m_kundenID);
        mainWizard->NextPane();
        lvwLieferschein->setFocus();
    } else if (nAktPane == 1) {
        // One ticked note is enough, so the search stops at the first; Finish collects the full
        // set itself.
        for (int i = 0; i < lvwLieferschein->topLevelItemCount(); ++i)
            if (lvwLieferschein->topLevelItem(i)->checkState(0) == Qt::Checked) {
                mainWizard->NextPane();
                return;
            }
        ShowNotice(this, QStringLiteral("Sie müssen mindestens ein Lieferschein auswählen."));
        lvwLieferschein->setFocus();
    }
}

void frmRechnungFromLieferschein::mainWizard_PreviousClick(short) { mainWizard->PreviousPane(); }

// Turns the last page into an error page for both kinds of exception caught in Finish. The pointer
// is reset here because those paths return before Finish reaches its own reset. The wizard's error
// state is set last, once the texts are in place.
void frmRechnungFromLieferschein::Fehler(int nummer, const QString &beschreibung)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    chkPrint->setEnabled(false);
    SetzeStandardkundeBasis(G().SitzungRecord);
    wizPane[2]->setHeaderTitle(QStringLiteral("Erstellungsfehler..."));
    wizPane[2]->setHeaderDescription(
        QStringLiteral("Beim Erstellen Ihrer Rechnung ist ein Fehler aufgetreten.") + CrLf + CrLf +
        QStringLiteral("Sollte dieses Problem weiterhin bestehen, wenden Sie sich an Ihren Systemadministrator.") +
        CrLf + CrLf + CrLf + QStringLiteral("Fehlercode: ") + QString::number(nummer) + CrLf + beschreibung);
    mainWizard->Error();
}

// Has three outcomes: an exception goes to Fehler, a RechnungID of 0 means nothing was written,
// and another number is the new invoice. Printing comes after both checks, since it needs the
// number of an invoice that exists.
void frmRechnungFromLieferschein::mainWizard_FinishClick()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    LieferRechnung rechnung;
    try {
        QList<qint32> ids;
        for (int i = 0; i < lvwLieferschein->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwLieferschein->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                ids << item->text(0).toInt();
        }
        // Maschine and PersonalID come from the running session. m_kunde comes from the last note
        // listed, whether or not that note is ticked.
        const SitzungRecordType &s = G().SitzungRecord;
        rechnung = SchreibeLieferRechnung(*G().Datenbank, ids, m_kundenID, m_kunde, s.Maschine, s.PersonalID);
    } catch (const vtr::AppError &e) {
        Fehler(e.number(), e.description());
        return;
    } catch (const std::exception &e) {
        // A plain std::exception carries no number, so a fixed 5 fills the error code line on the
        // page.
        Fehler(5, QString::fromLocal8Bit(e.what()));
        return;
    }
    // Reset before the notice below, which would otherwise open under the hourglass.
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    if (rechnung.RechnungID == 0) {
        // Every ticked note was invoiced or deleted meanwhile.
        chkPrint->setEnabled(false);
        ShowNotice(this, QStringLiteral("Die gewählten Lieferscheine sind nicht mehr offen. Es wurde keine Rechnung "
                                     "erstellt."));
        mainWizard->Error();
        return;
    }
    if (chkPrint->isChecked())
        m_till.Print_Formular(rechnung.RechnungID, QStringLiteral("Rechnung.pld"), 0);
    chkPrint->setEnabled(false);
    wizPane[2]->setHeaderTitle(QStringLiteral("Vorgang abgeschlossen..."));
    wizPane[2]->setHeaderDescription(QStringLiteral("Der Assistent hat den Vorgang erfolreich abgeschlossen.") + CrLf +
                                     CrLf);
    // Handles pending events so that the new header can be painted before the wizard switches to
    // its finished state.
    vtr::ui::doEvents();
    mainWizard->Finished();
}

// The result of the modal run is not needed, because the invoice has already been written inside
// Finish. The dialog lives on the stack and takes its child controls with it on return.
void RunRechnungFromLieferschein(SettlementTill &till)
{
    frmRechnungFromLieferschein dlg(till, till.owner());
    vtr::ui::runModal(dlg);
}

/*
 * Sells a gift voucher: it takes the details from a dialog, stores a row in Gutscheine, prints the
 * slip and books the voucher as a position of the open order. The row comes first because its
 * number appears on the print and identifies the position. CreateGutschein drives these steps and
 * passes data through the shared GutscheinRecord and ArtikelRecord. If a later step fails, it
 * looks for the position in Bestellung and deletes the voucher row when there is none.
 */
#include "app/till/window/Gutschein.h"
#include "app/core/PrintedSums.h"
#include "app/till/dialogs/frmKasseGutschein.h"

#include "app/core/ErrorBox.h"
#include "app/core/Helpers.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/till/window/ArticleEntry.h"
#include "app/till/receipt/BonKopf.h"
#include "app/kit/KeyPad.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vtr::AppError;
using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;

namespace {

const QString CrLf = QStringLiteral("\r\n");

using vorlagendruck::ausrichten;
using vorlagendruck::infoZeile;
using vorlagendruck::ja;
using vorlagendruck::laenge;
using vorlagendruck::wert;

// Throws when no database is open, so the functions below can use the reference without a check of
// their own.
vtr::db::Database &db()
{
    if (!G().Datenbank)
        throw AppError(91, QStringLiteral("frmKasse"),
                       QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

// Adds the voucher row and returns its number. A row that fails while it
// is being added is not stored.
qint32 addGutschein(const GutscheinRecordType &r)
{
    vtr::db::Recordset rs = db().openRecordset(QStringLiteral("Gutscheine"), vtr::db::RecordsetType::Dynaset);
    rs.addNew();
    try {
        // Read while the new row is still pending: the number must already be assigned by addNew,
        // since it is not read again after update.
        const qint32 nummer = rs.value(QStringLiteral("GutscheinID")).toInt();
        rs.setValue(QStringLiteral("Betrag"), r.Betrag);
        rs.setValue(QStringLiteral("SteuerSatz"), r.SteuerSatz);
        rs.setValue(QStringLiteral("WarenGruppe"), r.WarenGruppe);
        rs.setValue(QStringLiteral("Name"), r.Name);
        rs.update();
        return nummer;
    } catch (...) {
        // Drops the pending row before the error goes on. CreateGutschein has received no number
        // at that point and so has nothing to delete.
        rs.cancelUpdate();
        throw;
    }
}

void removeGutschein(qint32 nummer)
{
    db().execute(QStringLiteral("DELETE FROM Gutscheine WHERE GutscheinID = ?"), {nummer});
}

// Asks the table itself, because InsertBestellung hands back no result. The position is recognised
// by till, article number and the voucher number held as text in SNNummer, exactly as
// GutscheinArtikel writes it.
bool gebucht(qint32 nummer)
{
    return db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ? AND ArtikelNummer = ? "
                                      "AND SNNummer = ?"),
                       {G().SitzungRecord.Maschine, QString::fromLatin1(GutscheinArtikelNummer),
                        QString::number(nummer)})
               .toInt()
        > 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Position and print

ArtikelRecordType GutscheinArtikel(const GutscheinRecordType &gutschein, qint32 nummer)
{
    // Copies the shared record first; fields set neither here nor by SetPieceWithoutStock keep
    // their current values.
    ArtikelRecordType a = G().ArtikelRecord;
    a.Nummer = QString::fromLatin1(GutscheinArtikelNummer);
    a.Name = gutschein.Name;
    a.WarenGruppe = gutschein.WarenGruppe;
    // Has to run before SNNummer is set below, because it makes the article one without a serial
    // number and would wipe the voucher number.
    SetPieceWithoutStock(a);
    a.Buchungs_Menge = 1;
    // The face value goes into all three price levels, so the voucher costs the same whichever one
    // is read.
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = gutschein.Betrag;
    a.EKPreis = vtr::Currency();
    a.SteuerSatz = vtr::Currency::fromDouble(gutschein.SteuerSatz);
    // Links the position to its row in Gutscheine; gebucht searches for this same text.
    a.SNNummer = QString::number(nummer);
    return a;
}

void PrintGutschein(PrintSurface &p, const PropertyList &layout, qint32 nummer, const GutscheinRecordType &gutschein,
                    const QDate &heute)
{
    const GlobalData &g = G();
    // With the printer's own font the sizes and bold settings of the layout are skipped
    // throughout, so each font change below stands under this flag.
    const bool usePrinterFont = ja(layout, "page_useprinterfont");
    const QString nr = QString::number(nummer);
    try {
        StarteBonDokument(p, layout, g.BonDrucker, QStringLiteral("Gutschein"), usePrinterFont);
        const FirmaRecordType &firma = g.FirmaRecord;
        // Empty lines keep their place on the voucher.
        DruckeBonKopfzeile(p, layout, usePrinterFont, firma.Kopf1,
                           {firma.Kopf2, firma.Kopf3, firma.Kopf4, firma.Kopf5});

        const QString format = BeginneBonInfofeld(p, layout);
        // Used twice: as the label of the number line in the info field and as the heading of the
        // voucher.
        const QString titel = wert(layout, "formulartitel_text").toString();
        if (ja(layout, "infofeld_auftragnr_visible"))
            infoZeile(p, format, titel + QStringLiteral(" Nr:"), nr);
        if (ja(layout, "infofeld_bearbeiter_visible"))
            infoZeile(p, format, QStringLiteral("Bearbeiter:"),
                      g.SitzungRecord.Vorname + QStringLiteral(" ") + g.SitzungRecord.Name);
        if (ja(layout, "infofeld_datum_visible"))
            infoZeile(p, format, QStringLiteral("Datum:"), heute.toString(QStringLiteral("dd.MM.yyyy")));
        if (ja(layout, "infofeld_ust_visible"))
            infoZeile(p, format, wert(layout, "infofeld_ust_text").toString(), firma.USt);

        // This alignment stays in force for heading, name and value until the closing text sets
        // its own; it is put back to 0 before the document ends.
        p.setTextAlign(1);
        p.text(QStringLiteral(" ") + CrLf + CrLf);
        // Remembers the size in force after the info field, so that the heading and the value
        // block can each return to it.
        const double seitenGroesse = p.fontSize();

        if (!usePrinterFont) {
            p.setFontSize(laenge(layout, "formulartitel_fontsize"));
            p.setFontBold(true);
        }
        p.text(titel + QStringLiteral(" - Nr.") + nr + CrLf + CrLf);
        if (!usePrinterFont) {
            p.setFontSize(seitenGroesse);
            p.setFontBold(false);
        }

        if (!usePrinterFont) {
            p.setFontSize(laenge(layout, "gutschein_fontsize"));
            p.setFontBold(true);
        }
        p.text(gutschein.Name + CrLf);
        p.text(QStringLiteral("Im Wert von: ") + vtr::text::vbFormat(gutschein.Betrag, vtr::AmountTextPattern())
               + QStringLiteral(" ") + g.WaehrungsSymbol);
        p.text(QStringLiteral(" ") + CrLf + CrLf);
        if (!usePrinterFont) {
            p.setFontBold(false);
            p.setFontSize(seitenGroesse);
        }

        // The closing text follows the alignment chosen in the layout, not the one used for the
        // voucher's heading.
        ausrichten(p, layout, "schlusstext_align");
        // The layout's text may hold placeholders, which are filled from the date and the
        // voucher's amount.
        p.text(ReplacePlaceholders(wert(layout, "schlusstext_text").toString(), heute, gutschein.Betrag));
        p.setTextAlign(0);

        p.endDoc();
        p.printDoc();
    } catch (...) {
        // An error can come before the document was opened, when there is nothing to abort, or
        // after endDoc but before printing finished. Both the open and the ended state are
        // therefore checked.
        if (p.isDocOpen() || p.isDocEnded())
            p.abortDoc();
        // Passed on so that CreateGutschein does not go on to book a voucher whose print failed.
        throw;
    }
}

// ---------------------------------------------------------------------------
// Sale

void CreateGutschein(const GutscheinTill &till)
{
    GlobalData &g = G();
    if (!g.GutscheinErstellen)
        return;
    // 0 means that no voucher row needs undoing; the catch block below relies on this.
    qint32 nummer = 0;
    try {
        GutscheinRecordType &r = g.GutscheinRecord;
        // The dialog has to change OK to confirm. Closed without that, it ends the sale before a
        // row is stored.
        r.OK = 0;
        r.WarenGruppe = QStringLiteral("Gutschein");
        r.Name.clear();
        // The full tax rate is the starting value the dialog opens with; the booking uses whatever
        // rate the record holds afterwards.
        r.SteuerSatz = g.VollerSteuerSatz;
        r.Betrag = vtr::Currency();
        {
            frmKasseGutschein dialog(till.owner);
            vtr::ui::runModal(dialog);
        }
        if (r.OK == 0)
            return;

        nummer = addGutschein(r);
        const QString vorlage = VorlagenPfad(g.DBPfad, QString::fromLatin1(GutscheinVorlage));
        if (!LoadVorlage(*till.layout, vorlage)) {
            // exchange sets nummer to 0 before the delete runs. If the delete itself throws, the
            // catch block does not try to remove the row a second time.
            removeGutschein(std::exchange(nummer, 0));
            ShowNotice(till.owner, VorlageLadeFehler(vorlage, QStringLiteral("Der Gutschein kann nicht gedruckt "
                                                                             "werden, da das System die Druckvorlage "
                                                                             "nicht finden oder öffnen konnte.")));
            return;
        }
        // Printing comes before booking: a printer error jumps to the catch block, where no
        // position is found and the row is deleted.
        PrintGutschein(*till.printer, *till.layout, nummer, r, QDate::currentDate());

        // InsertBestellung takes no argument and works from the shared record, which must
        // therefore be filled first.
        g.ArtikelRecord = GutscheinArtikel(r, nummer);
        till.InsertBestellung();
        // The booking reports its own failures; a voucher it did not book
        // must not stay behind with its balance.
        if (!gebucht(nummer))
            removeGutschein(nummer);
    } catch (const std::exception &e) {
        // The error may also have come after the position was written. A booked voucher keeps its
        // row, as the position refers to it by number; otherwise the row is removed.
        if (nummer != 0) {
            // The clean-up uses the database too and may fail in turn; its error is dropped here
            // so that the message below still shows the original cause.
            try {
                if (!gebucht(nummer))
                    removeGutschein(nummer);
            } catch (const std::exception &) {
                // The first error is the one the cashier is told about.
            }
        }
        ShowErrorMessage(till.owner, e, QStringLiteral("CreateGutschein"));
    }
}

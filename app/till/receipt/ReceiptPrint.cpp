/*
 * Prints a stored sale through a layout-driven print surface. Print_BON gathers what every copy
 * shares, namely the head, the loaded layout, the customer and the font choice, and then has
 * druckeKopie produce one complete document per copy. Within a copy, the header and info block
 * come first, PrintReceiptBody adds the table and sums, and the closing text ends it.
 * ReceiptCopyState carries facts from the upper part to the body. GetFussZeile stands apart and
 * only reads a footer text file.
 */
#include "app/till/receipt/ReceiptPrint.h"

#include "app/core/ErrorBox.h"
#include "app/core/Helpers.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/till/receipt/BonKopf.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QFile>

using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;

namespace {

const QString CrLf = QStringLiteral("\r\n");

using vorlagendruck::ausrichten;
using vorlagendruck::infoZeile;
using vorlagendruck::ja;
using vorlagendruck::wert;

void druckeKopie(PrintSurface &p, const PropertyList &layout, vtr::db::Database &db, const ReceiptHead &head,
                 const std::optional<ReceiptCustomer> &kunde, const ReceiptSettings &s, bool usePrinterFont)
{
    // A new state for each copy starts the running net sum at zero again; sharing one between
    // copies would add the second copy's net to the first.
    ReceiptCopyState copy;
    copy.UsePrinterFont = usePrinterFont;

    StarteBonDokument(p, layout, s.BonDrucker, QStringLiteral("Kassenbon"), usePrinterFont);

    const FirmaRecordType &firma = s.FirmaRecord;
    // The receipt leaves out empty header lines.
    QStringList weitere;
    for (const QString *k : {&firma.Kopf2, &firma.Kopf3, &firma.Kopf4, &firma.Kopf5})
        if (!k->trimmed().isEmpty())
            weitere << *k;
    // The replacement works in place, so it runs on a copy of Kopf1 and the settings keep their
    // doubled ampersands for the next copy.
    DruckeBonKopfzeile(p, layout, usePrinterFont,
                       QString(firma.Kopf1).replace(QStringLiteral("&&"), QStringLiteral("&")), weitere);

    const QString format = BeginneBonInfofeld(p, layout);
    if (ja(layout, "infofeld_auftragnr_visible"))
        infoZeile(p, format, wert(layout, "formulartitel_text").toString() + QStringLiteral(" Nr:"),
                  QString::number(head.RechnungID));
    if (ja(layout, "infofeld_bearbeiter_visible"))
        infoZeile(p, format, QStringLiteral("Bearbeiter:"), ReceiptCashier(db, head.PersonalNummer));
    if (ja(layout, "infofeld_datum_visible"))
        infoZeile(p, format, QStringLiteral("Datum:"), head.Datum.toString(QStringLiteral("dd.MM.yyyy")));
    if (ja(layout, "infofeld_ust_visible"))
        infoZeile(p, format, wert(layout, "infofeld_ust_text").toString(), firma.USt);

    // A sale without a customer row prints none of these rows, whatever the layout switches say.
    if (kunde) {
        if (ja(layout, "infofeld_kundennr_visible")) {
            infoZeile(p, format, QStringLiteral("Kunden Nr:"), kunde->KundenNummer);
            infoZeile(p, format, QStringLiteral("Kunde:"), kunde->Name_1);
            infoZeile(p, format, QStringLiteral("Strasse:"), kunde->Strasse);
            infoZeile(p, format, QStringLiteral("PLZ/Ort:"), kunde->PLZ + QStringLiteral(" ") + kunde->Ort);
            // Set only with the four address rows. The discount row below does not set it, so a
            // layout showing the discount alone leaves the table position unchanged.
            copy.KundenZeilen = true;
        }
        if (ja(layout, "infofeld_kundenrabatt_visible"))
            infoZeile(p, format, QStringLiteral("Kd Rabatt:"),
                      vtr::text::vbFormat(QVariant(kunde->Rabatt), QStringLiteral("0.0")) + QStringLiteral(" %"));
    }

    // Must follow the customer block, because the body reads KundenZeilen from the state to place
    // the table.
    PrintReceiptBody(p, layout, db, head, s, copy);

    p.text(QStringLiteral(" ") + CrLf + CrLf);
    ausrichten(p, layout, "schlusstext_align");
    p.text(ReplacePlaceholders(wert(layout, "schlusstext_text").toString(), head.Datum, head.Betrag_Gesamt,
                               s.WaehrungsSymbol));
    // Undoes the closing text's alignment before the document ends.
    p.setTextAlign(0);

    // The document is completed first and sent to the printer second; an exception between the two
    // leaves it ended but unprinted, a state Print_BON checks for.
    p.endDoc();
    p.printDoc();
}

} // namespace

std::optional<ReceiptHead> FindReceiptHead(vtr::db::Database &db, qint32 RechnungID, QWidget *owner)
{
    // The message is shown here, so callers just return when they get nothing.
    std::optional<ReceiptHead> head = ReadReceiptHead(db, RechnungID);
    if (!head)
        vtr::ui::msgBox(QString::fromUtf8(ReceiptNotFoundText), vtr::ui::Buttons::OK, vtr::ui::Icon::Critical,
                        SystemMessageTitle, 1, owner);
    return head;
}

void Print_BON(vtr::db::Database &db, qint32 RechnungID, PrintSurface &printer, PropertyList &layout,
               const ReceiptSettings &settings, QWidget *owner)
{
    try {
        const std::optional<ReceiptHead> head = FindReceiptHead(db, RechnungID, owner);
        if (!head)
            return;
        const QString vorlage = VorlagenPfad(settings.DBPfad, QString::fromLatin1(KassenbonVorlage));
        // Loading comes before any document is started, so a missing layout ends with a notice and
        // nothing to abort.
        if (!LoadVorlage(layout, vorlage)) {
            ShowNotice(owner, VorlageLadeFehler(vorlage, QStringLiteral("Der Bon kann nicht gedruckt werden, da das "
                                                                        "System die Druckvorlage für den Kassenbon "
                                                                        "nicht finden konnte.")));
            return;
        }
        const std::optional<ReceiptCustomer> kunde = ReadReceiptCustomer(db, head->KundenNummer);
        const bool usePrinterFont = VorlageZahl(wert(layout, "page_useprinterfont")) != 0;
        const int kopien = ReceiptCopies(settings.Kopies);
        for (int i = 0; i < kopien; ++i)
            druckeKopie(printer, layout, db, *head, kunde, settings, usePrinterFont);
    } catch (const std::exception &e) {
        // Errors can also come before a document exists, for example from the customer query,
        // hence the test. An ended document is dropped too, since it may not have been printed
        // yet. Copies finished earlier are unaffected.
        if (printer.isDocOpen() || printer.isDocEnded())
            printer.abortDoc();
        ShowErrorMessage(owner, e, QStringLiteral("Print_BON"));
    }
}

QVariant GetFussZeile(const QString &dbPfad, const QString &FileName, const QDate &Datum)
{
    // The two parts are joined without a separator, so dbPfad has to end in one.
    QFile file(dbPfad + FileName);
    if (!file.exists())
        return {};
    // QString() gives a valid QVariant holding empty text, which callers can tell from the invalid
    // one returned for a missing file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = vtr::text::decode(file.readAll());
    // readAll has no error result of its own and may return partial data, so the file's error
    // state is checked before the text is used.
    if (file.error() != QFileDevice::NoError)
        return QString();
    return ExpandDateAdd(text, Datum).value_or(QString());
}

/*
 * Prints a stored sales document on the form printer, one print job per copy. Print_Formular looks
 * up the document row, loads the layout, puts the customer into the session record and then has
 * the page blocks draw each copy through a shared FormularKopie. The blocks depend on their order,
 * as the totals use the rate sums and column widths the positions leave behind. The settings are a
 * snapshot that fromGlobalData takes from the global data, together with the closing-text dialog
 * registered before.
 */
#include "app/layouts/FormularDruck.h"

#include "app/core/ErrorBox.h"
#include "app/core/KundenFelder.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/FormularDruckHilfe.h"
#include "app/layouts/Vorlagen.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>

using vtr::AppError;
using vtr::db::Recordset;
using vtr::db::RecordsetType;
using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;

namespace {

SchlussTextDialogFn &registeredDialog()
{
    // A static inside the function is built on first use, so a dialog may be registered during
    // start-up in whatever order.
    static SchlussTextDialogFn dialog;
    return dialog;
}


struct Tabellen {
    QString Kopf, Detail, IdSpalte;
};

// These names are put into the SQL text, so they have to stay constants; the document's id is
// bound as a parameter. An unknown kind gives an empty Kopf, which Print_Formular turns into an
// error.
Tabellen tabellenVon(int kind)
{
    switch (kind) {
    case FormularRechnung: return {QStringLiteral("Rechnung"), QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungID")};
    case FormularAngebot: return {QStringLiteral("Angebote"), QStringLiteral("AngebotsDetail"), QStringLiteral("AngebotID")};
    case FormularLieferschein: return {QStringLiteral("Lieferung"), QStringLiteral("LieferungDetail"), QStringLiteral("LieferungID")};
    default: return {};
    }
}

// Copies a customer column into the session record; a column without a value
// leaves the field as it was.
void kopiereText(const Recordset &rs, const char *spalte, QString &ziel)
{
    const QVariant v = rs.value(QString::fromLatin1(spalte));
    if (formular::vorhanden(v))
        ziel = v.toString();
}
template <typename T>
void kopiereZahl(const Recordset &rs, const char *spalte, T &ziel)
{
    const QVariant v = rs.value(QString::fromLatin1(spalte));
    if (formular::vorhanden(v))
        ziel = static_cast<T>(v.toLongLong());
}

// The session record's customer part with empty texts and zeros.
void leereKunde(SitzungRecordType &s)
{
    s.KundenID = 0;
    s.KundenNummer.clear();
    s.Anrede.clear();
    s.Name_1.clear();
    s.Name_2.clear();
    s.Strasse.clear();
    s.PLZ.clear();
    s.Ort.clear();
    s.Land.clear();
    s.Kennzeichen.clear();
    s.Rabatt = 0;
    s.EKPreis = false;
    s.PreisGruppe = 0;
}

// The document's KundenNummer column is matched against Kunden.KundenID, not against the
// customer's own KundenNummer. Without a number, or without a matching row, the customer part is
// emptied, so the previous customer cannot appear on a walk-in document.
void leseKunde(vtr::db::Database &db, const QVariant &kundenNummer, SitzungRecordType &s)
{
    Recordset rs;
    if (formular::vorhanden(kundenNummer))
        rs = db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenID=?;"), RecordsetType::Snapshot,
                              {kundenNummer.toLongLong()});
    // Without a customer number the recordset was not opened, so isOpen has to be tested before
    // eof.
    if (rs.isOpen() && !rs.eof()) {
        kopiereText(rs, "Anrede", s.Anrede);
        kopiereZahl(rs, "KundenID", s.KundenID);
        kopiereText(rs, "Name_1", s.Name_1);
        kopiereText(rs, "Name_2", s.Name_2);
        kopiereText(rs, "KundenNummer", s.KundenNummer);
        kopiereText(rs, "Ort", s.Ort);
        kopiereText(rs, "PLZ", s.PLZ);
        kopiereText(rs, "Land", s.Land);
        kopiereZahl(rs, "Rabatt", s.Rabatt);
        const QVariant ek = rs.value(QStringLiteral("EKPreis"));
        if (formular::vorhanden(ek))
            s.EKPreis = ek.toBool();
        kopiereText(rs, "Strasse", s.Strasse);
        kopiereZahl(rs, "PreisGruppe", s.PreisGruppe);
    } else {
        leereKunde(s);
    }
    if (rs.isOpen())
        rs.close();
}

// The walk-in customer after a print; the printed customer's second name
// line goes too.
void setzeStandardkunde(SitzungRecordType &s)
{
    // This calls the shared function with the capital S, not itself; the two names differ just in
    // that letter.
    SetzeStandardkunde(s);
    s.Name_2.clear();
}

void richteSeiteEin(PrintSurface &p, const PropertyList &layout, const FormularDruckSettings &s)
{
    p.setDevice(s.FormularDrucker);
    RichteVorlagenSeiteEin(p, layout, OhneSeitenWert::Ueberspringen);
}

} // namespace

void setSchlussTextDialog(SchlussTextDialogFn dialog)
{
    registeredDialog() = std::move(dialog);
}

FormularDruckSettings FormularDruckSettings::fromGlobalData()
{
    const GlobalData &g = G();
    FormularDruckSettings s;
    s.DBPfad = g.DBPfad;
    s.FormularDrucker = g.FormularDrucker;
    s.Kopies = g.Kopies;
    s.FirmaRecord = g.FirmaRecord;
    s.SteuerText = g.SteuerText;
    s.WaehrungsSymbol = g.WaehrungsSymbol;
    s.DecimalStellen = g.DecimalStellen;
    s.VKPreisFormat = g.VKPreisFormat;
    s.RoundDecimal = g.RoundDecimal;
    s.PrintBruttoToFormular = g.PrintBruttoToFormular;
    s.PrintSteuerNull = g.PrintSteuerNull;
    s.PrintSpecialBon = g.PrintSpecialBon;
    s.PrintZusatzInfo = g.PrintZusatzInfo;
    s.AskSchlussText = g.AskSchlussText;
    s.ShowKundenKFZInfo = g.ShowKundenKFZInfo;
    s.Torvik = g.Torvik;
    // The dialog is copied here, so registering another one later does not change settings already
    // taken.
    s.SchlussTextDialog = registeredDialog();
    return s;
}

void Print_Formular(vtr::db::Database &db, qint32 ID, const QString &Template, int Kind, PrintSurface &printer,
                    PropertyList &layout, const FormularDruckSettings &settings, SitzungRecordType &sitzung,
                    QWidget *owner)
{
    try {
        const Tabellen t = tabellenVon(Kind);
        if (t.Kopf.isEmpty())
            throw AppError(vtr::err::InvalidProcedureCall, QStringLiteral("Print_Formular"),
                           QStringLiteral("Unbekannte Belegart %1").arg(Kind));

        // The steps that can end early come first: a missing document or layout returns before the
        // session's customer is touched and before a print job exists.
        Recordset doc = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2=?;").arg(t.Kopf, t.IdSpalte),
                                         RecordsetType::Dynaset, {ID});
        if (doc.eof()) {
            vtr::ui::msgBox(QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, owner);
            return;
        }
        const QString vorlage = VorlagenPfad(settings.DBPfad, Template);
        if (!LoadVorlage(layout, vorlage)) {
            ShowNotice(owner, VorlageLadeFehler(vorlage, QStringLiteral("Das Formular kann nicht gedruckt werden, da "
                                                                        "das System die dafür nötige Druckvorlage "
                                                                        "nicht finden, oder öffnen konnte.")));
            return;
        }
        leseKunde(db, doc.value(QStringLiteral("KundenNummer")), sitzung);

        // With Kopies below 1 the loop is skipped, but the customer is still read and then reset
        // to the walk-in customer.
        for (int kopie = 1; kopie <= settings.Kopies; ++kopie) {
            // A new object for each copy starts with empty rate sums, so the amounts of one copy
            // are not added to the next.
            FormularKopie k{db, printer, layout, settings, sitzung, owner, ID, Kind, t.Detail, t.IdSpalte};
            k.Datum = doc.value(QStringLiteral("Datum"));
            // The amount is stored as a vtr::Currency inside the variant because DruckeSummen
            // takes it out as that type. A Null leaves the variant invalid, and no grand total row
            // is printed.
            if (!doc.isNull(QStringLiteral("Betrag_Gesamt")))
                k.Betrag_Gesamt = QVariant::fromValue(doc.currency(QStringLiteral("Betrag_Gesamt")));
            // Zusatz is asked for just on invoices, and with hasField, so a table without that
            // column still prints.
            if (Kind == FormularRechnung && doc.hasField(QStringLiteral("Zusatz")))
                k.Zusatz = doc.value(QStringLiteral("Zusatz"));

            richteSeiteEin(printer, layout, settings);
            // Names the print job after layout and document: "Rechnung.pld" with ID 17 gives
            // "Rechnung 17".
            printer.setDocumentName(QFileInfo(Template).completeBaseName() + QStringLiteral(" ") + QString::number(ID));
            printer.startDoc();
            printer.setTextAlign(0);

            DruckeBriefkopf(k);
            DruckeInfofeld(k);
            // Has to run before DruckeSummen, since it fills k.Summen and k.Breite.
            DruckePositionen(k);
            // DruckeSummen has already aborted the job. Returning here also drops the remaining
            // copies and skips the customer reset, while copies finished before stay printed.
            if (!DruckeSummen(k))
                return;

            // DruckeSummen may leave the alignment of the closing text set.
            printer.setTextAlign(0);
            printer.endDoc();
            printer.printDoc();
        }
        setzeStandardkunde(sitzung);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        // An error before startDoc leaves no job to drop. After endDoc the document is no longer
        // open but still held, so both states are tested.
        if (printer.isDocOpen() || printer.isDocEnded())
            printer.abortDoc();
        ShowErrorMessage(owner, e, QStringLiteral("Print_Formular"));
    }
}

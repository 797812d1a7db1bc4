// The first blocks of the closing report: header, statistics, goods groups.
#include "app/closing/ReportAbschnitte.h"


#include "app/layouts/DruckSteuerung.h"
#include "platform/text/VbFormat.h"

using vtr::Currency;
using namespace bericht;
using vtr::text::vbFormat;

namespace {
const QString CrLf = QStringLiteral("\r\n");
} // namespace

namespace bericht {

void DruckeKopf(BerichtKontext &k)
{
    if (k.fett())
        SetFett(k.p, true);
    if (k.istZwischenbericht())
        WriteText(k.p, QStringLiteral("Zwischenbericht") + CrLf);
    else
        WriteText(k.p, QStringLiteral("Kassenabschluss Nr.: ") + QString::number(k.AbschlussID) + CrLf);
    if (k.fett())
        SetFett(k.p, false);

    if (k.istZwischenbericht()) {
        WriteText(k.p, k.Kassierer + CrLf);
        WriteText(k.p, QStringLiteral("Kasse: ") + k.ComputerName + CrLf);
        WriteText(k.p, k.BeginnText + CrLf + CrLf);
    } else {
        WriteText(k.p, k.PersonalName.toString() + CrLf);
        WriteText(k.p, QStringLiteral("Kasse: ") + k.KasseName.toString() + CrLf);
        WriteText(k.p, vbFormat(k.Datum, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" - ")
                           + vbFormat(k.Zeit, QStringLiteral("hh:mm")) + CrLf + CrLf);
    }
}

void DruckeStatistik(BerichtKontext &k)
{
    qint32 anzahl = 0;
    Currency umsatz;
    qint32 stornos = 0;

    const BerichtAuswahl a = Auswahl(k);
    QString sql = QStringLiteral("SELECT COUNT(*) AS Anzahl, SUM(Betrag_Gesamt) AS Umsatz FROM Rechnung WHERE ")
        + a.Bedingung;
    // The interim report counts customers: deposit and withdrawal slips are no sales.
    if (k.istZwischenbericht())
        sql += QStringLiteral(" AND Rechnung.ZahlArt <> 'ENTNAHME' AND Rechnung.ZahlArt <> 'EINLAGE'");
    sql += QLatin1Char(';');
    {
        vtr::db::Recordset rs = k.db.openRecordset(sql, vtr::db::RecordsetType::Snapshot, a.Werte);
        if (!rs.eof()) {
            if (!rs.isNull(QStringLiteral("Anzahl")))
                anzahl = rs.value(QStringLiteral("Anzahl")).toInt();
            if (!rs.isNull(QStringLiteral("Umsatz")))
                umsatz = Addiere(Currency(), rs.value(QStringLiteral("Umsatz")));
        }
    }
    if (!k.istZwischenbericht()) {
        vtr::db::Recordset rs = k.db.openRecordset(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM Stornos WHERE AbschlussID=?;"),
                                                   vtr::db::RecordsetType::Snapshot, {k.AbschlussID});
        if (!rs.eof() && !rs.isNull(QStringLiteral("Anzahl")))
            stornos = rs.value(QStringLiteral("Anzahl")).toInt();
    }

    TitelZeile(k, WgTitelFormat(k),
               k.istZwischenbericht() ? QStringLiteral("Kundenstatistik:") : QStringLiteral("Statistik:"));
    const QString format = WgZeilenFormat(k);
    if (!k.istZwischenbericht())
        DatenZeile(k, format, QStringLiteral("Stornos:|") + QString::number(stornos));
    DatenZeile(k, format, QStringLiteral("Kundenanzahl:|") + QString::number(anzahl));
    // With receipts present the count is at least 1; without any the total stays 0.
    const double schnitt = umsatz == Currency() || anzahl == 0 ? 0.0 : umsatz.toDouble() / static_cast<double>(anzahl);
    DatenZeile(k, format, QStringLiteral("Durchschnitt VK Preis:|") + BetragText(k, QVariant(schnitt)));
    LeerZeile(k);
}

void DruckeWarenGruppen(BerichtKontext &k)
{
    if (!k.Werte.WarenGruppenSichtbar)
        return;
    TitelZeile(k, WgTitelFormat(k), QStringLiteral("Warengruppen:"));

    // Each group is the sum of its lines' printed amounts.
    const QString format = WgZeilenFormat(k);
    for (const BelegWarenGruppe &w : BelegWarenGruppen(k.db, Auswahl(k), k.BetragStellen))
        DatenZeile(k, format, w.WarenGruppe.toString() + QLatin1Char('|') + BetragText(k, w.Summe));
    LeerZeile(k);
}

} // namespace bericht

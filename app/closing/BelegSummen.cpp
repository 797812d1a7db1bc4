/*
 * Adds up the receipt lines that a caller's condition selects, by tax rate, by card type and rate,
 * or by goods group. The database delivers the lines sorted, and a group is closed as soon as its
 * key changes, so each ORDER BY must agree with the comparison helpers, or one group would appear
 * in several rows. The sums start from the line amounts worked out to the given number of places,
 * and BelegGesamt adds up the finished rate rows.
 */
#include "app/closing/BelegSummen.h"

#include "app/closing/ReportAbschnitte.h"
#include "app/core/GlobalData.h"
#include "app/core/PrintedSums.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"

using bericht::Plus;
using vtr::Currency;

namespace {

const QString Verbindung =
    QStringLiteral("FROM Rechnung INNER JOIN RechnungsDetail ON Rechnung.RechnungID = RechnungsDetail.RechnungID ");

// Two stored values of one group, as the database groups them: null apart
// from every text or number, texts in its own order (case-insensitive).
bool gleicherText(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return vtr::db::compareGerman(a.toString(), b.toString()) == 0;
}

bool gleicherSatz(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toDouble() == b.toDouble();
}

// The printed amount of the current line.
Currency zeilenBetrag(const vtr::db::Recordset &rs, int stellen)
{
    return vtr::LineAmount(rs.value(QStringLiteral("Buchungs_Menge")).toDouble(),
                           rs.currency(QStringLiteral("VKPreis_Brutto")), stellen);
}

} // namespace

// The receipt comes last in the sort order, so its lines lie together within a rate. Receipt 5
// with lines at 19 and at 7 percent is met twice, once in each rate's run, and adds one amount to
// each row.
std::vector<BelegSteuerZeile> BelegSteuerZeilen(vtr::db::Database &db, const BelegAuswahl &auswahl, int stellen,
                                                bool nachKartenTyp)
{
    const QString karte = nachKartenTyp ? QStringLiteral("Rechnung.KartenTyp, ") : QString();
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Rechnung.RechnungID, ") + karte
            + QStringLiteral("RechnungsDetail.SteuerSatz, RechnungsDetail.VKPreis_Brutto, "
                             "RechnungsDetail.Buchungs_Menge ")
            + Verbindung + QStringLiteral("WHERE ") + auswahl.Bedingung + QStringLiteral(" ORDER BY ") + karte
            + QStringLiteral("RechnungsDetail.SteuerSatz, Rechnung.RechnungID;"),
        vtr::db::RecordsetType::Snapshot, auswahl.Werte);

    std::vector<BelegSteuerZeile> zeilen;
    vtr::RateSums zeile(stellen); // the current row: the receipts' rows added whole
    qint32 beleg = 0;
    Currency belegBrutto;         // the current receipt's lines of the row's rate
    // Closes the current receipt: its gross for this rate is split into net and tax as one amount,
    // and the result is added to the row. The rate is read from zeilen.back(), so this must run
    // before the next row is pushed. A beleg of 0 means that no receipt is open, which makes a
    // repeated call do nothing.
    auto belegEnde = [&] {
        if (beleg == 0)
            return;
        vtr::RateSums r(stellen);
        r.addGross(zeilen.back().SteuerSatz.toDouble(), belegBrutto);
        for (const vtr::RateRow &row : r.rows())
            zeile.addRow(row);
        beleg = 0;
        belegBrutto = Currency();
    };
    // Closes the receipt first, as its amount still belongs to this row. At the very first line
    // there is no row yet and the call has no effect.
    auto zeileEnde = [&] {
        belegEnde();
        if (zeilen.empty())
            return;
        const std::vector<vtr::RateRow> rows = zeile.rows();
        if (!rows.empty()) {
            zeilen.back().Netto = rows.front().Netto;
            zeilen.back().Steuer = rows.front().Steuer;
            zeilen.back().Brutto = rows.front().Brutto;
        }
        zeile = vtr::RateSums(stellen);
    };

    for (; !rs.eof(); rs.moveNext()) {
        const QVariant typ = nachKartenTyp ? rs.value(QStringLiteral("KartenTyp")) : QVariant();
        const QVariant satz = rs.value(QStringLiteral("SteuerSatz"));
        if (zeilen.empty() || !gleicherSatz(zeilen.back().SteuerSatz, satz)
            || (nachKartenTyp && !gleicherText(zeilen.back().KartenTyp, typ))) {
            zeileEnde();
            zeilen.push_back(BelegSteuerZeile{typ, satz, {}, {}, {}});
        }
        const qint32 id = rs.value(QStringLiteral("RechnungID")).toInt();
        if (id != beleg) {
            belegEnde();
            beleg = id;
        }
        belegBrutto = Plus(belegBrutto, zeilenBetrag(rs, stellen));
    }
    // No key change follows the last line, so its row is closed here. Without any lines the result
    // stays empty.
    zeileEnde();
    return zeilen;
}

std::vector<BelegWarenGruppe> BelegWarenGruppen(vtr::db::Database &db, const BelegAuswahl &auswahl, int stellen)
{
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT RechnungsDetail.WarenGruppe, RechnungsDetail.VKPreis_Brutto, "
                       "RechnungsDetail.Buchungs_Menge ")
            + Verbindung + QStringLiteral("WHERE ") + auswahl.Bedingung
            + QStringLiteral(" ORDER BY RechnungsDetail.WarenGruppe;"),
        vtr::db::RecordsetType::Snapshot, auswahl.Werte);
    std::vector<BelegWarenGruppe> gruppen;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant gruppe = rs.value(QStringLiteral("WarenGruppe"));
        // Spellings that differ just in case fall into one group, which keeps the spelling of its
        // first line.
        if (gruppen.empty() || !gleicherText(gruppen.back().WarenGruppe, gruppe))
            gruppen.push_back(BelegWarenGruppe{gruppe, {}});
        gruppen.back().Summe = Plus(gruppen.back().Summe, zeilenBetrag(rs, stellen));
    }
    return gruppen;
}

// Adds the finished rows instead of working out the tax anew, so the total matches the rows above
// it.
SummenTripel BelegGesamt(const std::vector<BelegSteuerZeile> &zeilen)
{
    SummenTripel s;
    for (const BelegSteuerZeile &z : zeilen) {
        s.Netto = Plus(s.Netto, z.Netto);
        s.Steuer = Plus(s.Steuer, z.Steuer);
        s.Brutto = Plus(s.Brutto, z.Brutto);
    }
    return s;
}

// Reads the settings on each call, so a changed price format or rounding takes effect at once.
int BelegBetragStellen()
{
    const GlobalData &g = G();
    return vtr::PatternDecimals(vtr::AmountPattern(g.VKPreisFormat, g.RoundDecimal));
}

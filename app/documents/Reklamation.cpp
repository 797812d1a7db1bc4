/*
 * Finds a past sale, works out what of each line can still come back, and books the return. A
 * search fills m_positionen and m_belegID; the refund sum and the booking then address those
 * positions by index, so a search has to come first and a new one makes old indices meaningless.
 * Earlier returns are matched to the sale's lines by a common key. The booking repeats that
 * calculation inside its own transaction before it records anything.
 */
#include "app/documents/Reklamation.h"

#include "app/articles/ArtikelStore.h"
#include "app/articles/SerienNummerStore.h"
#include "app/core/PrintedSums.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

using vtr::Currency;
using vtr::db::ExecuteMode;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

const QString RueckgabeZahlArt = QString::fromLatin1(ZahlArtRueckgabe);

// Lines of a sale and of its returns meet by what they sold: article,
// serial number, price and quantity per unit.
using LinienSchluessel = std::tuple<QString, QString, qint64, double>;

// The price enters as its raw integer, so it compares exactly. Lines equal in all four parts share
// one key and therefore one pool of returned counts.
LinienSchluessel schluessel(const RueckgabePosition &p)
{
    return {p.ArtikelNummer, p.SNNummer, p.VKPreis_Brutto.raw(), p.Menge};
}

} // namespace

std::optional<qint32> Reklamation::Belegnummer(const QString &text)
{
    bool ok = false;
    const qint32 id = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

bool Reklamation::IstRueckgabebeleg(qint32 RechnungID)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung WHERE RechnungID = ? AND ZahlArt = ?"),
                       {RechnungID, RueckgabeZahlArt})
               .toInt() > 0;
}

std::vector<RueckgabePosition> Reklamation::ReadPositionen(qint32 RechnungID, bool &hatteLinien)
{
    std::vector<RueckgabePosition> linien;
    {
        Recordset rs = m_db.openRecordset(
            QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID = ? ORDER BY ArtikelNummer ASC, Zeit ASC"),
            RecordsetType::Snapshot, {RechnungID});
        for (; !rs.eof(); rs.moveNext()) {
            linien.push_back({ReadRechnungsDetailRow(rs)});
        }
    }
    // Set before the returns are taken off, so that the caller can tell a receipt without lines
    // from one whose lines all came back.
    hatteLinien = !linien.empty();

    // What the earlier returns of this sale took back, with or without
    // payout, by line.
    std::map<LinienSchluessel, double> zurueck;
    {
        Recordset rs = m_db.openRecordset(
            QStringLiteral("SELECT ArtikelNummer, SNNummer, VKPreis_Brutto, Menge, Buchungs_Menge FROM Rueckgaben "
                           "WHERE RechnungID = ?"),
            RecordsetType::Snapshot, {RechnungID});
        for (; !rs.eof(); rs.moveNext()) {
            // Has to match schluessel field for field, or an earlier return would find no line to
            // reduce.
            const LinienSchluessel k{rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("SNNummer")),
                                     rs.currency(QStringLiteral("VKPreis_Brutto")).raw(),
                                     rs.value(QStringLiteral("Menge")).toDouble()};
            zurueck[k] += rs.value(QStringLiteral("Buchungs_Menge")).toDouble();
        }
    }

    // Returned counts are taken off the matching lines in list order.
    std::vector<RueckgabePosition> offen;
    for (RueckgabePosition &p : linien) {
        const double gebucht = p.Buchungs_Menge;
        // A line booked with count 0 is kept here; the test for a remainder further down would
        // drop it.
        if (zurueck.empty() || gebucht == 0) {
            offen.push_back(std::move(p));
            continue;
        }
        // A reference, so what one line uses up is gone for the next line with the same key. Equal
        // lines of 3 and 2 with 4 returned: the first takes 3 and is left out, the second takes
        // the remaining 1 and stays with 1.
        double &rest = zurueck[schluessel(p)];
        // std::clamp needs its lower bound first, hence the two cases. A line with a negative
        // count is reduced by negative returns alone.
        const double genommen = gebucht > 0 ? std::clamp(rest, 0.0, gebucht) : std::clamp(rest, gebucht, 0.0);
        rest -= genommen;
        p.Buchungs_Menge = gebucht - genommen;
        if (p.Buchungs_Menge != 0)
            offen.push_back(std::move(p));
    }
    return offen;
}

Reklamation::Suche Reklamation::SucheBeleg(qint32 RechnungID)
{
    m_positionen.clear();
    m_belegID = 0;
    if (IstRueckgabebeleg(RechnungID))
        return Suche::Rueckgabebeleg;
    bool hatteLinien = false;
    std::vector<RueckgabePosition> offen = ReadPositionen(RechnungID, hatteLinien);
    // A receipt without any lines, or a number that does not exist, is not refused: it counts as
    // loaded with no positions.
    if (hatteLinien && offen.empty())
        return Suche::VollZurueck;
    m_positionen = std::move(offen);
    m_belegID = RechnungID;
    return Suche::Geladen;
}

Reklamation::Suche Reklamation::SucheSerienNummer(const QString &SNNummer)
{
    m_positionen.clear();
    m_belegID = 0;
    // The highest receipt number counts as the newest. MAX gives NULL when no row fits, which is
    // how a serial number without a sale shows.
    const QVariant neuester = m_db.scalar(
        QStringLiteral("SELECT MAX(RechnungID) FROM RechnungsDetail WHERE SNNummer = ? AND RechnungID NOT IN "
                       "(SELECT RechnungID FROM Rechnung WHERE ZahlArt = ?)"),
        {SNNummer, RueckgabeZahlArt});
    if (!neuester.isNull())
        return SucheBeleg(neuester.toInt());
    // No sale carries the number, so any line found now belongs to a return receipt.
    const int linien =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsDetail WHERE SNNummer = ?"), {SNNummer}).toInt();
    return linien > 0 ? Suche::Rueckgabebeleg : Suche::KeineBuchung;
}

// With 3 left, an empty answer gives 3, "4" gives ZuViele, "-1" gives Ungueltig, and "0" is Ok
// with 0.
Reklamation::Anzahl Reklamation::RueckgabeAnzahl(double offen, const QString &eingabe)
{
    const QString text = eingabe.trimmed();
    if (text.isEmpty())
        return {Anzahl::Ok, offen};
    const std::optional<double> wert = vtr::text::parseGermanNumber(text);
    // Values that are not finite have to go first: NaN would pass both comparisons below.
    if (!wert || !std::isfinite(*wert))
        return {Anzahl::Ungueltig, 0};
    if (*wert > offen)
        return {Anzahl::ZuViele, *wert};
    if (*wert < 0)
        return {Anzahl::Ungueltig, *wert};
    return {Anzahl::Ok, *wert};
}

// An empty list gives 0. An index beyond the current positions throws from `at`.
Currency Reklamation::Summe(const std::vector<Rueckgabe> &rueckgaben) const
{
    Currency summe;
    for (const Rueckgabe &r : rueckgaben)
        summe += vtr::LineAmount(r.anzahl, m_positionen.at(r.position).VKPreis_Brutto, m_amountDecimals);
    return summe;
}

qint32 Reklamation::Zurueckbuchen(const std::vector<Rueckgabe> &rueckgaben, bool auszahlung, const QString &maschine,
                                  qint32 personalID)
{
    vtr::db::Transaction tx(m_db);

    // Returns of one sale at two tills take turns: the sale's head row is
    // held (a change of nothing) until the commit, so the second one reads
    // what the first took back.
    m_db.execute(QStringLiteral("UPDATE Rechnung SET RueckgabeVonID = RueckgabeVonID WHERE RechnungID = ?"),
                 {m_belegID}, ExecuteMode::FailOnError);
    // Another till may have returned lines of this receipt since it was
    // read: the counts must still fit what is left now.
    bool hatteLinien = false;
    // Both sides are summed by key, since several ticked positions can share one. Two equal lines
    // with 2 and 1 left allow 3 together, however the ticks divide them.
    std::map<LinienSchluessel, double> jetztOffen;
    for (const RueckgabePosition &p : ReadPositionen(m_belegID, hatteLinien))
        if (p.Buchungs_Menge > 0)
            jetztOffen[schluessel(p)] += p.Buchungs_Menge;
    std::map<LinienSchluessel, double> verlangt;
    for (const Rueckgabe &r : rueckgaben)
        if (r.anzahl > 0)
            verlangt[schluessel(m_positionen.at(r.position))] += r.anzahl;
    // The small tolerance absorbs rounding of doubles: 0.1 + 0.2 comes out slightly above 0.3 and
    // must not be refused. A key with nothing left is created here with 0, so any real count for
    // it throws.
    for (const auto &[k, anzahl] : verlangt)
        if (anzahl > jetztOffen[k] + 1e-9)
            throw SchonZurueck();

    // Stays 0 without payout and is then stored as RueckgabeID in `Rueckgaben`.
    qint32 id = 0;
    const Currency summe = Summe(rueckgaben);
    const QDateTime jetzt = vtr::db::currentDateTime();
    if (auszahlung) {
        // With payout the list must not be empty, because `back` needs an element. The customer on
        // the receipt is that of the last ticked position.
        const RueckgabePosition &letzte = m_positionen.at(rueckgaben.back().position);
        // The condition is there to select no row; the recordset serves to append one.
        Recordset head = m_db.openRecordset(QStringLiteral("SELECT * FROM Rechnung WHERE RechnungID = -1"),
                                            RecordsetType::Dynaset);
        head.addNew();
        // Fetched while the new row is being filled, because the receipt's lines and the
        // `Rueckgaben` rows below refer to it.
        id = head.value(QStringLiteral("RechnungID")).toInt();
        head.setValue(QStringLiteral("Maschine"), maschine);
        head.setValue(QStringLiteral("PersonalNummer"), personalID);
        head.setValue(QStringLiteral("KundenNummer"), letzte.KundenNummer);
        head.setValue(QStringLiteral("Kunde"), letzte.Kunde);
        head.setValue(QStringLiteral("ZahlArt"), RueckgabeZahlArt);
        // For a refund of 12.50 the total and the amount given are -12.50, and the amount handed
        // back is 12.50.
        head.setValue(QStringLiteral("Betrag_Gesamt"), -summe);
        head.setValue(QStringLiteral("Betrag_Gegeben"), -summe);
        head.setValue(QStringLiteral("Betrag_Zurueck"), summe);
        head.setValue(QStringLiteral("Abschluss"), false);
        head.setValue(QStringLiteral("RueckgabeVonID"), m_belegID);
        head.update();
    }

    std::optional<RechnungsDetailWriter> lines;
    if (auszahlung)
        lines.emplace(m_db, RechnungsDetailArt::Rueckgabe);
    // Cuts the milliseconds; the same time goes into `Rueckgaben` and into the receipt lines.
    const QTime zeit(jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second());
    for (const Rueckgabe &r : rueckgaben) {
        const RueckgabePosition &p = m_positionen.at(r.position);
        // Every return counts against the sale, with or without payout.
        m_db.execute(QStringLiteral("INSERT INTO Rueckgaben (RechnungID, RueckgabeID, Maschine, Datum, Zeit, "
                                    "PersonalNummer, ArtikelNummer, SNNummer, VKPreis_Brutto, Menge, Buchungs_Menge) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {m_belegID, id, maschine, jetzt.date(), zeit, personalID, p.ArtikelNummer, p.SNNummer,
                      p.VKPreis_Brutto.toDouble(), p.Menge, r.anzahl},
                     ExecuteMode::FailOnError);
        if (lines) {
            // Starts as a copy of the sale's line, so article, price and the fields not set below
            // carry over. Count and quantity per unit are both negated: 2 returned of a unit of 6
            // are written as -2 and -6.
            RechnungsDetailRow line = p;
            line.RechnungID = id;
            line.Maschine = maschine;
            line.Datum = jetzt.date();
            line.Zeit = zeit;
            line.PersonalNummer = personalID;
            line.Buchungs_Menge = -r.anzahl;
            line.Menge = -p.Menge;
            lines->add(line);
        }
        // Uses the positive values, not the negated line: 2 units of 6 put 12 back into stock.
        // This and the freeing of the serial number do not depend on the payout.
        MoveStock(m_db, p.ArtikelNummer, r.anzahl * p.Menge, StockRule::StockKeepingOnly);
        if (!p.SNNummer.isEmpty())
            GibSerienNummerFrei(m_db, p.ArtikelNummer, p.SNNummer);
    }
    tx.commit();
    return id;
}

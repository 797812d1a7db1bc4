#pragma once
// Checks a printed closing report against the printed receipts it covers:
// every payment-kind table, tax-rate row, total line, goods group, the
// "Gesamt Kasse" block with its "Soll", and the grand totals must be the sums
// of what the receipts printed (their lines' amounts and their tax rows), and
// every row's tax its gross less its net. Only printed text is compared; the
// database is read for what a receipt does not print (its payment kind and
// card type, each line's article number and goods group).
//
// Header only: a test program that includes it links the application.
#include "app/till/receipt/Receipt.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "tests/support/PrintedRows.h"

#include <QList>
#include <QStringList>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vtr::test {

// Net, tax and gross of one printed row.
struct PrintedTriple {
    vtr::Currency Netto, Steuer, Brutto;
    PrintedTriple &operator+=(const PrintedTriple &o)
    {
        Netto += o.Netto;
        Steuer += o.Steuer;
        Brutto += o.Brutto;
        return *this;
    }
    bool operator==(const PrintedTriple &) const = default;
};

inline QString TripleText(const PrintedTriple &t)
{
    auto n = [](vtr::Currency c) { return QString::number(c.toDouble(), 'f', 4); };
    return n(t.Netto) + QLatin1Char('|') + n(t.Steuer) + QLatin1Char('|') + n(t.Brutto);
}

// One printed receipt with the stored facts it does not print.
struct PrintedReceipt {
    qint32 RechnungID = 0;
    QString ZahlArt, KartenTyp;
    vtr::Currency Summe; // the printed "Summe"
    struct Line {
        double Satz = 0;
        vtr::Currency Betrag;  // the printed amount
        QString ArtikelNummer; // stored
        QString WarenGruppe;   // stored
    };
    std::vector<Line> Lines;
    // The printed tax rows by rate: tax and net (a rate the receipt leaves
    // out, 0 % without `PrintSteuerNull`, has none).
    std::map<double, std::pair<vtr::Currency, vtr::Currency>> SteuerZeilen;
};

namespace closing_check {

inline QString ohneFett(const QString &row) { return row.startsWith(QLatin1Char('*')) ? row.mid(1) : row; }

// A row's cells, bold mark removed.
inline QStringList zellen(const QString &row) { return ohneFett(row).split(QLatin1Char('|')); }

inline std::optional<PrintedTriple> tripel(const QStringList &c, qsizetype ab)
{
    if (c.size() < ab + 3)
        return std::nullopt;
    const auto n = PrintedAmount(c[ab]), s = PrintedAmount(c[ab + 1]), b = PrintedAmount(c[ab + 2]);
    if (!n || !s || !b)
        return std::nullopt;
    return PrintedTriple{*n, *s, *b};
}

inline bool istKassenBewegung(const QString &nummer)
{
    return nummer == QLatin1String("401-Einlage") || nummer == QLatin1String("401-Entnahme");
}

inline QString satzText(double satz) { return QString::number(satz, 'f', 1); }

// The index of the title row `titel`, bold or not; -1 when it is missing.
inline qsizetype titelZeile(const QStringList &rows, const QString &titel)
{
    const qsizetype fett = rows.indexOf(QLatin1Char('*') + titel);
    return fett >= 0 ? fett : rows.indexOf(titel);
}

// One table of the report: its rows by (card type, rate) and its total.
struct Tabelle {
    std::map<std::pair<QString, double>, PrintedTriple> Zeilen;
    PrintedTriple Summe;
    bool gefunden = false;
};

// Reads the table titled `titel` from the report rows.
inline Tabelle liesTabelle(const QStringList &rows, const QString &titel, bool karten, QStringList &fehler)
{
    Tabelle t;
    const qsizetype a = titelZeile(rows, titel);
    if (a < 0) {
        fehler << QStringLiteral("the report has no table \"%1\"").arg(titel);
        return t;
    }
    QString typ;
    for (qsizetype i = a + 1; i < rows.size(); ++i) {
        const QString row = ohneFett(rows[i]);
        if (row == QLatin1String("--"))
            continue;
        const QStringList c = zellen(rows[i]);
        if (c.size() == 1 && karten && row.endsWith(QLatin1Char(':'))) {
            typ = row.chopped(1);
            continue;
        }
        const auto werte = tripel(c, 1);
        if (!werte) {
            fehler << QStringLiteral("%1: row \"%2\" is no table row").arg(titel, rows[i]);
            break;
        }
        if (c[0].isEmpty()) { // the total line ends the table
            t.Summe = *werte;
            t.gefunden = true;
            break;
        }
        const auto satz = PrintedRate(c[0]);
        if (!satz) {
            fehler << QStringLiteral("%1: row \"%2\" has no rate").arg(titel, rows[i]);
            break;
        }
        // Card types compare without letter case, as the database groups them.
        const QString kartenTyp = typ == QLatin1String("Sonstige Kreditkarte") ? QString() : typ.toLower();
        t.Zeilen[{kartenTyp, *satz}] += *werte;
    }
    return t;
}

// The cells of the first row whose first cell is `label` after the title
// `ab`; nothing when there is none.
inline std::optional<QStringList> zellenNach(const QStringList &rows, const QString &ab, const QString &label)
{
    const qsizetype a = titelZeile(rows, ab);
    if (a < 0)
        return std::nullopt;
    for (qsizetype i = a + 1; i < rows.size(); ++i) {
        const QStringList c = zellen(rows[i]);
        if (c[0] == label)
            return c;
    }
    return std::nullopt;
}

inline std::optional<PrintedTriple> zeileNach(const QStringList &rows, const QString &ab, const QString &label)
{
    const auto c = zellenNach(rows, ab, label);
    return c ? tripel(*c, 1) : std::nullopt;
}

inline std::optional<vtr::Currency> betragNach(const QStringList &rows, const QString &ab, const QString &label)
{
    const auto c = zellenNach(rows, ab, label);
    return c && c->size() >= 2 ? PrintedAmount((*c)[1]) : std::nullopt;
}

} // namespace closing_check

// Reads receipt `id` as printed in `rows` (vtr::test::PrintedRows of the
// receipt printer's document): the amounts of its line table, its "Summe"
// and its tax rows. What cannot be read is added to `fehler`.
inline PrintedReceipt ReadPrintedReceipt(vtr::db::Database &db, qint32 id, const QStringList &rows,
                                         QStringList &fehler)
{
    using namespace closing_check;
    PrintedReceipt r;
    r.RechnungID = id;
    if (const std::optional<ReceiptHead> head = ReadReceiptHead(db, id)) {
        r.ZahlArt = head->ZahlArt;
        r.KartenTyp = head->KartenTyp;
    }
    // The stored lines in the order the receipt prints them.
    std::vector<std::pair<QString, QString>> gespeichert; // article number, goods group
    {
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID=?;"),
                                                 vtr::db::RecordsetType::Snapshot, {id});
        for (; !rs.eof(); rs.moveNext())
            gespeichert.emplace_back(rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("WarenGruppe")));
    }
    const QString wo = QStringLiteral("receipt %1: ").arg(id);

    qsizetype i = 0;
    while (i < rows.size() && !ohneFett(rows[i]).startsWith(QLatin1String("Anz|")))
        ++i;
    if (i == rows.size()) {
        fehler << wo + QStringLiteral("no line table");
        return r;
    }
    size_t linie = 0;
    for (++i; i < rows.size(); ++i) {
        const QStringList c = zellen(rows[i]);
        if (c[0] == QLatin1String("Summe")) {
            if (const auto s = c.size() >= 2 ? PrintedAmount(c[1]) : std::nullopt)
                r.Summe = *s;
            else
                fehler << wo + QStringLiteral("unreadable total \"%1\"").arg(rows[i]);
            break;
        }
        // A line ends with its rate and amount cells; a long name wraps, so
        // they may stand on the name's last text line alone. Other rows are
        // a line's texts (long text, serial number, weight).
        if (c.size() < 3)
            continue;
        const auto satz = PrintedRate(c[c.size() - 2]);
        const auto betrag = PrintedAmount(c.last());
        if (!satz || !betrag)
            continue;
        PrintedReceipt::Line l{*satz, *betrag, {}, {}};
        if (linie < gespeichert.size())
            std::tie(l.ArtikelNummer, l.WarenGruppe) = gespeichert[linie];
        r.Lines.push_back(l);
        ++linie;
    }
    if (r.Lines.size() != gespeichert.size())
        fehler << wo + QStringLiteral("%1 printed lines for %2 stored").arg(r.Lines.size()).arg(gespeichert.size());

    for (; i < rows.size() && !ohneFett(rows[i]).startsWith(QLatin1String("Enthaltene")); ++i) {
    }
    for (++i; i < rows.size(); ++i) {
        if (rows[i] == QLatin1String("--"))
            continue;
        const QStringList c = zellen(rows[i]);
        if (c[0] == QLatin1String("Netto") || c.size() < 3)
            break;
        const auto satz = PrintedRate(c[0]);
        const auto steuer = PrintedAmount(c[1]);
        const auto netto = PrintedAmount(c[2]);
        if (!satz || !steuer || !netto) {
            fehler << wo + QStringLiteral("unreadable tax row \"%1\"").arg(rows[i]);
            continue;
        }
        r.SteuerZeilen[*satz] = {*steuer, *netto};
    }
    return r;
}

// Checks the closing report `bericht` (its printed rows) against the
// printed receipts it covers. Gives one text per mismatch; empty when
// every figure adds up.
inline QStringList CheckClosingReport(const QStringList &bericht, const std::vector<PrintedReceipt> &belege)
{
    using namespace closing_check;
    QStringList fehler;

    struct Art {
        QString Titel;
        QStringList ZahlArten;
        QString Artikel; // the one article taken; empty: all but cash movements
        bool Karten = false;
    };
    const std::vector<Art> arten = {
        {QStringLiteral("Gesamt 401-Einlage"), {QStringLiteral("EINLAGE")}, QStringLiteral("401-Einlage")},
        {QStringLiteral("Gesamt 401-Entnahme"), {QStringLiteral("ENTNAHME")}, QStringLiteral("401-Entnahme")},
        {QStringLiteral("Gesamt BAR Buchungen"), {QStringLiteral("BAR"), QStringLiteral("RUECKGABE")}, {}},
        {QStringLiteral("Gesamt KARTE"), {QStringLiteral("KARTE")}, {}, true},
        {QStringLiteral("Gesamt Auf Rechnung"), {QStringLiteral("RECHNUNG_OFFEN"), QStringLiteral("RECHNUNG")}, {}},
    };
    std::map<QString, PrintedTriple> summen; // by title: the expected totals

    for (const Art &art : arten) {
        // What the receipts printed, by (card type, rate).
        std::map<std::pair<QString, double>, PrintedTriple> soll;
        for (const PrintedReceipt &b : belege) {
            if (!art.ZahlArten.contains(b.ZahlArt))
                continue;
            std::map<double, std::pair<vtr::Currency, int>> brutto; // gross and lines taken, by rate
            std::map<double, int> alle;
            for (const PrintedReceipt::Line &l : b.Lines) {
                ++alle[l.Satz];
                const bool nimmt = art.Artikel.isEmpty() ? !istKassenBewegung(l.ArtikelNummer)
                                                         : l.ArtikelNummer == art.Artikel;
                if (!nimmt)
                    continue;
                brutto[l.Satz].first += l.Betrag;
                ++brutto[l.Satz].second;
            }
            const QString typ = art.Karten && !b.KartenTyp.trimmed().isEmpty() ? b.KartenTyp.toLower() : QString();
            for (const auto &[satz, g] : brutto) {
                PrintedTriple t{{}, {}, g.first};
                if (g.second != alle[satz]) {
                    fehler << QStringLiteral("receipt %1: rate %2 mixes cash movements with sales; not checked")
                                  .arg(b.RechnungID)
                                  .arg(satzText(satz));
                    continue;
                }
                const auto zeile = b.SteuerZeilen.find(satz);
                if (zeile != b.SteuerZeilen.end()) {
                    t.Steuer = zeile->second.first;
                    t.Netto = zeile->second.second;
                    if (t.Netto + t.Steuer != t.Brutto)
                        fehler << QStringLiteral("receipt %1: rate %2 prints net %3 + tax %4 for lines of %5")
                                      .arg(b.RechnungID)
                                      .arg(satzText(satz))
                                      .arg(t.Netto.toDouble())
                                      .arg(t.Steuer.toDouble())
                                      .arg(t.Brutto.toDouble());
                } else if (satz == 0) {
                    t.Netto = t.Brutto;
                } else {
                    fehler << QStringLiteral("receipt %1: no tax row for rate %2").arg(b.RechnungID).arg(satzText(satz));
                }
                soll[{typ, satz}] += t;
            }
        }

        const Tabelle ist = liesTabelle(bericht, art.Titel, art.Karten, fehler);
        if (!ist.gefunden)
            continue;
        PrintedTriple summe;
        for (const auto &[key, t] : soll) {
            summe += t;
            const auto it = ist.Zeilen.find(key);
            const QString name = art.Titel + QLatin1Char(' ') + (key.first.isEmpty() ? QString() : key.first + ' ')
                + satzText(key.second) + QLatin1Char('%');
            if (it == ist.Zeilen.end())
                fehler << name + QStringLiteral(": no row, receipts printed ") + TripleText(t);
            else if (!(it->second == t))
                fehler << name + QStringLiteral(": printed ") + TripleText(it->second) + QStringLiteral(", receipts ")
                        + TripleText(t);
        }
        PrintedTriple zeilenSumme;
        for (const auto &[key, t] : ist.Zeilen) {
            zeilenSumme += t;
            if (t.Netto + t.Steuer != t.Brutto)
                fehler << art.Titel + QStringLiteral(" %1%: tax is not gross - net: ").arg(satzText(key.second))
                        + TripleText(t);
            if (!soll.count(key) && !(t == PrintedTriple{}))
                fehler << art.Titel + QStringLiteral(" %1%: row without receipts: ").arg(satzText(key.second))
                        + TripleText(t);
        }
        if (!(ist.Summe == summe))
            fehler << art.Titel + QStringLiteral(": total ") + TripleText(ist.Summe) + QStringLiteral(", receipts ")
                    + TripleText(summe);
        if (!(ist.Summe == zeilenSumme))
            fehler << art.Titel + QStringLiteral(": total ") + TripleText(ist.Summe)
                    + QStringLiteral(" is not the sum of its rows ") + TripleText(zeilenSumme);
        summen[art.Titel] = summe;
    }

    const PrintedTriple bar = summen[QStringLiteral("Gesamt BAR Buchungen")];
    const PrintedTriple einlage = summen[QStringLiteral("Gesamt 401-Einlage")];
    const PrintedTriple entnahme = summen[QStringLiteral("Gesamt 401-Entnahme")];
    const PrintedTriple minusEntnahme{-entnahme.Netto, -entnahme.Steuer, -entnahme.Brutto};
    PrintedTriple kasse = bar;
    kasse += einlage;
    kasse += minusEntnahme;

    auto erwarte = [&](const QString &block, const QString &label, const PrintedTriple &t) {
        const auto z = zeileNach(bericht, block, label);
        if (!z)
            fehler << block + QLatin1Char(' ') + label + QStringLiteral(": no such row");
        else if (!(*z == t))
            fehler << block + QLatin1Char(' ') + label + QStringLiteral(": printed ") + TripleText(*z)
                    + QStringLiteral(", receipts ") + TripleText(t);
    };
    erwarte(QStringLiteral("Gesamt Kasse"), QStringLiteral("Barbuch."), bar);
    erwarte(QStringLiteral("Gesamt Kasse"), QStringLiteral("Einlage"), einlage);
    erwarte(QStringLiteral("Gesamt Kasse"), QStringLiteral("Entnahme"), minusEntnahme);
    erwarte(QStringLiteral("Gesamt Kasse"), QStringLiteral("Summe"), kasse);

    // "Soll" is the cash the receipts took: the totals of the cash sales and
    // refunds and of the deposits, less the withdrawals.
    vtr::Currency bargeld;
    for (const PrintedReceipt &b : belege) {
        if (b.ZahlArt == QLatin1String("BAR") || b.ZahlArt == QLatin1String("RUECKGABE")
            || b.ZahlArt == QLatin1String("EINLAGE"))
            bargeld += b.Summe;
        else if (b.ZahlArt == QLatin1String("ENTNAHME"))
            bargeld -= b.Summe;
    }
    if (const auto soll = betragNach(bericht, QStringLiteral("Gesamt Kasse"), QStringLiteral("Soll"))) {
        if (*soll != bargeld)
            fehler << QStringLiteral("Soll %1, the cash receipts took %2").arg(soll->toDouble()).arg(bargeld.toDouble());
        const auto bestand = betragNach(bericht, QStringLiteral("Gesamt Kasse"), QStringLiteral("Kassenbestand"));
        const auto wechsel = betragNach(bericht, QStringLiteral("Gesamt Kasse"), QStringLiteral("davon Wechselgeld"));
        const auto istBetrag = betragNach(bericht, QStringLiteral("Gesamt Kasse"), QStringLiteral("Ist"));
        const auto differenz = betragNach(bericht, QStringLiteral("Gesamt Kasse"), QStringLiteral("Differenz"));
        if (!bestand || !wechsel || !istBetrag || !differenz)
            fehler << QStringLiteral("the cash block is incomplete");
        else if (*istBetrag != *bestand - *wechsel || *differenz != *istBetrag - *soll)
            fehler << QStringLiteral("the cash block does not add up");
    }

    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Barbuch."), bar);
    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Karte"), summen[QStringLiteral("Gesamt KARTE")]);
    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Rechn."), summen[QStringLiteral("Gesamt Auf Rechnung")]);
    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Einlage"), einlage);
    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Entnahme"), minusEntnahme);
    PrintedTriple gesamt = kasse;
    gesamt += summen[QStringLiteral("Gesamt KARTE")];
    gesamt += summen[QStringLiteral("Gesamt Auf Rechnung")];
    erwarte(QStringLiteral("Gesamtsummen"), QStringLiteral("Summe"), gesamt);

    // Goods groups (when printed): each the sum of its lines' printed
    // amounts, whatever the receipt's kind. Names compare without letter
    // case, as the database groups them.
    if (const qsizetype a = titelZeile(bericht, QStringLiteral("Warengruppen:")); a >= 0) {
        std::map<QString, vtr::Currency> soll, ist;
        for (const PrintedReceipt &b : belege)
            for (const PrintedReceipt::Line &l : b.Lines)
                soll[l.WarenGruppe.toLower()] += l.Betrag;
        for (qsizetype i = a + 1; i < bericht.size(); ++i) {
            if (bericht[i] == QLatin1String("--"))
                continue;
            const QStringList c = zellen(bericht[i]);
            const auto betrag = c.size() == 2 ? PrintedAmount(c[1]) : std::nullopt;
            if (!betrag)
                break;
            ist[c[0].toLower()] += *betrag;
        }
        if (soll != ist) {
            QStringList s, t;
            for (const auto &[g, v] : soll)
                s << g + QLatin1Char('=') + QString::number(v.toDouble(), 'f', 4);
            for (const auto &[g, v] : ist)
                t << g + QLatin1Char('=') + QString::number(v.toDouble(), 'f', 4);
            fehler << QStringLiteral("goods groups printed ") + t.join(QLatin1Char(' ')) + QStringLiteral(", receipts ")
                    + s.join(QLatin1Char(' '));
        }
    }
    return fehler;
}

// Prints each receipt of `ids` with the till's receipt print (`Print_BON`
// with `settings`, into the print sink the test installed) and checks the
// closing report `bericht` against them. Gives one text per mismatch.
inline QStringList CheckClosingAgainstReceipts(vtr::db::Database &db, const QStringList &bericht,
                                               const QList<qint32> &ids, const ReceiptSettings &settings)
{
    QStringList fehler;
    std::vector<PrintedReceipt> belege;
    for (qint32 id : ids) {
        vtr::print::PrintSurface surface;
        vtr::proplist::PropertyList layout;
        Print_BON(db, id, surface, layout, settings, nullptr);
        if (!surface.document()) {
            fehler << QStringLiteral("receipt %1 printed nothing").arg(id);
            continue;
        }
        belege.push_back(ReadPrintedReceipt(db, id, PrintedRows(*surface.document()), fehler));
    }
    fehler << CheckClosingReport(bericht, belege);
    return fehler;
}

} // namespace vtr::test

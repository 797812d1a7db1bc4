#pragma once
// The figures of a printed receipt and a printed A4 document, read back from
// the print surface's texts, and the checks that they add up as a customer
// adds them: every line is its printed quantity times its printed unit price,
// per tax rate net plus tax is the rate's gross, the rates add up to the
// total and the net line to their nets.
#include "app/core/PrintedSums.h"
#include "platform/base/Currency.h"
#include "platform/text/VbFormat.h"
#include "tests/support/PrintedRows.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>
#include <vector>

namespace printed {

using vtr::Currency;

// "1.234,56 €" or "-0,50" as money; nothing for another text.
inline std::optional<Currency> money(const QString &text) { return vtr::test::PrintedAmount(text); }

inline bool isAmount(const QString &t) { return t.endsWith(QStringLiteral(" €")) && money(t).has_value(); }
inline std::optional<double> number(const QString &t)
{
    return vtr::text::parseGermanNumber(QString(t).remove(QLatin1Char('.')));
}
// The decimals a printed number shows.
inline int shownDecimals(const QString &t)
{
    QString s = t;
    if (s.endsWith(QStringLiteral(" €")))
        s.chop(2);
    const int comma = s.indexOf(QLatin1Char(','));
    return comma < 0 ? 0 : int(s.size() - comma - 1);
}

// The texts of a document without blank ones.
inline QStringList tokens(const QStringList &texts)
{
    // A long amount in a narrow column wraps its currency onto a line of
    // its own: it is still one amount.
    QStringList out;
    for (const QString &t : texts) {
        const QString x = t.trimmed();
        if (x.isEmpty())
            continue;
        if (x == QStringLiteral("€") && !out.isEmpty() && money(out.back()))
            out.back() += QStringLiteral(" €");
        else
            out << x;
    }
    return out;
}

struct TaxRow {
    double satz = 0;
    Currency netto, steuer;
};

// One article line as printed: its count, the texts of its article cell,
// the unit price it shows ("(je 2,37)" on the receipt, the unit price
// column of the A4 document), the volume it shows ("0,350 kg × 19,90 €/kg")
// and its amount.
struct Line {
    double anzahl = 0;
    QStringList text;
    double satz = 0;
    std::optional<Currency> einzelpreis;
    int einzelpreisDecimals = 0;
    std::optional<double> menge;  // the volume of one piece
    std::optional<Currency> proEinheit;
    int proEinheitDecimals = 0;
    double basis = 1;
    Currency betrag;
    int betragDecimals = 2;
    bool differenz = false; // a net document's "Rundungsdifferenz" of its rate
};

struct Document {
    std::vector<Line> lines;
    Currency summe;               // receipt "Summe", A4 "Zwischensumme ..."
    std::optional<Currency> netto; // receipt "Netto", A4 "Gesamt Netto"
    std::optional<Currency> gesamt; // A4 "Gesamtbetrag"
    std::vector<TaxRow> steuern;
    QStringList texts;
    QString error; // what could not be read
};

// The article cell as one text: its lines (the print wraps long ones at
// blanks) joined by blanks.
inline QString joined(const Line &l) { return l.text.join(QLatin1Char(' ')); }

// "0,350 kg × 19,90 €/kg" or "... €/100 g" in an article cell, and a
// "(je 2,37)".
inline void readPrices(Line &l)
{
    static const QRegularExpression re(
        QStringLiteral("(-?[0-9.]+,[0-9]+) (\\S+) × (-?[0-9.]+(?:,[0-9]+)?) €/(?:([0-9.,]+) )?(\\S+)"));
    static const QRegularExpression je(QStringLiteral("\\(je (-?[0-9.]+(?:,[0-9]+)?)\\)"));
    const QString t = joined(l);
    if (const auto m = je.match(t); m.hasMatch()) {
        l.einzelpreis = money(m.captured(1));
        l.einzelpreisDecimals = shownDecimals(m.captured(1));
    }
    {
        const auto m = re.match(t);
        if (!m.hasMatch())
            return;
        l.menge = number(m.captured(1));
        l.proEinheit = money(m.captured(3));
        l.proEinheitDecimals = shownDecimals(m.captured(3));
        if (!m.captured(4).isEmpty())
            l.basis = number(m.captured(4)).value_or(1);
    }
}

// The receipt of the receipt printer: lines between "G-Preis" and "Summe",
// the total, and the tax rows between "Enthaltene <SteuerText>" and "Netto".
inline Document readReceipt(const QStringList &texts, const QString &steuerText = QStringLiteral("Ust"))
{
    Document d;
    d.texts = texts;
    const QStringList t = tokens(texts);
    int i = int(t.indexOf(QStringLiteral("G-Preis")));
    const int summe = int(t.indexOf(QStringLiteral("Summe")));
    if (i < 0 || summe < 0 || summe + 1 >= t.size()) {
        d.error = QStringLiteral("no line table or no total");
        return d;
    }
    static const QRegularExpression rate(QStringLiteral("^-?[0-9]+,[0-9]$"));
    ++i;
    while (i < summe) {
        Line l;
        l.anzahl = number(t[i]).value_or(NAN);
        int j = i + 1;
        while (j + 1 < summe && !(rate.match(t[j]).hasMatch() && isAmount(t[j + 1])))
            l.text << t[j++];
        if (j + 1 >= summe) {
            d.error = QStringLiteral("a line without rate and amount at ") + t[i];
            return d;
        }
        l.satz = number(t[j]).value_or(NAN);
        l.betrag = *money(t[j + 1]);
        l.betragDecimals = shownDecimals(t[j + 1]);
        readPrices(l);
        d.lines.push_back(l);
        i = j + 2;
    }
    d.summe = *money(t[summe + 1]);
    int k = int(t.indexOf(QStringLiteral("Enthaltene ") + steuerText));
    static const QRegularExpression taxRate(QStringLiteral("^(-?[0-9]+,[0-9]) %$"));
    for (++k; k > 0 && k + 2 < t.size(); k += 3) {
        const auto m = taxRate.match(t[k]);
        if (!m.hasMatch())
            break;
        d.steuern.push_back({number(m.captured(1)).value_or(NAN), money(t[k + 2]).value_or(Currency()),
                             money(t[k + 1]).value_or(Currency())});
    }
    if (const int n = int(t.indexOf(QStringLiteral("Netto"))); n >= 0 && n + 1 < t.size())
        d.netto = money(t[n + 1]);
    return d;
}

// The A4 document: rows between "Gesamtpreis" and "Zwischensumme ...", the
// subtotal, the net total, the tax rows and the grand total.
inline Document readA4(const QStringList &texts)
{
    Document d;
    d.texts = texts;
    const QStringList t = tokens(texts);
    int i = int(t.indexOf(QStringLiteral("Gesamtpreis")));
    int end = -1;
    for (int k = 0; k < t.size(); ++k)
        if (t[k].startsWith(QStringLiteral("Zwischensumme "))) {
            end = k;
            break;
        }
    if (i < 0 || end < 0 || end + 1 >= t.size()) {
        d.error = QStringLiteral("no positions table or no subtotal");
        return d;
    }
    static const QRegularExpression rate(QStringLiteral("^-?[0-9]+,[0-9] %$"));
    static const QRegularExpression einheit(QStringLiteral("^-?[0-9.]+(,[0-9]+)? \\S+$"));
    ++i;
    while (i < end) {
        // A net document's rounding difference of a rate: its text, rate
        // and amount only.
        if (t[i] == QLatin1String("Rundungsdifferenz") && i + 2 < end && rate.match(t[i + 1]).hasMatch()
            && isAmount(t[i + 2])) {
            Line l;
            l.differenz = true;
            l.anzahl = 1;
            l.text << t[i];
            l.satz = number(t[i + 1].left(t[i + 1].size() - 2)).value_or(NAN);
            l.betrag = *money(t[i + 2]);
            l.betragDecimals = shownDecimals(t[i + 2]);
            d.lines.push_back(l);
            i += 3;
            continue;
        }
        int r = i;
        while (r + 1 < end && !(rate.match(t[r]).hasMatch() && isAmount(t[r + 1])))
            ++r;
        if (r + 1 >= end || r < i + 3) {
            d.error = QStringLiteral("a row without rate and amount at ") + t[i];
            return d;
        }
        Line l;
        // Bestell-Nr (may wrap in its narrow column), count, unit, article...
        int a = i;
        while (a + 1 < r && !(number(t[a]) && einheit.match(t[a + 1]).hasMatch()))
            ++a;
        l.anzahl = number(t[a]).value_or(NAN);
        for (int k = a + 2; k < r - 1; ++k)
            l.text << t[k];
        l.einzelpreis = money(t[r - 1]);
        l.einzelpreisDecimals = shownDecimals(t[r - 1]);
        l.satz = number(t[r].left(t[r].size() - 2)).value_or(NAN);
        l.betrag = *money(t[r + 1]);
        l.betragDecimals = shownDecimals(t[r + 1]);
        const std::optional<Currency> einzelpreis = l.einzelpreis;
        const int einzelpreisDecimals = l.einzelpreisDecimals;
        readPrices(l); // the volume of a weighed line ("0,350 kg × 17,91 €/kg")
        l.einzelpreis = einzelpreis;
        l.einzelpreisDecimals = einzelpreisDecimals;
        d.lines.push_back(l);
        i = r + 2;
    }
    d.summe = *money(t[end + 1]);
    static const QRegularExpression taxRate(QStringLiteral("^zzgl\\. (-?[0-9]+,[0-9]) % .* auf$"));
    for (int k = end + 2; k + 1 < t.size(); ++k) {
        if (t[k] == QLatin1String("Gesamt Netto"))
            d.netto = money(t[k + 1]);
        else if (t[k] == QLatin1String("Gesamtbetrag"))
            d.gesamt = money(t[k + 1]);
        else if (const auto m = taxRate.match(t[k]); m.hasMatch() && k + 2 < t.size())
            d.steuern.push_back({number(m.captured(1)).value_or(NAN), money(t[k + 1]).value_or(Currency()),
                                 money(t[k + 2]).value_or(Currency())});
    }
    return d;
}

// Every way the document fails to add up, empty when it adds up. `netPrices`:
// an A4 document whose lines are net: per rate its positions (with its
// rounding difference, at most a cent a position) add up to its net, net +
// tax is its gross, net is gross / (1 + rate) rounded, and the tax is
// within a cent of net x rate. A rate left out of the tax rows (0 % without
// PrintSteuerNull) still counts in the net line.
inline QStringList faults(const Document &d, bool netPrices = false)
{
    QStringList f;
    if (!d.error.isEmpty())
        return {d.error};
    std::vector<std::pair<double, Currency>> rates; // printed line amounts by rate
    Currency lines;
    for (const Line &l : d.lines) {
        const QString what = (l.text.isEmpty() ? QString() : l.text.first()) + QStringLiteral(": ");
        const int dec = l.betragDecimals;
        if (l.einzelpreis && vtr::LineAmount(l.anzahl, *l.einzelpreis, dec) != l.betrag)
            f << what + QStringLiteral("%1 × %2 is not %3").arg(l.anzahl).arg(l.einzelpreis->toDouble()).arg(l.betrag.toDouble());
        if (l.menge && l.proEinheit) {
            // The volume of one piece at its price per unit is the piece's
            // price: the amount for one piece, the "je" price for several.
            // (an amount: rounded as the line's amount is)
            // (a net piece price on a net document: to its own decimals)
            const Currency piece = l.einzelpreis ? *l.einzelpreis : l.betrag;
            if (vtr::LineAmount(*l.menge / l.basis, *l.proEinheit, dec) != piece
                && !(l.einzelpreis && vtr::LineAmount(*l.menge / l.basis, *l.proEinheit, l.einzelpreisDecimals) == piece))
                f << what + QStringLiteral("%1 at %2 per unit is not %3")
                                .arg(*l.menge).arg(l.proEinheit->toDouble()).arg(piece.toDouble());
            if (!l.einzelpreis && l.anzahl != 1)
                f << what + QStringLiteral("several pieces without their price");
        }
        if (!l.einzelpreis && !l.menge && l.anzahl != 1 && l.anzahl != -1 && l.betrag != Currency())
            f << what + QStringLiteral("%1 pieces without a unit price").arg(l.anzahl);
        lines += l.betrag;
        auto it = std::find_if(rates.begin(), rates.end(), [&](const auto &r) { return r.first == l.satz; });
        if (it == rates.end())
            rates.emplace_back(l.satz, l.betrag);
        else
            it->second += l.betrag;
    }
    const int dec = d.lines.empty() ? 2 : d.lines.front().betragDecimals;
    if (lines != d.summe)
        f << QStringLiteral("the lines add up to %1, printed %2").arg(lines.toDouble()).arg(d.summe.toDouble());
    Currency nettos, brutto;
    for (const auto &[satz, sum] : rates) {
        const auto row = std::find_if(d.steuern.begin(), d.steuern.end(), [&](const TaxRow &r) { return r.satz == satz; });
        if (row == d.steuern.end()) {
            if (satz != 0)
                f << QStringLiteral("no tax row for %1 %").arg(satz);
            nettos += sum; // a 0 % rate: net is gross
            brutto += sum;
            continue;
        }
        nettos += row->netto;
        // A net document's rate: its positions are its net, its gross net + tax.
        const Currency gross = netPrices ? row->netto + row->steuer : sum;
        if (netPrices) {
            if (row->netto != sum)
                f << QStringLiteral("%1 %: net %2, its lines %3").arg(satz).arg(row->netto.toDouble()).arg(sum.toDouble());
            const double tax = row->netto.toDouble() * satz / 100.0;
            if (std::fabs(row->steuer.toDouble() - tax) >= 0.01)
                f << QStringLiteral("%1 %: tax %2 on %3, net × rate is %4")
                         .arg(satz).arg(row->steuer.toDouble()).arg(row->netto.toDouble()).arg(tax);
            int positions = 0;
            for (const Line &l : d.lines)
                if (l.satz == satz && !l.differenz)
                    ++positions;
            for (const Line &l : d.lines)
                if (l.satz == satz && l.differenz && std::fabs(l.betrag.toDouble()) > 0.01 * positions + 1e-9)
                    f << QStringLiteral("%1 %: a rounding difference of %2 on %3 positions")
                             .arg(satz).arg(l.betrag.toDouble()).arg(positions);
        } else if (row->netto + row->steuer != sum) {
            f << QStringLiteral("%1 %: net %2 + tax %3 is not the gross %4")
                     .arg(satz).arg(row->netto.toDouble()).arg(row->steuer.toDouble()).arg(sum.toDouble());
        }
        // The net is the quotient rounded to the amount's decimals.
        const double exact = gross.toDouble() / (1.0 + satz / 100.0);
        if (std::fabs(row->netto.toDouble() - exact) > 0.5 * std::pow(10.0, -dec) + 1e-9)
            f << QStringLiteral("%1 %: net %2, gross / (1 + rate) is %3")
                     .arg(satz).arg(row->netto.toDouble()).arg(exact);
        brutto += gross;
    }
    if (d.steuern.size() > rates.size())
        f << QStringLiteral("a tax row of a rate without lines");
    if (d.netto && *d.netto != nettos)
        f << QStringLiteral("the net line is %1, the rates' nets %2").arg(d.netto->toDouble()).arg(nettos.toDouble());
    if (d.gesamt && *d.gesamt != brutto)
        f << QStringLiteral("the grand total is %1, the rates' gross %2").arg(d.gesamt->toDouble()).arg(brutto.toDouble());
    if (!netPrices && !d.gesamt && brutto != d.summe)
        f << QStringLiteral("the rates' gross %1 is not the total %2").arg(brutto.toDouble()).arg(d.summe.toDouble());
    return f;
}

} // namespace printed

#pragma once
// Taking goods of an earlier sale back at the till, without widgets: the
// sale's lines found by receipt or serial number, what of each line can
// still come back, the count rule, the refund total and the booking.
#include "app/core/RechnungRows.h"
#include "app/core/Schema.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// One line of the sale's receipt as the returns keep it. Its
// `Buchungs_Menge` is what can still come back of the line: the count booked
// on the sale minus what earlier returns of that receipt took back
// (`Rueckgaben`).
struct RueckgabePosition : RechnungsDetailRow {};

class Reklamation {
public:
    // `amountDecimals`: the decimals receipts print amounts with
    // (vtr::AmountDecimals of the till's settings).
    Reklamation(vtr::db::Database db, int amountDecimals) : m_db(std::move(db)), m_amountDecimals(amountDecimals) {}

    enum class Suche {
        Geladen,        // the receipt's lines are the positions (possibly none)
        Rueckgabebeleg, // the number is that of a return receipt: refused
        VollZurueck,    // every line of the receipt came back already: refused
        KeineBuchung,   // the serial number stands on no receipt line
    };

    // The receipt number typed by the cashier as a whole number (Long); no
    // value when it is none (empty, other characters, beyond the range).
    static std::optional<qint32> Belegnummer(const QString &text);

    // Each search first empties the positions. By receipt number: the lines
    // of that receipt in ascending article number.
    Suche SucheBeleg(qint32 RechnungID);
    // By serial number (as typed, blanks included; the database compares it
    // without regard to letter case): the newest receipt that is no return
    // receipt and carries it on a line.
    Suche SucheSerienNummer(const QString &SNNummer);

    const std::vector<RueckgabePosition> &Positionen() const { return m_positionen; }
    // The receipt the positions come from; 0 before a search loaded one.
    qint32 BelegID() const { return m_belegID; }

    // The count to return of one ticked position, by the cashier's answer
    // to the count question.
    struct Anzahl {
        enum Art { Ok, ZuViele, Ungueltig } art = Ok;
        double wert = 0;
    };
    // Asked only for a count left above 1.
    static bool FragtAnzahl(double offen) { return offen > 1; }
    // Empty (also Cancel): the count left; no German number ("1.5",
    // "zwei") or below 0: Ungueltig; above the count left: ZuViele;
    // otherwise the number typed.
    static Anzahl RueckgabeAnzahl(double offen, const QString &eingabe);

    // One ticked position (index into Positionen()) and its count.
    struct Rueckgabe {
        size_t position = 0;
        double anzahl = 0;
    };
    // The refund: the returned lines' amounts as the sale's receipt printed
    // them (count x VKPreis_Brutto, each rounded to the amount decimals),
    // summed. What the cashier is asked to pay out, the return receipt's
    // total and its printed lines are this one figure.
    vtr::Currency Summe(const std::vector<Rueckgabe> &rueckgaben) const;

    // Another till returned lines of the receipt meanwhile, so a count is
    // above what is left now; nothing was written.
    struct SchonZurueck : std::runtime_error {
        SchonZurueck() : std::runtime_error("already returned") {}
    };

    // Books the ticked positions back in one transaction: every position
    // recorded in `Rueckgaben` against the sale (so later returns see it,
    // with or without payout), with payout the return receipt (head and one
    // line per position, linked to the sale's receipt), for every position
    // the stock of an article that keeps stock and its serial number freed. Returns the new receipt number with
    // payout, 0 without. Any failure rolls everything back and throws.
    qint32 Zurueckbuchen(const std::vector<Rueckgabe> &rueckgaben, bool auszahlung, const QString &maschine,
                         qint32 personalID);

private:
    // The receipt's lines with what is left of each; lines fully returned
    // are left out. `hatteLinien` tells whether the receipt has lines at all.
    std::vector<RueckgabePosition> ReadPositionen(qint32 RechnungID, bool &hatteLinien);
    bool IstRueckgabebeleg(qint32 RechnungID);

    vtr::db::Database m_db;
    int m_amountDecimals = 2;
    std::vector<RueckgabePosition> m_positionen;
    qint32 m_belegID = 0;
};

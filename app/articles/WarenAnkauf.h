#pragma once
// The goods purchase without its window: the purchase list, the checks and
// queueing of one article, the proposal of the next article number, the
// seller list and take-over, the save and the purchase receipt.
#include "app/core/GlobalData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class QWidget;
namespace vtr::db { class Database; }
namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// --- Purchase list --------------------------------------------------------
// Positions of a row's twenty texts; the column headers are their names.
enum WarenAnkaufSpalte : int {
    SpArtikelNummer, SpArtikelName, SpZusatz1, SpZusatz2, SpMenge, SpEinheit, SpFreiFeld, SpLangText,
    SpWarenGruppe, SpSteuerSatz, SpEK, SpVK, SpAnzahl, SpSN, SpAktiv, SpRabatt, SpPreisAngabe,
    SpVolumenAngabe, SpSNAngabe, SpLagerHaltung, WarenAnkaufSpaltenZahl
};
using WarenAnkaufZeile = std::array<QString, WarenAnkaufSpaltenZahl>;

// The window's hidden list of queued articles: rows in the order added,
// never shown, edited or shortened except by emptying it.
class WarenAnkaufListe {
public:
    // "ArtikelNummer", "ArtikelName", ... "LagerHaltung", by position.
    static const QStringList &columnHeaders();
    const std::vector<WarenAnkaufZeile> &rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    void append(const WarenAnkaufZeile &row) { m_rows.push_back(row); }
    void clear() { m_rows.clear(); }
    // A row's text under a column header; empty for an unknown header.
    QString text(int row, const QString &header) const;

private:
    std::vector<WarenAnkaufZeile> m_rows;
};

// --- One article ------------------------------------------------------------
// The article fields as they stand.
struct WarenAnkaufArtikel {
    QString ArtikelNummer, ArtikelName, Zusatz1, Zusatz2, Menge, Einheit, FreiFeld, LangText, WarenGruppe,
        SteuerSatz, EK, VK, Anzahl, SN;
    bool Aktiv = true, Rabatt = true, PreisAngabe = false, VolumenAngabe = false, SNAngabe = false,
         LagerHaltung = false;
};

// The fields a failed check puts the focus on (None: the focus stays).
enum class WarenAnkaufFeld {
    None, ArtikelNummer, WarenGruppe, ArtikelName, Einheit, Menge, Anzahl, SteuerSatz, EKPreis, VKPreis,
    Anrede, Name_1, Strasse, PLZ, Ort
};
struct WarenAnkaufPruefung {
    QString Meldung;
    WarenAnkaufFeld Feld = WarenAnkaufFeld::None;
};

// The ten checks of "Artikel hinzufügen..." in their order; the number is
// also refused when the purchase list already holds it (letter case
// ignored), quantity, number of pieces and both prices when they are 0 or
// below, the rate when it lies outside 0 to 100. Nothing when the article
// may be queued. Errors of the database are thrown.
std::optional<WarenAnkaufPruefung> PruefeWarenAnkaufArtikel(vtr::db::Database &db, const WarenAnkaufArtikel &a,
                                                            const WarenAnkaufListe &liste);
// The row queued for the article: texts trimmed or cut as the list keeps them.
WarenAnkaufZeile WarenAnkaufZeileVon(const WarenAnkaufArtikel &a);
// The number offered next: the article table's proposal plus the queued rows;
// nothing when no article number qualifies.
std::optional<qint64> WarenAnkaufNummerVorschlag(vtr::db::Database &db, const WarenAnkaufListe &liste);

// --- Seller -------------------------------------------------------------------
struct WarenAnkaufVerkaeufer {
    QString KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Telefon, Telefax, Land, Bank, BLZ, Konto;
};
struct WarenAnkaufVerkaeuferEintrag {
    QString Key;  // "ID_" + LieferantID
    QString Text; // Anrede Name_1, Strasse, PLZ Ort
};
// Every `Lieferanten` row in the order the table gives them.
std::vector<WarenAnkaufVerkaeuferEintrag> WarenAnkaufVerkaeuferListe(vtr::db::Database &db);
// The stored seller with that id, columns without a value as empty texts;
// nothing when there is no such row.
std::optional<WarenAnkaufVerkaeufer> LadeWarenAnkaufVerkaeufer(vtr::db::Database &db, qint32 lieferantID);

// --- Save ---------------------------------------------------------------------
// The six checks of "&Speichern" in their order.
std::optional<WarenAnkaufPruefung> PruefeWarenAnkaufSpeichern(const WarenAnkaufVerkaeufer &v,
                                                              const WarenAnkaufListe &liste);

struct WarenAnkaufGespeichert {
    qint32 LieferantID = 0;   // the chosen or the new seller
    QString VorhandeneNummer; // set when nothing was written: a queued number exists by now
};
// Writes, in one transaction, the new seller (when `lieferantID` is 0), then
// per row the article, its serial number and its supplier link; each row
// passes through `staging` on its way. Every queued number is looked up
// again first: when one exists by now, nothing is written. Errors of the
// database roll everything back and are thrown.
WarenAnkaufGespeichert SpeichereWarenAnkauf(vtr::db::Database &db, const WarenAnkaufVerkaeufer &v,
                                            qint32 lieferantID, const WarenAnkaufListe &liste,
                                            ArtikelRecordType &staging, const QDate &heute);
// The defaults of a new article that the shared record holds after a save.
void ResetWarenAnkaufArtikelRecord(ArtikelRecordType &r, double vollerSteuerSatz);

// --- Receipt ------------------------------------------------------------------
// The purchase as the form prints it.
struct WarenAnkaufBeleg {
    WarenAnkaufVerkaeufer Verkaeufer; // as the fields stand, untrimmed
    qint32 LieferantID = 0;
    const WarenAnkaufListe *Liste = nullptr;
};
// Loads "Warenankauf.pld" of the data folder into `property` and prints two
// identical documents on `printer`. A missing or unreadable layout is
// reported with its message box (owned by `owner`) and prints nothing; any
// other error is thrown.
void PrintWarenankaufsbeleg(QWidget *owner, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property,
                            const WarenAnkaufBeleg &beleg);

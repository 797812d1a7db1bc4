#pragma once
#include "app/articles/ArtikelListe.h"
#include "app/core/GlobalData.h"

#include <span>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

// The article row of table Artikel and ArtikelRecord, for every window that
// creates or edits an article (the article window, the till's Enter key and
// the till's article search); the one stock move every stock change uses;
// the article window's lists and the supplier names they show.

// The picture file of an article in the data folder: "artimg_" + number +
// ".bmp". A "/" in the number is written "%2F" and a "%" "%25", so that no
// number names a file outside the data folder and the mapping stays one to
// one; every other number gives the file name as it stands.
QString ArtikelBildPfad(const QString &nummer);

// The record of a new article: no number, unit "Stück", quantity 1, active,
// stock-keeping on, the full tax rate `vollerSteuerSatz`, prices and stock 0, the other flags
// off, the given goods group; New true, OK 0, no picture.
void ArtikelRecordDefaults(ArtikelRecordType &a, double vollerSteuerSatz, const QString &warenGruppe = {});

// The 22 columns of an Artikel row into the record; a Null column reads as
// the empty value of its type ("", 0, false). New, OK and Bild are left.
void ReadArtikelRecord(const vtr::db::Recordset &row, ArtikelRecordType &a);
// The same for many rows of one set: its columns found once.
class ArtikelColumns {
public:
    explicit ArtikelColumns(const vtr::db::Recordset &rs);
    void read(const vtr::db::Recordset &rs, ArtikelRecordType &a) const;

private:
    int m_index[22];
};

// What an edit read before the user changed the record: the number the row
// was found by and the stock figure it had then.
struct ArtikelRead {
    QString Nummer;
    double IstBestand = 0;
};
inline ArtikelRead ArtikelReadFrom(const ArtikelRecordType &a) { return {a.Nummer, a.IstBestand}; }

// The 22 columns of an Artikel row the one writer sets, in its order. A
// batched writer (the imports' one statement per run) takes its column
// names from here (ArtikelRowColumn), so every writer of the row knows the
// same columns.
std::span<const char *const> ArtikelRowColumns();
// The entry of ArtikelRowColumns named `name` (letter case as written there);
// an unknown name is a programming error and throws.
const char *ArtikelRowColumn(const char *name);

// Writes the record's 22 columns: a new row when `read` is empty, else the
// row found by read->Nummer. The stock figure is written relative to what
// was read (IstBestand + (record - read)), so sales booked meanwhile stay
// counted and a figure typed in the dialog still takes effect. A changed
// number takes the article's promotional prices, linked articles, serial
// numbers and quick keys with it, in the same transaction; the picture file
// follows after the commit. The record's supplier list, when it carries one, replaces the
// article's ArtikelLieferanten rows in the same transaction (without one
// they stay, and follow a changed number). False (nothing written, no
// supplier row either) when the row to edit no longer exists.
// With `listed` (a list's copy of the row, such as a search's), the copy
// takes the written columns, so the list shows the saved row; its stock
// figure stays as listed, since the write moves the stored one relative.
bool WriteArtikelRow(vtr::db::Database &db, const ArtikelRecordType &a, const std::optional<ArtikelRead> &read,
                     ArtikelRecordType *listed = nullptr);

// The 22 columns of an Artikel row from `row` into `a`, as ReadArtikelRecord
// reads them from a set (New, OK and Bild are left; the supplier list is
// dropped).
void TakeArtikelColumns(const ArtikelRecordType &row, ArtikelRecordType &a);

// Reads the row of article `nummer` into the record (ReadArtikelRecord);
// false, and the record untouched, when there is no such row.
bool ReadArtikel(vtr::db::Database &db, const QString &nummer, ArtikelRecordType &a);

// Whether an article other than `ausser` (when given) holds `nummer`: the
// detail dialog refuses a number in use.
bool ArtikelNummerVergeben(vtr::db::Database &db, const QString &nummer,
                           const std::optional<QString> &ausser = std::nullopt);

// Whether a row of article `nummer` exists.
bool ArtikelVorhanden(vtr::db::Database &db, const QString &nummer);

// ---------------------------------------------------------------------------
// Stock

// When a stock move applies to an article.
enum class StockRule {
    // Only to an article that keeps stock (LagerAktiv); another article's
    // figure stays as it is. Goods leaving or coming back over the counter
    // or on a document: the till's sale (SaleWriter lowers by
    // Buchungs_Menge x Menge; a minus booking raises), a return (Reklamation
    // raises by the returned count x Menge) and a delivery note deleted with
    // its goods put back (LoescheDokument in KasseDokumente raises by
    // Buchungs_Menge x Menge). An article sold without stock-keeping (a
    // service, a deposit) keeps whatever figure it has.
    StockKeepingOnly,
    // To every article, stock-keeping or not: goods counted in by a person or
    // stated by a file. Goods-in adds the received quantity
    // (WarenEingangStore), stock-taking's "Dazu Buchen" adds the count
    // (InventurStore), a delivery file adds each line's quantity to an
    // article it finds (LieferDateiImport), and the article edit adds the
    // difference between the figure typed and the figure read
    // (WriteArtikelRow). The flag only says whether sales follow the figure;
    // these take effect on it either way.
    AnyArticle,
};

// Prices written into the article row by the statement that moves its stock
// (goods-in: a delivery at a new purchase or sale price). An empty one is
// not written.
struct StockMovePrices {
    std::optional<vtr::Currency> EKPreis, VKPreis;
};

// IstBestand + `delta` of article `nummer`, in one relative statement inside
// the database, so a move booked meanwhile at another till stays counted.
// `rule` says whether an article that keeps no stock moves too. The same
// statement writes the `prices` given, so a booking of goods-in is one write
// of the row. The number of rows changed: 0 when there is no such article or
// the rule skips it. Raises on a failed write; joins the caller's transaction.
int MoveStock(vtr::db::Database &db, const QString &nummer, double delta, StockRule rule,
              const StockMovePrices &prices = {});

// IstBestand of article `nummer` becomes `figure`, stock-keeping or not:
// stock-taking's "Verbuchen" sets the counted figure, which no move can
// express. The number of rows changed (0: no such article).
int SetStock(vtr::db::Database &db, const QString &nummer, double figure);

// Every negative IstBestand of the table becomes 0 (stock-taking's
// "Korrektur"), stock-keeping or not.
void ZeroNegativeStock(vtr::db::Database &db);

// ---------------------------------------------------------------------------
// The article window's lists

// The goods groups in use, sorted, one per group as the rows hold them (a
// Null as ""; blank ones included).
QStringList ArtikelWarenGruppen(vtr::db::Database &db);
// The units in use, sorted, blank ones left out.
QStringList ArtikelEinheiten(vtr::db::Database &db);
// The tax rates in use, ascending, a Null left out.
std::vector<double> ArtikelSteuerSaetze(vtr::db::Database &db);

// One row of the article list or the search result, and whether its
// article is active (a Null reads as not).
struct ArtikelListenZeile {
    ArtikelZeile Zeile;
    bool Aktiv = false;
};

// Which articles the article list shows: all, one goods group, or one
// supplier's (one row per supplier link, with the link's price and order
// number, in the order the links were made).
struct ArtikelListeAuswahl {
    bool Alle = false;
    QString WarenGruppe;
    int LieferantID = 0; // a supplier's list from 1 on
    QString LieferantName;
};
// The rows of the list, by name.
std::vector<ArtikelListenZeile> ArtikelListe(vtr::db::Database &db, const ArtikelListeAuswahl &auswahl);

// The search: with `bestellNummer`, the articles linked to a supplier under
// order number `term` (one row per link, with the supplier's name); else the
// articles whose number is `term` or whose name, long text, additional
// texts or free field contain it. By name.
std::vector<ArtikelListenZeile> ArtikelSuche(vtr::db::Database &db, const QString &term, bool bestellNummer);

// The article's Aktiv flag, through its row; nothing when the row is gone.
void SetArtikelAktiv(vtr::db::Database &db, const QString &nummer, bool aktiv);

// Every article of goods group `von` moves to group `nach`.
void RenameWarenGruppe(vtr::db::Database &db, const QString &von, const QString &nach);

// The discount flag of every article.
void SetRabattAllerArtikel(vtr::db::Database &db, bool rabatt);

// ---------------------------------------------------------------------------
// Suppliers as the article windows list them

// A supplier: its id as text, salutation and name.
struct LieferantEintrag {
    QString LieferantID;
    QString Anrede;
    QString Name_1;
};
// Every supplier in the order the table gives them (goods-in's choice).
std::vector<LieferantEintrag> AlleLieferanten(vtr::db::Database &db);

// A supplier link of an article, with the supplier's name.
struct ArtikelLieferantEintrag {
    QString LieferantID;
    QString Name_1;
    QString BestellNummer;
    vtr::Currency EKPreis;
};
// The supplier links of article `nummer`, in the order they were made.
std::vector<ArtikelLieferantEintrag> ArtikelLieferantenVon(vtr::db::Database &db, const QString &nummer);

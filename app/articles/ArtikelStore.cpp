/*
 * Reads and writes article rows and what hangs on them: supplier links, stock figures, picture
 * file names and the lists of the article window. Rows come in through ArtikelColumns, which finds
 * each column's place once and then reads by position, and go out through the kSpalten table by
 * column name. WriteArtikelRow joins the parts in one transaction: the row, the stock as a
 * difference, the references to a changed number and the supplier list. An unset supplier list in
 * a record means "not loaded" and leaves the stored links alone, while an empty one removes them.
 */
#include "app/articles/ArtikelStore.h"

#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"

#include <algorithm>
#include <iterator>

#include <QFile>

#include <array>
#include <cstring>

QString ArtikelBildPfad(const QString &nummer)
{
    // The percent sign must be replaced first, or the "%2F" put in for a slash would itself become
    // "%252F". In this order "A/1" gives "A%2F1" and a number that really reads "A%2F1" gives
    // "A%252F1", so the two never share a picture file.
    QString name = nummer;
    name.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return G().DBPfad + QStringLiteral("artimg_") + name + QStringLiteral(".bmp");
}

// Sets each field anew, so a record used before keeps nothing of its former article. Only the tax
// rate and the goods group come from the caller.
void ArtikelRecordDefaults(ArtikelRecordType &a, double vollerSteuerSatz, const QString &warenGruppe)
{
    a.New = true;
    a.OK = 0;
    a.Nummer.clear();
    a.WarenGruppe = warenGruppe;
    a.Bild = QPixmap();
    a.Name.clear();
    a.FreiFeld.clear();
    a.LangText.clear();
    a.EKPreis = a.VKPreis = a.VKPreis2 = a.VKPreis3 = vtr::Currency();
    a.SteuerSatz = vtr::Currency::fromDouble(vollerSteuerSatz);
    a.Einheit = QStringLiteral("Stück");
    a.Menge = 1;
    a.Rabatt = a.PreisAngabe = a.VolumenAngabe = a.SNAngabe = false;
    a.Aktiv = a.LagerAktiv = true;
    a.SollBestand = a.IstBestand = 0;
    a.Zusatz1.clear();
    a.Zusatz2.clear();
    // Unset, not empty: replaceLieferanten does nothing for such a record.
    a.Lieferanten.reset();
}

namespace {

// The 22 columns in the order ArtikelColumns::read takes them.
constexpr const char *ArtikelColumnNames[] = {
    "Nummer", "WarenGruppe", "Name", "LangText", "FreiFeld", "EKPreis", "VKPreis", "VKPreis2",
    "VKPreis3", "SteuerSatz", "Einheit", "Menge", "Rabatt", "Aktiv", "PreisAngabe", "VolumenAngabe",
    "SNAngabe", "LagerAktiv", "SollBestand", "IstBestand", "Zusatz1", "Zusatz2"};

} // namespace

ArtikelColumns::ArtikelColumns(const vtr::db::Recordset &rs)
{
    // Sets of one statement share their column list: the places found for
    // the last list are taken again while the columns are the same (the
    // till reads an article row at every press).
    thread_local QStringList lastNames;
    // The cache is kept per thread, so it needs no lock. It holds places only, no values.
    thread_local int lastIndex[std::size(ArtikelColumnNames)];
    const QStringList names = rs.fieldNames();
    // The test for an empty list matters on the first call: a set without columns would otherwise
    // equal the still empty lastNames and take over places that were never looked up.
    if (!lastNames.isEmpty() && names == lastNames) {
        std::copy(std::begin(lastIndex), std::end(lastIndex), m_index);
        return;
    }
    for (std::size_t c = 0; c < std::size(ArtikelColumnNames); ++c) {
        const QString name = QString::fromLatin1(ArtikelColumnNames[c]);
        int at = -1;
        // The first column of a name wins, in any letter case. The joined queries below therefore
        // rename the supplier's price to LiefEKPreis, so that EKPreis stays the article's own.
        for (int i = 0; i < names.size() && at < 0; ++i)
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            rs.value(name); // the set's own error for a missing column
        m_index[c] = at;
    }
    // Stored only after every column was found, so an error for a missing one leaves the former
    // cache as it was.
    std::copy(std::begin(m_index), std::end(m_index), lastIndex);
    lastNames = names;
}

// Fills the 22 table columns of the record and unsets its supplier list; New, OK and Bild keep
// what they held.
void ArtikelColumns::read(const vtr::db::Recordset &rs, ArtikelRecordType &a) const
{
    // A Null reads as "" / 0 / false, as the record set's accessors give it.
    const QVariantList row = rs.values();
    // Each call of next moves c on by one, so the assignments below must stay in the order of
    // ArtikelColumnNames. Swapping two of them, say EKPreis and VKPreis, would exchange the values
    // without any error.
    std::size_t c = 0;
    auto next = [&]() -> const QVariant & { return row.at(m_index[c++]); };
    // A text column may deliver a number or another type; vbFormat turns that into text, while
    // real strings pass unchanged.
    auto text = [&] {
        const QVariant &v = next();
        if (v.isNull())
            return QString();
        return v.typeId() == QMetaType::QString ? v.toString() : vtr::text::vbFormat(v);
    };
    auto money = [&] {
        const QVariant &v = next();
        return v.isNull() ? vtr::Currency() : vtr::Currency::fromDouble(v.toDouble());
    };
    // Any number other than 0 counts as true, so the -1 that SetRabattAllerArtikel writes reads
    // back as set.
    auto flag = [&] { return next().toBool(); };
    auto number = [&] { return next().toDouble(); };
    a.Nummer = text();
    a.WarenGruppe = text();
    a.Name = text();
    a.LangText = text();
    a.FreiFeld = text();
    a.EKPreis = money();
    a.VKPreis = money();
    a.VKPreis2 = money();
    a.VKPreis3 = money();
    a.SteuerSatz = money();
    a.Einheit = text();
    a.Menge = number();
    a.Rabatt = flag();
    a.Aktiv = flag();
    a.PreisAngabe = flag();
    a.VolumenAngabe = flag();
    a.SNAngabe = flag();
    a.LagerAktiv = flag();
    a.SollBestand = number();
    a.IstBestand = number();
    a.Zusatz1 = text();
    a.Zusatz2 = text();
    // The article row carries no supplier links, so a list left from an earlier article must not
    // stay: a later write would store it under this number.
    a.Lieferanten.reset();
}

void ReadArtikelRecord(const vtr::db::Recordset &rs, ArtikelRecordType &a)
{
    ArtikelColumns(rs).read(rs, a);
}

// Copies the same fields that ArtikelColumns::read fills, and likewise leaves New, OK and Bild
// alone. A new article column has to be added here, in ArtikelColumnNames, in read and in
// kSpalten.
void TakeArtikelColumns(const ArtikelRecordType &row, ArtikelRecordType &a)
{
    a.Nummer = row.Nummer;
    a.WarenGruppe = row.WarenGruppe;
    a.Name = row.Name;
    a.LangText = row.LangText;
    a.FreiFeld = row.FreiFeld;
    a.EKPreis = row.EKPreis;
    a.VKPreis = row.VKPreis;
    a.VKPreis2 = row.VKPreis2;
    a.VKPreis3 = row.VKPreis3;
    a.SteuerSatz = row.SteuerSatz;
    a.Einheit = row.Einheit;
    a.Menge = row.Menge;
    a.Rabatt = row.Rabatt;
    a.Aktiv = row.Aktiv;
    a.PreisAngabe = row.PreisAngabe;
    a.VolumenAngabe = row.VolumenAngabe;
    a.SNAngabe = row.SNAngabe;
    a.LagerAktiv = row.LagerAktiv;
    a.SollBestand = row.SollBestand;
    a.IstBestand = row.IstBestand;
    a.Zusatz1 = row.Zusatz1;
    a.Zusatz2 = row.Zusatz2;
    a.Lieferanten.reset();
}

namespace {

// The writer's columns with the record field each takes.
struct ArtikelSpalteWert {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    QVariant (*value)(const ArtikelRecordType &);
};
using vtr::db::currencyValue;
// The order is free here, since setColumns writes by name, unlike the reader's list, which depends
// on position.
const ArtikelSpalteWert kSpalten[] = {
    {"Nummer", [](const ArtikelRecordType &a) { return QVariant(a.Nummer); }},
    {"WarenGruppe", [](const ArtikelRecordType &a) { return QVariant(a.WarenGruppe); }},
    {"Name", [](const ArtikelRecordType &a) { return QVariant(a.Name); }},
    {"FreiFeld", [](const ArtikelRecordType &a) { return QVariant(a.FreiFeld); }},
    {"LangText", [](const ArtikelRecordType &a) { return QVariant(a.LangText); }},
    {"EKPreis", [](const ArtikelRecordType &a) { return currencyValue(a.EKPreis); }},
    {"VKPreis", [](const ArtikelRecordType &a) { return currencyValue(a.VKPreis); }},
    {"VKPreis2", [](const ArtikelRecordType &a) { return currencyValue(a.VKPreis2); }},
    {"VKPreis3", [](const ArtikelRecordType &a) { return currencyValue(a.VKPreis3); }},
    {"SteuerSatz", [](const ArtikelRecordType &a) { return currencyValue(a.SteuerSatz); }},
    {"Menge", [](const ArtikelRecordType &a) { return QVariant(a.Menge); }},
    {"Einheit", [](const ArtikelRecordType &a) { return QVariant(a.Einheit); }},
    {"Rabatt", [](const ArtikelRecordType &a) { return QVariant(a.Rabatt); }},
    {"Aktiv", [](const ArtikelRecordType &a) { return QVariant(a.Aktiv); }},
    {"PreisAngabe", [](const ArtikelRecordType &a) { return QVariant(a.PreisAngabe); }},
    {"VolumenAngabe", [](const ArtikelRecordType &a) { return QVariant(a.VolumenAngabe); }},
    {"SNAngabe", [](const ArtikelRecordType &a) { return QVariant(a.SNAngabe); }},
    {"LagerAktiv", [](const ArtikelRecordType &a) { return QVariant(a.LagerAktiv); }},
    {"SollBestand", [](const ArtikelRecordType &a) { return QVariant(a.SollBestand); }},
    {"IstBestand", [](const ArtikelRecordType &a) { return QVariant(a.IstBestand); }},
    {"Zusatz1", [](const ArtikelRecordType &a) { return QVariant(a.Zusatz1); }},
    {"Zusatz2", [](const ArtikelRecordType &a) { return QVariant(a.Zusatz2); }},
};

// Derived from kSpalten, so the names offered to callers cannot drift from the columns written. It
// must stay below that table, as it is filled from it when the program starts.
const std::array<const char *, std::size(kSpalten)> kSpaltenNamen = [] {
    std::array<const char *, std::size(kSpalten)> names{};
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = kSpalten[i].name;
    return names;
}();

// Expects a set already in addNew or edit, and the caller must call update afterwards. Without
// `withStock` the stock column is skipped, because a changed article moves its stock by
// difference.
void setColumns(vtr::db::Recordset &rs, const ArtikelRecordType &a, bool withStock)
{
    for (const ArtikelSpalteWert &s : kSpalten) {
        if (!withStock && std::strcmp(s.name, "IstBestand") == 0)
            continue;
        rs.setValue(QString::fromLatin1(s.name), s.value(a));
    }
}

// The article's supplier rows become the record's list, under its number.
void replaceLieferanten(vtr::db::Database &db, const ArtikelRecordType &a)
{
    if (!a.Lieferanten)
        return;
    // All links are deleted and written again instead of compared one by one. They go in by list
    // order, and ArtikelLieferantenVon sorts by rowid when it reads them. The caller's transaction
    // keeps the gap between delete and insert from becoming permanent if an insert fails.
    db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = ?"), {a.Nummer},
               vtr::db::ExecuteMode::FailOnError);
    for (const ArtikelLieferantZeile &l : *a.Lieferanten)
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                  "EKPreis) VALUES (?, ?, ?, ?)"),
                   {a.Nummer, l.LieferantID, l.BestellNummer, vtr::db::currencyValue(l.EKPreis)},
                   vtr::db::ExecuteMode::FailOnError);
}

} // namespace

std::span<const char *const> ArtikelRowColumns()
{
    return kSpaltenNamen;
}

// Checks a column name against the table, letter case included. The result is the table's own
// string, so it stays valid after the caller's text is gone; an unknown name ends in an AppError.
const char *ArtikelRowColumn(const char *name)
{
    for (const char *s : kSpaltenNamen)
        if (std::strcmp(s, name) == 0)
            return s;
    throw vtr::AppError(vtr::err::InvalidProcedureCall, QStringLiteral("ArtikelStore"),
                   QStringLiteral("Unbekannte Spalte der Artikel: ") + QLatin1String(name));
}

// Without `read` the record is inserted; with it the article is looked up under the number it had
// when it was read, since `a` may already carry a new one. False means that this article no longer
// exists and nothing was changed.
bool WriteArtikelRow(vtr::db::Database &db, const ArtikelRecordType &a, const std::optional<ArtikelRead> &read,
                     ArtikelRecordType *listed)
{
    if (!read) {
        vtr::db::Transaction tx(db);
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                                 vtr::db::RecordsetType::Dynaset, {a.Nummer});
        // A new article has no earlier figure to compare with, so its stock is written as entered.
        // `listed` is not filled on this path.
        rs.addNew();
        setColumns(rs, a, true);
        rs.update();
        replaceLieferanten(db, a);
        tx.commit();
        return true;
    }
    // Letter case counts, so changing "ab1" to "AB1" is treated as a new number too.
    const bool renumbered = read->Nummer != a.Nummer;
    vtr::db::Transaction tx(db);
    // Checked inside the transaction and before the first change, so leaving here has nothing to
    // undo.
    if (!ArtikelVorhanden(db, read->Nummer))
        return false;
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                             vtr::db::RecordsetType::Dynaset, {read->Nummer});
    rs.edit();
    // Stock is left out and moved after the update, when the row already answers to a.Nummer.
    // Example: 10 was read, the user enters 12, and 3 were sold meanwhile, so 7 are stored. The
    // difference of 2 gives 9, where writing 12 would have lost the sale.
    setColumns(rs, a, false);
    rs.update();
    // Relative to the figure read: a sale booked meanwhile stays counted.
    MoveStock(db, a.Nummer, a.IstBestand - read->IstBestand, StockRule::AnyArticle);
    if (renumbered) {
        // New number first, old number second, matching SET and WHERE in each statement that takes
        // this list.
        const QVariantList moved{a.Nummer, read->Nummer};
        db.execute(QStringLiteral("UPDATE AktionsPreise SET ArtikelNummer = ? WHERE ArtikelNummer = ?"), moved, vtr::db::ExecuteMode::FailOnError);
        // A link names an article at both ends, so each end needs its own update.
        db.execute(QStringLiteral("UPDATE VerbundArtikel SET SourceArtikelNummer = ? WHERE SourceArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE VerbundArtikel SET DestArtikelNummer = ? WHERE DestArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE ArtikelSerienNummern SET ArtikelNummer = ? WHERE ArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE ShortCut SET ArtikelNummer = ? WHERE ArtikelNummer = ?"), moved, vtr::db::ExecuteMode::FailOnError);
        // A supplier list given is written under the new number below;
        // without one the stored rows follow the number.
        if (a.Lieferanten)
            db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = ?"), {read->Nummer},
                       vtr::db::ExecuteMode::FailOnError);
        else
            db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET ArtikelNummer = ? WHERE ArtikelNummer = ?"),
                       moved, vtr::db::ExecuteMode::FailOnError);
    }
    // Runs after the renumbering, so the links end up under the number that is now valid; without
    // a renumbering it replaces the links in place.
    replaceLieferanten(db, a);
    // The picture is renamed only after the commit, because a file operation could not be rolled
    // back together with the rows.
    tx.commit();
    if (listed) {
        // What the written row reads back as; the stock figure was not
        // written through the row.
        const double listedStock = listed->IstBestand;
        // This also unsets the supplier list of `listed`; the stock it showed before is put back
        // on the next line.
        ReadArtikelRecord(rs, *listed);
        listed->IstBestand = listedStock;
    }
    if (renumbered) {
        const QString from = ArtikelBildPfad(read->Nummer);
        const QString to = ArtikelBildPfad(a.Nummer);
        // A picture already present under the new number is kept, and the old file then stays
        // where it is. The outcome of the rename does not affect the result, since the row is
        // already committed.
        if (QFile::exists(from) && !QFile::exists(to))
            QFile::rename(from, to);
    }
    return true;
}

bool ReadArtikel(vtr::db::Database &db, const QString &nummer, ArtikelRecordType &a)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                             vtr::db::RecordsetType::Snapshot, {nummer});
    // The caller's record is left untouched when there is no such article.
    if (rs.eof())
        return false;
    ReadArtikelRecord(rs, a);
    return true;
}

bool ArtikelNummerVergeben(vtr::db::Database &db, const QString &nummer, const std::optional<QString> &ausser)
{
    // `ausser` is the article's own present number, so keeping it is no conflict: "100" checked
    // with "100" excluded counts 0 rows, while an existing "200" still counts 1.
    const QVariant taken =
        ausser ? db.scalar(QStringLiteral("SELECT Count(*) AS Anzahl FROM Artikel WHERE Nummer = ? AND Nummer <> ?"),
                           {nummer, *ausser})
               : db.scalar(QStringLiteral("SELECT Count(*) AS Anzahl FROM Artikel WHERE Nummer = ?"), {nummer});
    return taken.toInt() > 0;
}

bool ArtikelVorhanden(vtr::db::Database &db, const QString &nummer)
{
    return db.scalar(QStringLiteral("SELECT Count(*) FROM Artikel WHERE Nummer = ?"), {nummer}).toInt() > 0;
}

// ---------------------------------------------------------------------------
// Stock

int MoveStock(vtr::db::Database &db, const QString &nummer, double delta, StockRule rule,
              const StockMovePrices &prices)
{
    // The database does the adding itself, so moves booked from several places sum up instead of
    // overwriting each other. The parameters must grow in step with the question marks: the
    // difference, then EKPreis and VKPreis if given, and the number last.
    QString sql = QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand + ?");
    QVariantList params{delta};
    if (prices.EKPreis) {
        sql += QStringLiteral(", EKPreis = ?");
        params << vtr::db::currencyValue(*prices.EKPreis);
    }
    if (prices.VKPreis) {
        sql += QStringLiteral(", VKPreis = ?");
        params << vtr::db::currencyValue(*prices.VKPreis);
    }
    // The condition governs the whole statement: under StockKeepingOnly an article without
    // LagerAktiv keeps its old prices as well as its stock.
    sql += rule == StockRule::StockKeepingOnly ? QStringLiteral(" WHERE Nummer = ? AND LagerAktiv = True")
                                               : QStringLiteral(" WHERE Nummer = ?");
    params << nummer;
    return db.execute(sql, params, vtr::db::ExecuteMode::FailOnError);
}

// Replaces the stored figure whatever it is, so a move booked since the figure was determined is
// not kept. For changes by an amount use MoveStock.
int SetStock(vtr::db::Database &db, const QString &nummer, double figure)
{
    return db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = ? WHERE Nummer = ?"), {figure, nummer},
                      vtr::db::ExecuteMode::FailOnError);
}

void ZeroNegativeStock(vtr::db::Database &db)
{
    // Figures of 0 or more stay as they are, and so does a Null, because a comparison with Null is
    // not true.
    db.execute(QStringLiteral("UPDATE Artikel SET IstBestand='0' WHERE IstBestand < 0;"));
}

// ---------------------------------------------------------------------------
// The article window's lists

namespace {

// The first column of every row of `sql`.
QVariantList firstColumn(vtr::db::Database &db, const QString &sql)
{
    // Reads by position, so the wanted column must come first in the SELECT.
    QVariantList values;
    vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        values << rs.value(0);
    return values;
}

// Spaces alone count as blank too.
bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

std::vector<ArtikelListenZeile> listRows(vtr::db::Recordset &rs, LieferantSpalten kind, const QString &name = {})
{
    std::vector<ArtikelListenZeile> rows;
    // The count only reserves room; the loop below goes by eof.
    rows.reserve(static_cast<size_t>(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) {
        // A Null in Aktiv lists the article as inactive.
        const QVariant aktiv = rs.value(QStringLiteral("Aktiv"));
        rows.push_back({ArtikelZeileAus(rs, kind, name), !aktiv.isNull() && aktiv.toBool()});
    }
    return rows;
}

std::vector<LieferantEintrag> lieferanten(vtr::db::Database &db, const QString &sql)
{
    std::vector<LieferantEintrag> list;
    vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot);
    // The set may lack this column. It is tested once before the loop, since the columns are the
    // same for each row, and the form of address stays empty without it.
    const bool anrede = rs.hasField(QStringLiteral("Anrede"));
    for (; !rs.eof(); rs.moveNext())
        list.push_back({rs.text(QStringLiteral("LieferantID")), anrede ? rs.text(QStringLiteral("Anrede")) : QString(),
                        rs.text(QStringLiteral("Name_1"))});
    return list;
}

} // namespace

QStringList ArtikelWarenGruppen(vtr::db::Database &db)
{
    QStringList groups;
    for (const QVariant &v :
         firstColumn(db, QStringLiteral("SELECT WarenGruppe FROM Artikel GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;")))
        groups << (v.isNull() ? QString() : v.toString());
    return groups;
}

QStringList ArtikelEinheiten(vtr::db::Database &db)
{
    QStringList units;
    for (const QVariant &v :
         firstColumn(db, QStringLiteral("SELECT Einheit FROM Artikel GROUP BY Einheit ORDER BY Einheit ASC;")))
        if (!blank(v))
            units << v.toString();
    return units;
}

// Grouping gives each rate once, in ascending order.
std::vector<double> ArtikelSteuerSaetze(vtr::db::Database &db)
{
    std::vector<double> rates;
    for (const QVariant &v :
         firstColumn(db, QStringLiteral("SELECT SteuerSatz FROM Artikel GROUP BY SteuerSatz ORDER BY SteuerSatz ASC;")))
        if (!blank(v))
            rates.push_back(v.toDouble());
    return rates;
}

std::vector<ArtikelListenZeile> ArtikelListe(vtr::db::Database &db, const ArtikelListeAuswahl &auswahl)
{
    vtr::db::Recordset rs;
    LieferantSpalten kind = LieferantSpalten::Keine;
    // The choices rank in this order: `Alle` wins over a supplier, and a supplier ID of 1 or more
    // wins over the goods group, which is used only when neither applies.
    if (auswahl.Alle)
        rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel ORDER BY Name ASC;"),
                              vtr::db::RecordsetType::Dynaset);
    else if (auswahl.LieferantID >= 1) {
        kind = LieferantSpalten::Lieferant;
        // The inner join gives one row per supplier link, so an article linked twice to this
        // supplier is listed twice. The rowid keeps rows of the same article name in a fixed
        // order.
        rs = db.openRecordset(
            QStringLiteral("SELECT Artikel.*, ArtikelLieferanten.BestellNummer, ArtikelLieferanten.EKPreis AS "
                           "LiefEKPreis FROM Artikel INNER JOIN ArtikelLieferanten ON Artikel.Nummer = "
                           "ArtikelLieferanten.ArtikelNummer WHERE ArtikelLieferanten.LieferantID = ? ORDER BY "
                           "Artikel.Name ASC, ArtikelLieferanten.rowid ASC;"),
            vtr::db::RecordsetType::Dynaset, {auswahl.LieferantID});
    } else
        rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE WarenGruppe = ? ORDER BY Name ASC;"),
                              vtr::db::RecordsetType::Dynaset, {auswahl.WarenGruppe});
    return listRows(rs, kind, auswahl.LieferantName);
}

std::vector<ArtikelListenZeile> ArtikelSuche(vtr::db::Database &db, const QString &term, bool bestellNummer)
{
    vtr::db::Recordset rs;
    // The order number must match as a whole, and an article appears once per matching link. The
    // supplier's name comes from the query here, since the hits may belong to different suppliers.
    if (bestellNummer)
        rs = db.openRecordset(
            QStringLiteral("SELECT Artikel.*, ArtikelLieferanten.BestellNummer, ArtikelLieferanten.EKPreis "
                           "AS LiefEKPreis, Lieferanten.Name_1 AS Lieferant FROM (Artikel INNER JOIN "
                           "ArtikelLieferanten ON Artikel.Nummer = ArtikelLieferanten.ArtikelNummer) "
                           "INNER JOIN Lieferanten ON ArtikelLieferanten.LieferantID = "
                           "Lieferanten.LieferantID WHERE ArtikelLieferanten.BestellNummer = ? ORDER BY "
                           "Artikel.Name ASC, ArtikelLieferanten.rowid ASC;"),
            vtr::db::RecordsetType::Dynaset, {term});
    else {
        // The term "Kabel" becomes "*Kabel*" and so matches anywhere in the five text columns. The
        // article number is compared with the bare term, so only the full number hits; that is why
        // `term` stands first among the parameters.
        const QString like = QStringLiteral("*") + term + QStringLiteral("*");
        rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ? OR Name LIKE ? OR LangText LIKE ? OR "
                                             "Zusatz1 LIKE ? OR Zusatz2 LIKE ? OR FreiFeld LIKE ? ORDER BY Name ASC;"),
                              vtr::db::RecordsetType::Dynaset, {term, like, like, like, like, like});
    }
    return listRows(rs, bestellNummer ? LieferantSpalten::Bestellung : LieferantSpalten::Keine);
}

void SetArtikelAktiv(vtr::db::Database &db, const QString &nummer, bool aktiv)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                             vtr::db::RecordsetType::Dynaset, {nummer});
    // An article deleted in the meantime is passed over without an error.
    if (rs.eof())
        return;
    rs.edit();
    rs.setValue(QStringLiteral("Aktiv"), aktiv);
    rs.update();
}

void RenameWarenGruppe(vtr::db::Database &db, const QString &von, const QString &nach)
{
    // The new name comes first because SET stands before WHERE. If `nach` already exists, the two
    // groups merge and cannot be told apart afterwards; articles with a Null group are not
    // matched.
    db.execute(QStringLiteral("UPDATE Artikel SET WarenGruppe = ? WHERE WarenGruppe = ?"), {nach, von},
               vtr::db::ExecuteMode::FailOnError);
}

void SetRabattAllerArtikel(vtr::db::Database &db, bool rabatt)
{
    // There is no WHERE, so this changes the whole table. True is written as -1, the way Access
    // stores it.
    db.execute(rabatt ? QStringLiteral("UPDATE Artikel SET Rabatt=-1;") : QStringLiteral("UPDATE Artikel SET Rabatt=0;"),
               vtr::db::ExecuteMode::FailOnError);
}

// ---------------------------------------------------------------------------
// Suppliers

std::vector<LieferantEintrag> AlleLieferanten(vtr::db::Database &db)
{
    // No order is requested, so the suppliers come as the database delivers them.
    return lieferanten(db, QStringLiteral("SELECT * FROM Lieferanten;"));
}

std::vector<ArtikelLieferantEintrag> ArtikelLieferantenVon(vtr::db::Database &db, const QString &nummer)
{
    std::vector<ArtikelLieferantEintrag> links;
    // The inner join leaves out links whose supplier is no longer in the table. EKPreis here is
    // the price of the link, not the article's own.
    vtr::db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Lieferanten.LieferantID, Lieferanten.Name_1, ArtikelLieferanten.BestellNummer, "
                       "ArtikelLieferanten.EKPreis FROM Lieferanten INNER JOIN ArtikelLieferanten ON "
                       "Lieferanten.LieferantID = ArtikelLieferanten.LieferantID WHERE "
                       "ArtikelLieferanten.ArtikelNummer = ? ORDER BY ArtikelLieferanten.rowid"),
        vtr::db::RecordsetType::Snapshot, {nummer});
    for (; !rs.eof(); rs.moveNext())
        links.push_back({rs.text(QStringLiteral("LieferantID")), rs.text(QStringLiteral("Name_1")),
                         rs.text(QStringLiteral("BestellNummer")), rs.currency(QStringLiteral("EKPreis"))});
    return links;
}

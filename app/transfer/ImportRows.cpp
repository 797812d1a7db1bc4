#include "app/transfer/ImportRows.h"

#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vtr::transfer {

namespace {

const QString Source = QStringLiteral("ImportRows");
inline constexpr int KeyWidth = 30;

// An imported key: an empty one would add or overwrite the row with the
// empty number, a longer one would be stored cut and never found again.
void requireKey(const QString &key)
{
    if (TrimBlanks(key).isEmpty())
        throw AppError(3315, Source, QStringLiteral("Die Nummer ist leer."));
    if (key.size() > KeyWidth)
        throw AppError(vtr::err::ValueTooLong, Source,
                       QStringLiteral("Die Nummer ist länger als %1 Zeichen.").arg(KeyWidth));
}

// ImportText with the column's name as a literal.
QString columnText(const QString &cell, int width, const char *column)
{
    return ImportText(cell, width, QLatin1String(column));
}

double number(const QString &cell)
{
    const std::optional<double> value = vtr::text::parseGermanNumber(cell);
    if (!value)
        throw AppError(13, Source, QStringLiteral("Typen unverträglich: \"%1\"").arg(cell));
    return *value;
}

// A price cell; a net price becomes gross with the row's own rate. The
// product is stored as it is (the column keeps four decimals).
double price(const QString &cell, bool net, double rate)
{
    const double value = number(cell);
    return net ? value * (1.0 + rate / 100.0) : value;
}

// A whole number the way the customer import reads it: a text that is no
// number gives 0; halves round to the even neighbour; outside the 16-bit
// range is an overflow; outside [low, high] fails the row.
int wholeNumber(const QString &cell, int low, int high, const QString &what, int ifNoNumber = 0)
{
    const std::optional<double> value = vtr::text::parseGermanNumber(cell);
    if (!value)
        return ifNoNumber;
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<short>::min() || rounded > std::numeric_limits<short>::max())
        throw AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
    if (rounded < low || rounded > high)
        throw AppError(3317, Source,
                       QStringLiteral("%1 muss zwischen %2 und %3 liegen.").arg(what).arg(low).arg(high));
    return int(rounded);
}

// The row id of the first row whose key column equals `key` (the
// database's text comparison, letter case ignored), or -1.
qint64 firstRowWith(vtr::db::Database &db, const QString &table, const QString &column, const QString &key)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE ") + column
                                      + QStringLiteral("=? ORDER BY rowid;"),
                                  {key});
    return id.isNull() ? -1 : id.toLongLong();
}

} // namespace

QString ImportText(const QString &cell, int width, const QString &column)
{
    if (cell.size() > width)
        throw AppError(vtr::err::ValueTooLong, Source,
                       QStringLiteral("%1 ist länger als %2 Zeichen: \"%3\"").arg(column).arg(width).arg(cell));
    return cell;
}

qint64 FindArticleRow(vtr::db::Database &db, const QString &nummer)
{
    return firstRowWith(db, QStringLiteral("Artikel"), QStringLiteral("Nummer"), nummer);
}

qint64 FindSupplierLink(vtr::db::Database &db, const QString &nummer, int supplierId)
{
    // "+ 0" keeps the supplier's column out of the index choice.
    const QVariant id = db.scalar(QStringLiteral("SELECT rowid FROM ArtikelLieferanten WHERE ArtikelNummer=? "
                                                 "AND LieferantID + 0 = ? ORDER BY rowid;"),
                                  {nummer, supplierId});
    return id.isNull() ? -1 : id.toLongLong();
}

ArticleCells articleCellsOf(const QStringList &row)
{
    return [row](ArticleField field) { return row.value(int(field)); };
}

void ImportArticleRow(vtr::db::Database &db, const ArticleCells &cells, const ArticleImportSwitches &s)
{
    using F = ArticleField;
    const QString nummer = cells(F::Nummer);
    requireKey(nummer);

    // The cells a write needs are converted before it; a cell the write
    // leaves alone is not read (an update without its switch needs no
    // stock column).
    const double rate = number(cells(F::SteuerSatz));
    const double menge = number(cells(F::Menge));
    const double ek = price(cells(F::EKPreis), s.ekNetto, rate);
    const QString name = columnText(cells(F::Name), 100, "Name");
    const QString langText = cells(F::LangText);
    const QString gruppe = columnText(cells(F::WarenGruppe), 50, "WarenGruppe");
    const QString einheit = columnText(cells(F::Einheit), 20, "Einheit");
    const QString zusatz1 = columnText(cells(F::Zusatz1), 20, "Zusatz1");
    const QString zusatz2 = columnText(cells(F::Zusatz2), 20, "Zusatz2");
    const auto vkPrice = [&](F field) { return price(cells(field), s.vkNetto, rate); };

    const qint64 row = FindArticleRow(db, nummer);
    if (row < 0) {
        bool flags[] = {s.aktiv, s.lagerAktiv, s.rabatt, s.preisAngabe, s.volumenAngabe, s.snAngabe};
        // The free field of a new article, only without a supplier.
        QString freiFeld;
        if (s.fromOwnFormat) {
            const F flagFields[] = {F::Aktiv, F::LagerAktiv, F::Rabatt, F::PreisAngabe, F::VolumenAngabe, F::SNAngabe};
            for (int i = 0; i < 6; ++i)
                flags[i] = number(cells(flagFields[i])) != 0.0;
            if (s.supplierId == 0)
                freiFeld = columnText(cells(F::FreiFeld), 50, "FreiFeld");
        } else if (s.supplierId == 0) {
            freiFeld = columnText(cells(F::BestellNummer), 50, "FreiFeld");
        }
        db.execute(QStringLiteral(
                       "INSERT INTO Artikel (Nummer, Name, LangText, WarenGruppe, Menge, Einheit, SteuerSatz, "
                       "EKPreis, VKPreis, VKPreis2, VKPreis3, SollBestand, IstBestand, Aktiv, LagerAktiv, Rabatt, "
                       "PreisAngabe, VolumenAngabe, SNAngabe, FreiFeld, Zusatz1, Zusatz2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                   {nummer, name, langText, gruppe, menge, einheit, rate, ek, vkPrice(F::VKPreis),
                    vkPrice(F::VKPreis2), vkPrice(F::VKPreis3), number(cells(F::SollBestand)),
                    number(cells(F::IstBestand)), flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                    freiFeld, zusatz1, zusatz2},
                   vtr::db::ExecuteMode::FailOnError);
    } else {
        QString sql = QStringLiteral("UPDATE Artikel SET Nummer=?, Name=?, LangText=?, WarenGruppe=?, Menge=?, "
                                     "Einheit=?, SteuerSatz=?, EKPreis=?");
        QVariantList params{nummer, name, langText, gruppe, menge, einheit, rate, ek};
        const auto set = [&](bool on, const char *column, const std::function<double()> &value) {
            if (!on)
                return;
            sql += QStringLiteral(", ") + QLatin1String(column) + QStringLiteral("=?");
            params << value();
        };
        set(s.vkUpdate, "VKPreis", [&] { return vkPrice(F::VKPreis); });
        set(s.vk2Update, "VKPreis2", [&] { return vkPrice(F::VKPreis2); });
        set(s.vk3Update, "VKPreis3", [&] { return vkPrice(F::VKPreis3); });
        set(s.sollBestandUpdate, "SollBestand", [&] { return number(cells(F::SollBestand)); });
        set(s.istBestandUpdate, "IstBestand", [&] { return number(cells(F::IstBestand)); });
        sql += QStringLiteral(", Zusatz1=?, Zusatz2=? WHERE rowid=?;");
        params << zusatz1 << zusatz2 << row;
        db.execute(sql, params, vtr::db::ExecuteMode::FailOnError);
    }

    if (s.supplierId <= 0)
        return;
    if (importFaults().beforeLink)
        importFaults().beforeLink();
    const QString bestellNummer = columnText(cells(F::BestellNummer), 50, "BestellNummer");
    const qint64 link = FindSupplierLink(db, nummer, s.supplierId);
    if (link < 0)
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                  "VALUES (?, ?, ?, ?);"),
                   {nummer, s.supplierId, bestellNummer, ek}, vtr::db::ExecuteMode::FailOnError);
    else
        db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET BestellNummer=?, EKPreis=? WHERE rowid=?;"),
                   {bestellNummer, ek, link}, vtr::db::ExecuteMode::FailOnError);
}

void ImportBuschRow(vtr::db::Database &db, const QStringList &c, const BuschImportSwitches &s)
{
    const QString nummer = c.value(1);
    requireKey(nummer);
    const double rate = number(c.value(6));
    const double menge = number(c.value(4));
    const double ek = price(c.value(7), s.ekNetto, rate);
    const double vk = price(c.value(8), s.vkNetto, rate);
    const QString name = columnText(c.value(2), 100, "Name");
    const QString gruppe = columnText(c.value(3), 50, "WarenGruppe");
    const QString einheit = columnText(c.value(5), 20, "Einheit");
    const QString bestellNummer = columnText(c.value(0), 50, s.supplierId == 0 ? "FreiFeld" : "BestellNummer");
    const qint64 row = FindArticleRow(db, nummer);
    if (row < 0) {
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, WarenGruppe, Menge, Einheit, SteuerSatz, "
                                  "EKPreis, VKPreis, VKPreis2, VKPreis3, Rabatt, LangText, SollBestand, IstBestand, "
                                  "Aktiv, LagerAktiv, PreisAngabe, VolumenAngabe, SNAngabe, Zusatz1, Zusatz2, FreiFeld) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, 0, True, True, False, False, False, "
                                  "'', '', ?);"),
                   {nummer, name, gruppe, menge, einheit, rate, ek, vk, vk, vk,
                    c.value(9) == QStringLiteral("Ja"), s.supplierId == 0 ? bestellNummer : QString()},
                   vtr::db::ExecuteMode::FailOnError);
    } else {
        QString sql = QStringLiteral("UPDATE Artikel SET Nummer=?, Name=?, WarenGruppe=?, Menge=?, Einheit=?, "
                                     "SteuerSatz=?, EKPreis=?");
        QVariantList params{nummer, name, gruppe, menge, einheit, rate, ek};
        for (const auto &[on, column] : {std::pair{s.vkUpdate, "VKPreis"}, std::pair{s.vk2Update, "VKPreis2"},
                                         std::pair{s.vk3Update, "VKPreis3"}}) {
            if (!on)
                continue;
            sql += QStringLiteral(", ") + QLatin1String(column) + QStringLiteral("=?");
            params << vk;
        }
        sql += QStringLiteral(" WHERE rowid=?;");
        params << row;
        db.execute(sql, params, vtr::db::ExecuteMode::FailOnError);
    }
    if (s.supplierId <= 0)
        return;
    const qint64 link = FindSupplierLink(db, nummer, s.supplierId);
    if (link < 0)
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                  "VALUES (?, ?, ?, ?);"),
                   {nummer, s.supplierId, bestellNummer, ek}, vtr::db::ExecuteMode::FailOnError);
    else
        db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET BestellNummer=?, EKPreis=? WHERE rowid=?;"),
                   {bestellNummer, ek, link}, vtr::db::ExecuteMode::FailOnError);
}

void ImportCustomerRow(vtr::db::Database &db, const QStringList &row)
{
    const QString nummer = row.value(0);
    requireKey(nummer);
    const QVariantList values{
        nummer,
        columnText(row.value(1), 30, "Anrede"),
        columnText(row.value(2), 50, "Name_1"),
        columnText(row.value(3), 50, "Name_2"),
        columnText(row.value(4), 100, "Strasse"),
        columnText(row.value(5), 5, "PLZ"),
        columnText(row.value(6), 100, "Ort"),
        columnText(row.value(7), 20, "Telefon"),
        columnText(row.value(8), 20, "Telefax"),
        columnText(row.value(9), 20, "Mobil"),
        columnText(row.value(10), 255, "EMail"),
        wholeNumber(row.value(11), 0, 100, QStringLiteral("Der Rabatt")),
        row.value(12), // LangText
        columnText(row.value(13), 100, "FreiFeld"),
        columnText(row.value(14), 100, "Land"),
        // The group as the customer dialog and the export show it, 1 to 3,
        // stored as 0 to 2; a field that is no number is the first group.
        std::max(0, wholeNumber(row.value(15), 1, 3, QStringLiteral("Die Preisgruppe"), 1) - 1),
    };
    const qint64 found = firstRowWith(db, QStringLiteral("Kunden"), QStringLiteral("KundenNummer"), nummer);
    if (found < 0) {
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                                  "Telefon, Telefax, Mobil, EMail, Rabatt, LangText, FreiFeld, Land, PreisGruppe) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                   values, vtr::db::ExecuteMode::FailOnError);
    } else {
        QVariantList params = values;
        params << found;
        db.execute(QStringLiteral("UPDATE Kunden SET KundenNummer=?, Anrede=?, Name_1=?, Name_2=?, Strasse=?, PLZ=?, "
                                  "Ort=?, Telefon=?, Telefax=?, Mobil=?, EMail=?, Rabatt=?, LangText=?, FreiFeld=?, "
                                  "Land=?, PreisGruppe=? WHERE rowid=?;"),
                   params, vtr::db::ExecuteMode::FailOnError);
    }
}

RowOutcome ImportSupplierRow(vtr::db::Database &db, const QStringList &row)
{
    const QString nummer = row.value(0);
    requireKey(nummer);
    if (firstRowWith(db, QStringLiteral("Lieferanten"), QStringLiteral("KundenNummer"), nummer) >= 0)
        return RowOutcome::Skipped;
    static const int widths[] = {30, 30, 50, 50, 100, 5, 100, 20, 20, 255, 255};
    static const char *const columns[] = {"KundenNummer", "Anrede", "Name_1",  "Name_2", "Strasse", "PLZ",
                                          "Ort",          "Telefon", "Telefax", "EMail",  "Internet"};
    QVariantList values;
    for (int i = 0; i < 11; ++i)
        values << columnText(row.value(i), widths[i], columns[i]);
    db.execute(QStringLiteral("INSERT INTO Lieferanten (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                              "Telefon, Telefax, EMail, Internet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
               values, vtr::db::ExecuteMode::FailOnError);
    return RowOutcome::Written;
}

QString ImportClosingText(int rows, int failed)
{
    return QStringLiteral("Der Assistent hat den Vorgang erfolreich abgeschlossen.\r\n\r\nEs wurden insgesamt ")
        + QString::number(rows) + QStringLiteral(" Datensätze importiert, davon waren ") + QString::number(failed)
        + QStringLiteral(" fehlerhaft.");
}

QString ImportFailureText(const AppError &e)
{
    return QStringLiteral("Beim Importieren Ihrer Daten ist ein Fehler aufgetreten. \r\n\r\nFehlercode:\r\n")
        + QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

ImportFaults &importFaults()
{
    static ImportFaults faults;
    return faults;
}

ImportRunResult RunImport(vtr::db::Database &db, int total, const std::function<RowOutcome(int index)> &writeRow,
                          const ImportRunHooks &hooks)
{
    ImportRunResult result;
    vtr::db::Transaction run(db);
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1;
    for (int i = 0; i < total; ++i) {
        result.rows = i + 1;
        if (hooks.progress && (shown < 0 || i + 1 == total || clock.elapsed() - shown >= 50)) {
            hooks.progress(i + 1, total);
            shown = clock.elapsed();
        }
        try {
            vtr::db::Transaction rowScope(db);
            writeRow(i);
            rowScope.commit();
        } catch (const AppError &e) {
            ++result.failed;
            if (hooks.failed)
                hooks.failed(i, e);
        }
        if (importFaults().afterRow)
            importFaults().afterRow(i);
    }
    if (hooks.beforeCommit)
        hooks.beforeCommit();
    run.commit();
    return result;
}

} // namespace vtr::transfer

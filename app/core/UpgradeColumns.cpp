// The upgrade's column steps: the columns it adds to existing tables (with
// the value the rows already there get) and the columns it widens or
// retypes.
#include "app/core/UpgradeSteps.h"

#include "app/core/NewDatabase.h"
#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace vtr::core::upgrade {

using vtr::db::Database;
using vtr::db::ExecuteMode;
using vtr::db::Field;
using vtr::db::FieldType;
using vtr::db::TableDef;

namespace {

enum class Rule {
    Width30,  // a Text column of exactly 30 characters becomes Text 100
    Currency, // a Currency column becomes Double
};

struct Conversion {
    const char *row;
    int step;
    const char *table;
    const char *column;
    Rule rule;
    const char *temporary;
};

const Conversion kConversions[] = {
    {"C1", 28, "Artikel", "Name", Rule::Width30, "Name_tmp"},
    {"C2", 29, "Bestellung", "ArtikelName", Rule::Width30, "Name_tmp"},
    {"C3", 30, "RechnungsDetail", "ArtikelName", Rule::Width30, "Name_tmp"},
    {"C4", 31, "TMPOrder", "ArtikelName", Rule::Width30, "Name_tmp"},
    {"C5", 38, "RechnungsDetail", "VKPreis_Netto", Rule::Currency, "VK_tmp"},
    {"C6", 39, "LieferungDetail", "VKPreis_Netto", Rule::Currency, "VK_tmp"},
    {"C7", 40, "AngebotsDetail", "VKPreis_Netto", Rule::Currency, "VK_tmp"},
    {"C8", 60, "KundenKontoOrder", "ArtikelNummer", Rule::Width30, "Nummer_tmp"},
};

// How the rows that exist when a column is added get their value.
enum class Fill {
    None,           // nothing (a Yes/No column holds False)
    EmptyText,      // the empty text
    Zero,           // the number 0
    True,           // Yes
    False,          // No
    Copy,           // the value of `source` in the same row
    PurchasePrices, // RechnungsDetail.EKPreis from the articles
    GoodsGroups,    // RechnungsDetail.WarenGruppe from the articles
};

struct AddedColumn {
    int step;
    const char *table;
    const char *column;
    ColumnType type;
    int size; // Text only
    DefaultKind defaultKind;
    Fill fill;
    const char *source = nullptr; // Fill::Copy
};

using T = ColumnType;
using D = DefaultKind;

// The 52 added columns in run order. A Text default "Deutschland" is given
// as DefaultKind::Text (see defaultTextOf).
const AddedColumn kAdded[] = {
    {1, "Artikel", "SNAngabe", T::Boolean, 0, D::None, Fill::None},
    {3, "ArtikelSerienNummern", "EKDatum", T::Text, 30, D::EmptyText, Fill::EmptyText},
    {4, "Bestellung", "SNNummer", T::Text, 50, D::None, Fill::EmptyText},
    {5, "RechnungsDetail", "SNNummer", T::Text, 50, D::None, Fill::EmptyText},
    {6, "RechnungsDetail", "EKPreis", T::Currency, 0, D::Zero, Fill::PurchasePrices},
    {9, "Bestellung", "WarenGruppe", T::Text, 50, D::EmptyText, Fill::EmptyText},
    {10, "RechnungsDetail", "WarenGruppe", T::Text, 50, D::EmptyText, Fill::GoodsGroups},
    {13, "Bestellung", "LangText", T::Memo, 0, D::EmptyText, Fill::EmptyText},
    {14, "RechnungsDetail", "LangText", T::Memo, 0, D::EmptyText, Fill::EmptyText},
    {22, "Kunden", "FreiFeld", T::Text, 100, D::None, Fill::EmptyText},
    {23, "Kunden", "Land", T::Text, 100, D::Text, Fill::EmptyText},
    {24, "Kunden", "EKPreis", T::Boolean, 0, D::Zero, Fill::Zero},
    {25, "Rechnung", "KartenTyp", T::Text, 100, D::None, Fill::EmptyText},
    {26, "Lieferanten", "Land", T::Text, 100, D::Text, Fill::EmptyText},
    {26, "Lieferanten", "Bank", T::Text, 100, D::EmptyText, Fill::EmptyText},
    {26, "Lieferanten", "BLZ", T::Text, 20, D::EmptyText, Fill::EmptyText},
    {26, "Lieferanten", "Konto", T::Text, 20, D::EmptyText, Fill::EmptyText},
    {27, "RechnungsDetail", "BestellNummer", T::Text, 50, D::EmptyText, Fill::EmptyText},
    {35, "Artikel", "Zusatz1", T::Text, 20, D::None, Fill::EmptyText},
    {35, "Bestellung", "Zusatz1", T::Text, 20, D::None, Fill::EmptyText},
    {35, "TMPOrder", "Zusatz1", T::Text, 20, D::None, Fill::EmptyText},
    {35, "AngebotsDetail", "Zusatz1", T::Text, 20, D::None, Fill::EmptyText},
    {35, "RechnungsDetail", "Zusatz1", T::Text, 20, D::None, Fill::EmptyText},
    {36, "Artikel", "Zusatz2", T::Text, 20, D::None, Fill::EmptyText},
    {36, "Bestellung", "Zusatz2", T::Text, 20, D::None, Fill::EmptyText},
    {36, "TMPOrder", "Zusatz2", T::Text, 20, D::None, Fill::EmptyText},
    {36, "AngebotsDetail", "Zusatz2", T::Text, 20, D::None, Fill::EmptyText},
    {36, "RechnungsDetail", "Zusatz2", T::Text, 20, D::None, Fill::EmptyText},
    {41, "Lieferung", "InRechnung", T::Boolean, 0, D::Zero, Fill::False},
    {42, "Rechnung", "Zusatz", T::Memo, 0, D::EmptyText, Fill::EmptyText},
    {43, "Artikel", "VKPreis2", T::Currency, 0, D::Zero, Fill::Copy, "VKPreis"},
    {44, "Artikel", "VKPreis3", T::Currency, 0, D::Zero, Fill::Copy, "VKPreis"},
    {45, "Kunden", "PreisGruppe", T::Integer, 0, D::Zero, Fill::Zero},
    {46, "TMPOrder", "LangText", T::Memo, 0, D::EmptyText, Fill::EmptyText},
    {50, "Rechnung", "AbschlussID", T::Long, 0, D::Zero, Fill::Zero},
    {52, "Bestellung", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {53, "KundenKontoOrder", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {54, "TMPOrder", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {55, "LieferungDetail", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {56, "AngebotsDetail", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {57, "RechnungsDetail", "PreisInfo", T::Text, 50, D::None, Fill::EmptyText},
    {58, "AngebotsDetail", "BestellNummer", T::Text, 50, D::EmptyText, Fill::EmptyText},
    {59, "LieferungDetail", "BestellNummer", T::Text, 50, D::EmptyText, Fill::EmptyText},
    {61, "RechnungsDetail", "VKPreisOrg", T::Currency, 0, D::Zero, Fill::Copy, "VKPreis_Brutto"},
    {62, "Rechnung", "UpdateKassenBuch", T::Boolean, 0, D::Zero, Fill::True},
    // The sold receipt a return receipt takes goods back from (0: none known).
    {63, "Rechnung", "RueckgabeVonID", T::Long, 0, D::Zero, Fill::Zero},
    // The delivery note an order position came from (0: none), kept by the
    // open order, the parked order and the customer account alike.
    {67, "Bestellung", "LieferungID", T::Long, 0, D::Zero, Fill::Zero},
    {67, "TMPOrder", "LieferungID", T::Long, 0, D::Zero, Fill::Zero},
    {67, "KundenKontoOrder", "LieferungID", T::Long, 0, D::Zero, Fill::Zero},
    // The price per unit a volume-priced line was charged at (0: not known,
    // told from the line's amounts as before).
    {67, "Bestellung", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
    {67, "TMPOrder", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
    {67, "KundenKontoOrder", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
    {67, "RechnungsDetail", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
    {67, "AngebotsDetail", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
    {67, "LieferungDetail", "VKPreisEinheit", T::Currency, 0, D::Zero, Fill::Zero},
};
static_assert(std::size(kAdded) == 55);

ColumnSpec specOf(const AddedColumn &a)
{
    ColumnSpec s;
    s.name = QString::fromLatin1(a.column);
    s.type = a.type;
    s.size = a.size;
    s.defaultKind = a.defaultKind;
    if (a.defaultKind == D::Text)
        s.defaultText = QStringLiteral("Deutschland"); // the only text default among them
    s.origin = Origin::Added;
    s.step = a.step;
    return s;
}

// Table and column names below come from the tables of this file, never
// from input; values are bound.
void execute(Database &db, const QString &sql, const QVariantList &params = {})
{
    db.execute(sql, params, ExecuteMode::FailOnError);
}

// Purchase prices of invoice lines: each article's price into the lines of
// its number; lines of numbers without an article keep no value. One pass
// over the lines with the same result as writing the articles' prices one
// article after the other: where two articles share a number (as the text
// columns compare), the last one read wins.
void fillPurchasePrices(Database &db)
{
    execute(db, QStringLiteral("UPDATE RechnungsDetail SET EKPreis = (SELECT a.EKPreis FROM Artikel AS a "
                               "WHERE a.rowid = (SELECT MAX(b.rowid) FROM Artikel AS b "
                               "WHERE b.Nummer = RechnungsDetail.ArtikelNummer));"));
}

// Goods groups of invoice lines, by the rules the till books such
// positions with: the article's group where the article exists, "Diverses"
// for free amounts, "Zeitungen / Zeitschriften" for press items, and
// "Standardgruppe" for everything else.
//
// The rules walk the distinct article numbers in their order; at each number
// the lines of that number get its first article's group, "400-Diverses"
// gets "Diverses" first, and a press number ("414", "419") without article
// gives every line named "Zeitschrift", of any number, the press group. The
// result is reached with few statements:
// - one pass gives every line its article's group or "Standardgruppe";
// - "400-Diverses" runs its statements where the walk reaches it;
// - the press rule runs where the walk reaches a press number without
//   article (not again while only press numbers came between: it would
//   write the same lines);
// - a number after the last run of the press rule gives back its article's
//   group to its lines named "Zeitschrift" (the only lines of it that can
//   differ from the first pass); numbers between two runs need nothing, as
//   the later run writes those lines again.
void fillGoodsGroups(Database &db)
{
    const QString articleGroup = QStringLiteral(
        "(SELECT Nz(a.WarenGruppe, '') FROM Artikel AS a WHERE a.rowid = (SELECT MIN(b.rowid) FROM Artikel AS b "
        "WHERE b.Nummer = RechnungsDetail.ArtikelNummer))");
    execute(db, QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe = Nz(%1, 'Standardgruppe');").arg(articleGroup));
    QVariantList numbers;
    {
        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT ArtikelNummer FROM RechnungsDetail GROUP BY ArtikelNummer "
                           "ORDER BY ArtikelNummer;"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            numbers << rs.value(0);
    }
    auto firstArticle = [&](const QString &number) {
        return db.openRecordset(QStringLiteral("SELECT Nummer, WarenGruppe FROM Artikel WHERE Nummer = ?;"),
                                vtr::db::RecordsetType::Snapshot, {number});
    };
    bool pressRuleRan = false;
    bool writtenSincePressRule = false; // lines named "Zeitschrift" may have another group now
    QVariantList afterPressRule;       // numbers the walk reached after the press rule last ran
    for (const QVariant &n : numbers) {
        if (n.isNull())
            continue; // no number: no article, no rule; the line keeps "Standardgruppe"
        const QString number = n.toString();
        const QString prefix = number.trimmed().left(3);
        if (number == QLatin1String("400-Diverses")) {
            execute(db, QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe = 'Diverses' "
                                       "WHERE ArtikelNummer = '400-Diverses';"));
            vtr::db::Recordset article = firstArticle(number);
            if (!article.eof())
                execute(db, QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe = ? WHERE ArtikelNummer = ?;"),
                        {article.text(QStringLiteral("WarenGruppe")), article.value(QStringLiteral("Nummer"))});
            writtenSincePressRule = true;
            continue;
        }
        if (prefix == QLatin1String("414") || prefix == QLatin1String("419")) {
            if (firstArticle(number).eof()) {
                if (!pressRuleRan || writtenSincePressRule)
                    execute(db, QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe = 'Zeitungen / Zeitschriften' "
                                               "WHERE ArtikelName = 'Zeitschrift';"));
                pressRuleRan = true;
                writtenSincePressRule = false;
                afterPressRule.clear();
                continue;
            }
        }
        writtenSincePressRule = true; // its article's group, if it has an article
        if (pressRuleRan)
            afterPressRule << number;
    }
    // Numbers are compared as the column compares them, without letter case.
    constexpr int chunk = 400;
    for (qsizetype i = 0; i < afterPressRule.size(); i += chunk) {
        const QVariantList part = afterPressRule.mid(i, chunk);
        QStringList marks(part.size(), QStringLiteral("?"));
        execute(db,
                QStringLiteral("UPDATE RechnungsDetail SET WarenGruppe = %1 WHERE ArtikelName = 'Zeitschrift' "
                               "AND ArtikelNummer IN (%2) AND EXISTS (SELECT 1 FROM Artikel AS b "
                               "WHERE b.Nummer = RechnungsDetail.ArtikelNummer);")
                    .arg(articleGroup, marks.join(QStringLiteral(", "))),
                part);
    }
}

void fill(Database &db, const AddedColumn &a)
{
    const QString table = QString::fromLatin1(a.table), column = QString::fromLatin1(a.column);
    const QString set = QStringLiteral("UPDATE %1 SET %2 = ").arg(table, column);
    switch (a.fill) {
    case Fill::None: return;
    case Fill::EmptyText: execute(db, set + QStringLiteral("'';")); return;
    case Fill::Zero: execute(db, set + QStringLiteral("0;")); return;
    case Fill::True: execute(db, set + QStringLiteral("?;"), {true}); return;
    case Fill::False: execute(db, set + QStringLiteral("?;"), {false}); return;
    case Fill::Copy: execute(db, set + QString::fromLatin1(a.source) + QLatin1Char(';')); return;
    case Fill::PurchasePrices: fillPurchasePrices(db); return;
    case Fill::GoodsGroups: fillGoodsGroups(db); return;
    }
}

// A conversion of the table follows later in the run: it rebuilds the
// table, writing every row anew.
bool rebuiltLater(const AddedColumn &a)
{
    return std::any_of(std::begin(kConversions), std::end(kConversions), [&](const Conversion &c) {
        return c.step > a.step && qstrcmp(c.table, a.table) == 0;
    });
}

// The empty text for the rows already there without an UPDATE of each row:
// the column is added with it as the engine's default until the
// conversion's rebuild (or `settleAddedColumns`) writes it into the rows and
// gives the column its own definition.
bool filledByRebuild(const AddedColumn &a)
{
    return a.fill == Fill::EmptyText && rebuiltLater(a);
}

void addColumns(StepContext &ctx, int step)
{
    for (const AddedColumn &a : kAdded) {
        if (a.step != step)
            continue;
        TableDef table = ctx.db.tableDef(QString::fromLatin1(a.table)); // 3265: the step fails
        if (table.hasField(QString::fromLatin1(a.column)))               // in any letter case
            continue;
        const Field field = fieldFor(specOf(a), ctx.today);
        if (filledByRebuild(a)) {
            table.appendFilledField(field, QString(QLatin1String("")));
            continue;
        }
        // Every fill but none sets every row, so the rows may take the
        // default meanwhile: the column is then added without a rebuild.
        // A fill of 0 or No is that default: the rows hold it already.
        table.appendField(field, a.fill == Fill::None ? TableDef::ExistingRows::Null : TableDef::ExistingRows::Default);
        if (a.defaultKind == D::Zero && (a.fill == Fill::Zero || a.fill == Fill::False))
            continue;
        fill(ctx.db, a);
    }
}

// ------------------------------------------------------------ conversions

// The column gets its new definition under its own name and in its place,
// every value copied unchanged, in one rebuild of the table: the same
// result as building it under the temporary name, copying, deleting the old
// column and renaming, without copying the table four times. A leftover
// temporary column still blocks the conversion, as its append would fail.
void convert(StepContext &ctx, const Conversion &c)
{
    Database &db = ctx.db;
    TableDef table = db.tableDef(QString::fromLatin1(c.table));
    const Field column = table.field(QString::fromLatin1(c.column));
    const bool due = c.rule == Rule::Currency ? column.type() == FieldType::Currency
                                              : column.type() == FieldType::Text && column.size() == 30;
    if (!due)
        return;
    const QString temporary = QString::fromLatin1(c.temporary);
    if (table.hasField(temporary))
        throw AppError(vtr::db::dberr::FieldExists, QStringLiteral("Upgrade"),
                       QStringLiteral("Field '%1' already exists in '%2'.").arg(temporary, table.name()));
    Field x = TableDef::createField(column.name());
    if (c.rule == Rule::Currency) {
        x.setType(FieldType::Double);
        x.setDefaultValue(0);
    } else {
        x.setType(FieldType::Text);
        x.setSize(100);
        x.setAllowZeroLength(true);
        x.setDefaultValue(QString(QLatin1String(""))); // to the engine: no default
    }
    QList<Field> fields = table.fields();
    fields[column.ordinalPosition()] = x;
    table.changeFields(fields, table.fieldNames());
}

} // namespace

void settleAddedColumns(Database &db)
{
    QStringList done;
    for (const AddedColumn &a : kAdded) {
        const QString name = QString::fromLatin1(a.table);
        if (!filledByRebuild(a) || done.contains(name) || !db.hasTable(name))
            continue;
        done << name;
        db.tableDef(name).settleDefaults();
    }
}

std::vector<Step> addColumnSteps()
{
    std::vector<Step> steps;
    for (const AddedColumn &a : kAdded) {
        if (!steps.empty() && steps.back().number == a.step) {
            steps.back().title += QStringLiteral(", %1.%2").arg(QString::fromLatin1(a.table), QString::fromLatin1(a.column));
            continue;
        }
        const int step = a.step;
        steps.push_back({step,
                         QStringLiteral("Spalte %1.%2 ergänzen").arg(QString::fromLatin1(a.table), QString::fromLatin1(a.column)),
                         [step](StepContext &ctx) { addColumns(ctx, step); }});
    }
    return steps;
}

std::vector<Step> conversionSteps()
{
    std::vector<Step> steps;
    for (const Conversion &c : kConversions)
        steps.push_back({c.step,
                         QStringLiteral("Spalte %1.%2 umwandeln (%3)")
                             .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column), QString::fromLatin1(c.row)),
                         [&c](StepContext &ctx) { convert(ctx, c); }});
    return steps;
}

} // namespace vtr::core::upgrade

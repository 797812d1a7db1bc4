// The upgrade's table steps: tables that older databases lack are created
// empty from their creation list, the shared customer-account orders can be
// dropped and rebuilt by a setting, the article's one supplier moves into
// the article-supplier table, and the list of imported delivery-note files
// moves from its file into its table.
#include "app/core/UpgradeSteps.h"

#include "app/core/NewDatabase.h"
#include "app/core/Schema.h"
#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/Codec.h"

#include <QDateTime>
#include <QFile>

namespace vtr::core::upgrade {

using vtr::db::Database;

namespace {

struct CreatedTable {
    int step;
    const char *table;
};

const CreatedTable kCreated[] = {
    {2, "ArtikelSerienNummern"}, {7, "Lieferanten"},     {8, "ArtikelLieferanten"}, {11, "TMPOrder"},
    {12, "KassenBestand"},       {15, "Angebote"},       {16, "AngebotsDetail"},    {17, "Lieferung"},
    {18, "LieferungDetail"},     {19, "Gutscheine"},     {20, "VerbundArtikel"},    {21, "AktionsPreise"},
    {47, "KundenKontoOrder"},    {48, "KundenKFZInfo"},  {49, "KassenAbschluss"},   {51, "Stornos"},
    {64, "LieferDateien"},
    {65, "TerminalTrace"},
    {66, "Rueckgaben"},
};
static_assert(std::size(kCreated) == 19);

const QString kDeleteKundenKonto = QStringLiteral("DeleteKundenKonto");

// Creates the table from its creation list; the fields come from the
// layout data in their order, each with its definition at creation.
void create(StepContext &ctx, const QString &name)
{
    const std::vector<ColumnSpec> list = creationList(name);
    if (list.empty())
        throw AppError(vtr::err::UnknownField, QStringLiteral("Upgrade"),
                       QStringLiteral("No creation list for table '%1'.").arg(name));
    TableSpec table;
    table.name = name;
    table.columns = list;
    createTable(ctx.db, table, ctx.today);
}

// `KundenKontoOrder` exists: the setting `DeleteKundenKonto` "1" drops it
// with its rows and builds it anew. The key is set to "0" and read back
// first, so a settings file that cannot be written never drops the shared
// account orders again at every run; a failed rebuild puts the "1" back.
void kundenKontoGuard(StepContext &ctx, const QString &name)
{
    const QString value = ctx.readSetting(kDeleteKundenKonto);
    if (value.isEmpty()) {
        ctx.writeSetting(kDeleteKundenKonto, QStringLiteral("0"));
        return;
    }
    if (value != QLatin1String("1"))
        return;
    ctx.writeSetting(kDeleteKundenKonto, QStringLiteral("0"));
    if (ctx.readSetting(kDeleteKundenKonto) != QLatin1String("0"))
        throw AppError(vtr::err::PermissionDenied, QStringLiteral("Upgrade"),
                       QStringLiteral("The setting %1 in '%2' cannot be written; %3 is kept.")
                           .arg(kDeleteKundenKonto, ctx.in.settingsFile, name));
    ctx.afterRollback = [&ctx] { ctx.writeSetting(kDeleteKundenKonto, QStringLiteral("1")); };
    ctx.db.deleteTableDef(name);
    create(ctx, name);
}

// The returns made before the table existed: the lines of every return
// receipt that names its sale (`Rechnung.RueckgabeVonID`), count and
// quantity with their sign turned back. Returns without payout left no
// trace then and cannot be recovered.
void fillRueckgaben(StepContext &ctx)
{
    ctx.db.execute(
        QStringLiteral("INSERT INTO Rueckgaben (RechnungID, RueckgabeID, Maschine, Datum, Zeit, PersonalNummer, "
                       "ArtikelNummer, SNNummer, VKPreis_Brutto, Menge, Buchungs_Menge) "
                       "SELECT Rechnung.RueckgabeVonID, Rechnung.RechnungID, RechnungsDetail.Maschine, "
                       "RechnungsDetail.Datum, RechnungsDetail.Zeit, RechnungsDetail.PersonalNummer, "
                       "RechnungsDetail.ArtikelNummer, Nz(RechnungsDetail.SNNummer, ''), "
                       "RechnungsDetail.VKPreis_Brutto, -RechnungsDetail.Menge, -RechnungsDetail.Buchungs_Menge "
                       "FROM Rechnung INNER JOIN RechnungsDetail ON Rechnung.RechnungID = RechnungsDetail.RechnungID "
                       "WHERE Rechnung.ZahlArt = ? AND Rechnung.RueckgabeVonID > 0"),
        {QString::fromLatin1(ZahlArtRueckgabe)}, vtr::db::ExecuteMode::FailOnError);
}

void createStep(StepContext &ctx, const CreatedTable &t)
{
    const QString name = QString::fromLatin1(t.table);
    if (ctx.db.hasTable(name)) { // in any letter case, as the engine sees it
        if (t.step == 47)
            kundenKontoGuard(ctx, ctx.db.tableDef(name).name());
        return;
    }
    create(ctx, name);
    if (t.step == 8)
        moveArtikelLieferanten(ctx);
    if (t.step == 64)
        moveLieferDateienListe(ctx);
    if (t.step == 66)
        fillRueckgaben(ctx);
}

} // namespace

void moveLieferDateienListe(StepContext &ctx)
{
    // The list earlier releases kept in the data folder: one line per import,
    // "yyyy-MM-dd HH:mm:ss|<SHA-256>|<file name>". It stays where it is; the
    // table is what counts from now on.
    QFile file(ctx.in.dataFolder + QStringLiteral("Lieferdateien.dat"));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Upgrade"),
                       QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + file.fileName());
    for (const QString &line : vtr::text::splitLines(vtr::text::decode(file.readAll()))) {
        // The name comes last, so a "|" in it does no harm.
        const qsizetype a = line.indexOf(QLatin1Char('|'));
        const qsizetype b = a < 0 ? -1 : line.indexOf(QLatin1Char('|'), a + 1);
        const QDateTime when = QDateTime::fromString(line.left(a), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (b < 0 || !when.isValid())
            continue;
        ctx.db.executeBatched(QStringLiteral("INSERT INTO LieferDateien (Eingelesen, Pruefsumme, DateiName) VALUES (?, ?, ?)"),
                              {when, line.mid(a + 1, b - a - 1), line.mid(b + 1)});
    }
    ctx.db.flushRows();
}

void moveArtikelLieferanten(StepContext &ctx)
{
    Database &db = ctx.db;
    const vtr::db::TableDef artikel = db.tableDef(QStringLiteral("Artikel"));
    const bool hasId = artikel.hasField(QStringLiteral("LieferantID"));
    const bool hasOrderNumber = artikel.hasField(QStringLiteral("BestellNummer"));
    if (!hasId && !hasOrderNumber)
        return; // the article table already has the current layout
    if (!hasId || !hasOrderNumber)
        throw AppError(vtr::err::UnknownField, QStringLiteral("Upgrade"),
                       QStringLiteral("Artikel has only one of LieferantID and BestellNummer; the suppliers "
                                      "are not moved."));

    // Every row is copied before a column of the article changes; an article
    // whose values do not fit is left out and named in the log. All rows in
    // one statement where every one fits, else one by one.
    bool copied = false;
    try {
        vtr::db::Transaction all(db);
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, EKPreis, BestellNummer) "
                                  "SELECT Nummer, LieferantID, EKPreis, BestellNummer FROM Artikel WHERE LieferantID>0;"),
                   vtr::db::ExecuteMode::FailOnError);
        all.commit();
        copied = true;
    } catch (const AppError &) {
        // some article does not fit: the rows are copied one by one below
    }
    vtr::db::Recordset source;
    if (!copied)
        source = db.openRecordset(
            QStringLiteral("SELECT Nummer, LieferantID, EKPreis, BestellNummer FROM Artikel WHERE LieferantID>0;"),
            vtr::db::RecordsetType::Snapshot);
    for (; !copied && !source.eof(); source.moveNext()) {
        const QVariant number = source.value(QStringLiteral("Nummer"));
        try {
            vtr::db::Transaction row(db);
            db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, EKPreis, "
                                      "BestellNummer) VALUES (?, ?, ?, ?);"),
                       {number, source.value(QStringLiteral("LieferantID")), source.value(QStringLiteral("EKPreis")),
                        source.value(QStringLiteral("BestellNummer"))},
                       vtr::db::ExecuteMode::FailOnError);
            row.commit();
        } catch (const AppError &e) {
            ctx.note(e.number(), QStringLiteral("Artikel \"%1\": Lieferant nicht übernommen (%2)")
                                     .arg(number.isNull() ? QStringLiteral("(ohne Nummer)") : number.toString(),
                                          e.description()));
        }
    }
    if (!copied)
        source.close();

    // Both column changes in one rebuild of the article table; a column
    // `FreiFeld` that already exists fails the step (3191).
    vtr::db::TableDef table = db.tableDef(QStringLiteral("Artikel"));
    QList<vtr::db::Field> fields;
    QStringList from;
    for (vtr::db::Field f : table.fields()) {
        if (f.name().compare(QLatin1String("LieferantID"), Qt::CaseInsensitive) == 0)
            continue;
        from << f.name();
        if (f.name().compare(QLatin1String("BestellNummer"), Qt::CaseInsensitive) == 0)
            f.setName(QStringLiteral("FreiFeld"));
        fields << f;
    }
    table.changeFields(fields, from);
}

std::vector<Step> createTableSteps()
{
    std::vector<Step> steps;
    for (const CreatedTable &t : kCreated)
        steps.push_back({t.step, QStringLiteral("Tabelle %1 anlegen").arg(QString::fromLatin1(t.table)),
                         [&t](StepContext &ctx) { createStep(ctx, t); }});
    return steps;
}

} // namespace vtr::core::upgrade

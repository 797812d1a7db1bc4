// The driver of the schema upgrade: the 67 steps in their order, each in
// its own transaction inside one over the whole run, failures logged to
// "update.log".
#include "app/core/Upgrade.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/core/UpgradeSteps.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Transaction.h"
#include "platform/text/Codec.h"
#include "platform/ui/Messages.h"

#include <QFile>

#include <algorithm>
#include <deque>
#include <optional>

namespace vtr::core::upgrade {

namespace {
const QString kService = QStringLiteral("SERVICE");
}

QString StepContext::readSetting(const QString &key) const
{
    return in.system->ReadProfileString(kService, key, in.settingsFile).trimmed();
}

void StepContext::writeSetting(const QString &key, const QString &value) const
{
    in.system->WriteProfileString(kService, key, value, in.settingsFile);
}

std::vector<Step> allSteps()
{
    std::vector<Step> steps;
    for (auto family : {addColumnSteps, conversionSteps, createTableSteps, dataFixSteps}) {
        std::vector<Step> part = family();
        steps.insert(steps.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.number < b.number; });
    return steps;
}

namespace {

// One line of "update.log": date and time, step, the error's number and
// description. Windows-1252 with CR LF like the system's other files.
void appendLog(const QString &path, const QDateTime &when, const UpgradeFailure &f, const QString &title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // the message still names the file; nothing else can be done here
    const QString step = f.step > 0 ? QStringLiteral("Schritt %1 (%2)").arg(f.step).arg(title) : title;
    const QString line = QStringLiteral("%1  %2: Fehler %3 - %4\r\n")
                             .arg(when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), step)
                             .arg(f.number)
                             .arg(QString(f.description).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    file.write(vtr::text::encode(line));
}

} // namespace

} // namespace vtr::core::upgrade

namespace vtr::core {

using namespace upgrade;

std::vector<UpgradeStepInfo> upgradeSteps()
{
    std::vector<UpgradeStepInfo> out;
    for (const Step &s : allSteps())
        out.push_back({s.number, s.title});
    return out;
}

UpgradeResult runSchemaUpgrade(const UpgradeContext &context)
{
    UpgradeResult result;
    result.logPath = context.dataFolder + QStringLiteral("update.log");
    const QDate today = context.today.isValid() ? context.today : QDate::currentDate();
    auto now = [&] { return context.now ? context.now() : QDateTime::currentDateTime(); };
    auto record = [&](int step, const QString &title, int number, const QString &description) {
        UpgradeFailure f{step, number, description};
        appendLog(result.logPath, now(), f, title);
        result.failures.push_back(f);
    };

    vtr::db::Database db = context.db;
    // Lookup indexes first (the fills search invoice lines by article and
    // receipt number) and again at the end for the tables created on the way.
    auto indexes = [&] {
        try {
            vtr::db::Transaction tx(db);
            vtr::core::ensureLookupIndexes(db);
            tx.commit();
        } catch (const vtr::AppError &e) {
            record(0, QStringLiteral("Suchindizes"), e.number(), e.description());
        }
    };

    // Each step's context stays until the end: its settings hooks run after
    // the final commit.
    struct Ran {
        const Step &step;
        StepContext ctx;
        std::vector<UpgradeFailure> notes; // rows a finished step left out
        bool committed = false;
    };
    std::deque<Ran> ran;
    const std::vector<Step> steps = allSteps();
    // The steps rewrite the big tables again and again (each added column is
    // filled in every row): in one transaction, with its journals in memory
    // and room for the tables in the page cache, each page is journaled,
    // encrypted and written once, at the end.
    try {
        db.setBulkChanges(true);
    } catch (const vtr::AppError &) {
        // only slower
    }
    std::optional<vtr::db::Transaction> run;
    try {
        run.emplace(db);
    } catch (const vtr::AppError &e) {
        record(0, QStringLiteral("Datenbankstruktur anpassen"), e.number(), e.description());
    }
    indexes();

    for (const Step &step : steps) {
        Ran &r = ran.emplace_back(Ran{step, StepContext{context, db, today, step.number, {}, {}, {}}, {}});
        r.ctx.note = [&r](int number, const QString &description) {
            r.notes.push_back({r.step.number, number, description});
        };
        try {
            if (!context.system)
                throw vtr::AppError(vtr::err::InvalidProcedureCall, QStringLiteral("Upgrade"),
                                    QStringLiteral("No settings access."));
            vtr::db::Transaction tx(db);
            step.run(r.ctx);
            if (context.beforeCommit)
                context.beforeCommit(step.number);
            tx.commit();
            r.committed = true;
        } catch (const vtr::AppError &e) {
            record(step.number, step.title, e.number(), e.description());
        } catch (const std::exception &e) {
            record(step.number, step.title, 0, QString::fromLocal8Bit(e.what()));
        }
        if (r.committed)
            continue;
        try {
            if (r.ctx.afterRollback)
                r.ctx.afterRollback();
        } catch (const std::exception &e) {
            record(step.number, step.title, 0, QString::fromLocal8Bit(e.what()));
        }
    }

    try {
        vtr::db::Transaction tx(db);
        settleAddedColumns(db);
        tx.commit();
    } catch (const vtr::AppError &e) {
        record(0, QStringLiteral("Spaltenvorgaben setzen"), e.number(), e.description());
    }
    indexes();
    bool written = !run; // without the run's transaction each step was written by its own
    if (run) {
        try {
            run->commit();
            written = true;
        } catch (const vtr::AppError &e) {
            record(0, QStringLiteral("Datenbankstruktur speichern"), e.number(), e.description());
        }
        run.reset();
    }
    try {
        db.setBulkChanges(false);
    } catch (const vtr::AppError &) {
    }
    // Settings that live outside the database follow what became of it.
    for (Ran &r : ran) {
        if (!r.committed)
            continue;
        try {
            if (written && r.ctx.afterCommit)
                r.ctx.afterCommit();
            if (!written && r.ctx.afterRollback)
                r.ctx.afterRollback();
        } catch (const std::exception &e) {
            record(r.step.number, r.step.title, 0, QString::fromLocal8Bit(e.what()));
        }
        if (written)
            for (const UpgradeFailure &n : r.notes)
                record(n.step, r.step.title, n.number, n.description);
    }
    return result;
}

QString upgradeFailureMessage(const UpgradeResult &result)
{
    if (result.failures.empty())
        return {};
    return QStringLiteral("Die Datenbankstruktur konnte nicht vollständig angepasst werden: %1 Fehler.\r\n\r\n"
                          "Die Einzelheiten stehen in der Datei \"%2\".")
        .arg(result.failures.size())
        .arg(result.logPath);
}

} // namespace vtr::core

void UpdateDatabaseStructure()
{
    using namespace vtr::core;
    try {
        GlobalData &g = G();
        if (!g.Datenbank || !g.SystemObjekt)
            return;
        UpgradeContext context;
        context.db = *g.Datenbank;
        context.dataFolder = g.DBPfad;
        context.settingsFile = g.AppPfad + QStringLiteral("konfig.ini");
        context.system = g.SystemObjekt.get();
        const UpgradeResult result = runSchemaUpgrade(context);
        const QString message = upgradeFailureMessage(result);
        if (!message.isEmpty())
            vtr::ui::msgBox(message, vtr::ui::Buttons::OK, vtr::ui::Icon::Exclamation,
                            SystemMessageTitle);
    } catch (const std::exception &) {
        // The upgrade never stops start-up; its failures are in the log.
    }
}

/*
 * Keeps the PIN column out of reports on both kinds of database. On a file, SQLite calls a
 * callback for each column a statement reads while it is being prepared, and the callback refuses
 * that one. On a server, a generated SQL block sets up a role whose grants leave the column out,
 * so the server itself refuses. The remaining functions word the refusals and recognise statements
 * that would change the session's role or settings.
 */
#include "platform/db/ReportRights.h"

#include "platform/db/ServerSql.h"

#include <QRegularExpression>

namespace vtr::db::detail {

namespace {

// The one column no report reads, as the file and the server name it.
constexpr char kTable[] = "Personal";
constexpr char kColumn[] = "PIN";

int authorize(void *, int action, const char *table, const char *column, const char *, const char *)
{
    // SQLite passes null names for some actions, so both are tested first. The comparison ignores
    // case because a statement may spell the names in any case; a denial makes the prepare fail.
    if (action == SQLITE_READ && table && column && qstricmp(table, kTable) == 0 && qstricmp(column, kColumn) == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

} // namespace

QString unreadableColumnText()
{
    return QStringLiteral("Berichte dürfen die Spalte PIN der Tabelle Personal nicht lesen; die PINs der "
                          "Mitarbeiter liest nur die Anmeldung. Nennen Sie die Spalten ohne PIN statt *.");
}

void denyUnreadableColumns(sqlite3 *db)
{
    sqlite3_set_authorizer(db, &authorize, nullptr);
}

QString reportRightsSql()
{
    // Every right is tested before it is given, so a connection whose role
    // has all it needs writes nothing; the advisory lock keeps two PCs from
    // changing the same grants at once.
    return QStringLiteral(R"SQL(DO $vtr_report$
DECLARE
  r record;
  staff regclass := pg_catalog.to_regclass('public.%3');
BEGIN
  PERFORM pg_catalog.pg_advisory_xact_lock(7406213);
  -- Roles belong to the whole server, the lock above to one database: the
  -- login of another shop database may make the role or its membership at
  -- the same moment.
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') THEN
    BEGIN
      CREATE ROLE %1 NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;
    END;
  END IF;
  IF NOT pg_catalog.pg_has_role(current_user, '%1', 'MEMBER') THEN
    BEGIN
      EXECUTE pg_catalog.format('GRANT %1 TO %I', current_user);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;
    END;
  END IF;
  FOR r IN SELECT n.nspname FROM pg_catalog.pg_namespace n
           WHERE n.nspname IN ('public', '%2') AND NOT pg_catalog.has_schema_privilege('%1', n.oid, 'USAGE') LOOP
    EXECUTE pg_catalog.format('GRANT USAGE ON SCHEMA %I TO %1', r.nspname);
  END LOOP;
  FOR r IN SELECT c.oid::regclass AS t FROM pg_catalog.pg_class c
           JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
           WHERE n.nspname IN ('public', '%2') AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
             AND c.oid IS DISTINCT FROM staff::oid AND NOT pg_catalog.has_table_privilege('%1', c.oid, 'SELECT') LOOP
    EXECUTE pg_catalog.format('GRANT SELECT ON %s TO %1', r.t);
  END LOOP;
  IF staff IS NOT NULL THEN
    IF pg_catalog.has_table_privilege('%1', staff, 'SELECT') THEN
      EXECUTE pg_catalog.format('REVOKE SELECT ON %s FROM %1', staff);
    END IF;
    IF pg_catalog.has_column_privilege('%1', staff, '%4', 'SELECT') THEN
      EXECUTE pg_catalog.format('REVOKE SELECT (%4) ON %s FROM %1', staff);
    END IF;
    FOR r IN SELECT a.attname FROM pg_catalog.pg_attribute a
             WHERE a.attrelid = staff AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> '%4'
               AND NOT pg_catalog.has_column_privilege('%1', staff, a.attnum, 'SELECT') LOOP
      EXECUTE pg_catalog.format('GRANT SELECT (%I) ON %s TO %1', r.attname, staff);
    END LOOP;
  END IF;
END
$vtr_report$)SQL")
        .arg(QLatin1String(kReportRole), QLatin1String(kServerSchema), QString::fromLatin1(kTable).toLower(),
             QString::fromLatin1(kColumn).toLower());
}

QString reportPermissionText(const QString &message)
{
    // The server names tables in lower case, so a message containing "personal" is taken as a
    // refusal of the PIN column. Other messages keep the server's own words.
    if (message.contains(QString::fromLatin1(kTable).toLower()))
        return unreadableColumnText();
    return QStringLiteral("Keine Leseberechtigung für Berichte: ") + message;
}

QString reportRightsRefusedText(const QString &message)
{
    return QStringLiteral("Berichte lesen auf dem Datenbankserver als Rolle %1, die diese Anmeldung nicht "
                          "einrichten kann (der Verwalter des Servers legt sie an und gibt sie der Anmeldung): %2")
        .arg(QLatin1String(kReportRole), message);
}

bool changesReportSession(const QString &sql)
{
    // The word boundary keeps longer words that merely begin with SET from matching; leading
    // blanks and line breaks are skipped.
    static const QRegularExpression session(QStringLiteral("^\\s*(SET|RESET|DISCARD)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return session.match(sql).hasMatch();
}

} // namespace vtr::db::detail

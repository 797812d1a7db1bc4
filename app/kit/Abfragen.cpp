/*
 * Stores report queries as .sql files, turns a query text with placeholders into SQL plus bound
 * values, and runs the result on a connection of its own. FillPlaceholders asks for the answers,
 * then bindValues swaps each value marker for a question mark and collects the parameters in the
 * same left-to-right order. The statement goes to RunAbfrageStatement, or to LeseAbfrageErgebnis
 * when the rows are to be copied out and the recordset closed. File failures are thrown through
 * fail, whereas a name already taken is a plain false.
 */
#include "app/kit/Abfragen.h"

#include <algorithm>

#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString Source = QStringLiteral("frmBerichte");

[[noreturn]] void fail(int number, const QString &description)
{
    throw vtr::AppError(number, Source, description);
}

// A character no statement text holds, standing for a typed value until the
// values are bound.
constexpr QChar WertMarker(0xE000);

} // namespace

QStringList ListAbfrageFiles(const QString &folder)
{
    // An empty folder needs its own check because QDir takes an empty path as the current
    // directory, which exists and would be listed instead.
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        fail(76, QStringLiteral("Pfad nicht gefunden: ") + folder);
    return dir.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
}

QString ReadAbfrageFile(const QString &path)
{
    QFile file(path);
    // Tested before opening so that a missing file, or a directory of that name, gives
    // file-not-found, and 75 is left for a file that exists but cannot be opened.
    if (!QFileInfo(path).isFile())
        fail(vtr::err::FileNotFoundVb, QStringLiteral("Datei nicht gefunden: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        fail(75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + path);
    return vtr::text::decode(file.readAll());
}

void WriteAbfrageFile(const QString &path, const QString &text)
{
    if (!vtr::text::replaceFile(path, vtr::text::encode(text + QStringLiteral("\r\n"))))
        fail(75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + path);
}

bool CreateNeueAbfrage(const QString &folder)
{
    // The folder is joined by plain concatenation, so it must end with a separator: "C:/Daten"
    // would give "C:/DatenNeue Abfrage.sql".
    const QString path = folder + QString::fromUtf8(NeueAbfrageName);
    if (QFileInfo::exists(path))
        return false;
    WriteAbfrageFile(path, QString::fromLatin1(NeueAbfrageText));
    return true;
}

QString AbfrageFileName(const QString &label)
{
    // The comparison minds letter case: "Umsatz" becomes "Umsatz.sql" and "Umsatz.SQL" becomes
    // "Umsatz.SQL.sql".
    return label.right(4) == QLatin1String(".sql") ? label : label + QStringLiteral(".sql");
}

bool RenameAbfrageFile(const QString &folder, const QString &oldName, const QString &newName)
{
    // A name is a file of the data folder, never a path to elsewhere.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\'))
        || newName == QLatin1String(".") || newName == QLatin1String(".."))
        fail(52, QStringLiteral("Dateiname oder -nummer falsch: ") + newName);
    const QString target = folder + newName;
    // Checked before the source, so a taken name gives false even when the old file is gone.
    // QFile::rename does not overwrite either, so a file that appears after this check ends in
    // error 75.
    if (QFileInfo::exists(target))
        return false;
    const QString source = folder + oldName;
    if (!QFileInfo(source).isFile())
        fail(vtr::err::FileNotFoundVb, QStringLiteral("Datei nicht gefunden: ") + source);
    if (!QFile::rename(source, target))
        fail(75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + target);
    return true;
}

QVariant WertParameter(const QString &wert)
{
    // A value the user put in quotes means the text between them.
    if (wert.size() >= 2) {
        // The same quote must open and close the value; a lone quote is too short and stays text.
        // Doubled quotes inside become one, so 'O''Brien' is bound as O'Brien, and '12' as text,
        // not as a number.
        const QChar q = wert.front();
        if ((q == QLatin1Char('\'') || q == QLatin1Char('"')) && wert.back() == q) {
            QString inner = wert.mid(1, wert.size() - 2);
            inner.replace(QString(2, q), QString(q));
            return inner;
        }
    }
    // A plain number, as SQL writes it ("12", "-3", "2.5") or as a German
    // user types it ("2,5").
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    // Up to 18 digits fit a 64-bit integer; a longer run fails the first pattern, meets this one
    // and is bound as a double. "2,5" becomes 2.5, but "1.234,5" has two separators, matches
    // neither pattern and stays text.
    static const QRegularExpression real(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    if (whole.match(wert).hasMatch())
        return wert.toLongLong();
    if (real.match(wert).hasMatch())
        return QString(wert).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return wert;
}

namespace {

// Replaces every marker by a bound parameter, in text order (which is the
// order the values were asked in).
AbfrageStatement bindValues(const QString &text, const QStringList &values)
{
    // Copies the text character by character and looks ahead at each opening quote to learn
    // whether the literal holds a marker; only such a literal is taken apart. With M for the
    // marker, 'M' becomes (?) and 'xMM' becomes ('x' & ? & ?).
    AbfrageStatement out;
    qsizetype next = 0;
    QChar quote; // the open literal's quote, null outside a literal
    QString literal; // the current literal's text since its start or last marker
    bool pieces = false; // the current literal has been split already
    auto closePiece = [&](bool last) {
        // Writes the piece of the literal collected so far.
        if (!literal.isEmpty() || (!pieces && last)) {
            if (pieces)
                out.sql += QStringLiteral(" & ");
            out.sql += quote + literal + quote;
            pieces = true;
        }
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quote.isNull()) {
            if (c == WertMarker) {
                out.sql += QLatin1Char('?');
                // Outside quotes the type follows the typed text, so 12 is bound as a number;
                // inside a literal the raw string is bound instead.
                out.params << WertParameter(values.value(next++));
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                literal.clear();
                pieces = false;
                // The literal is written when it closes: split or whole.
                qsizetype j = i + 1;
                bool split = false;
                for (; j < text.size(); ++j) {
                    if (text.at(j) == quote) {
                        if (j + 1 < text.size() && text.at(j + 1) == quote) {
                            ++j;
                            continue;
                        }
                        break;
                    }
                    if (text.at(j) == WertMarker)
                        split = true;
                }
                // If the text ends before a closing quote, j stands at the end and mid takes what
                // is there, so a literal without markers is copied unchanged either way.
                if (!split) {
                    out.sql += text.mid(i, j - i + 1);
                    i = j;
                    quote = QChar();
                } else {
                    out.sql += QLatin1Char('(');
                }
            } else {
                out.sql += c;
            }
            continue;
        }
        // Inside a literal that holds markers.
        if (c == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                literal += c;
                literal += c;
                ++i;
                continue;
            }
            closePiece(true);
            out.sql += QLatin1Char(')');
            quote = QChar();
        } else if (c == WertMarker) {
            closePiece(false);
            if (pieces)
                out.sql += QStringLiteral(" & ");
            out.sql += QLatin1Char('?');
            pieces = true;
            out.params << QVariant(values.value(next++));
        } else {
            literal += c;
        }
    }
    if (!quote.isNull()) {
        // An unterminated literal: left unterminated, so the database
        // reports it as the author wrote it.
        if (pieces)
            out.sql += QStringLiteral(" & ");
        out.sql += quote + literal;
    }
    return out;
}

} // namespace

std::optional<AbfrageStatement> FillPlaceholders(const QString &text, const AskPlaceholder &ask)
{
    QString sql = text;
    const QString datum = QString::fromLatin1(PlaceholderDatum);
    const QString between = QString::fromLatin1(PlaceholderBetween);
    const QString wert = QString::fromLatin1(PlaceholderWert);

    qsizetype at;
    while ((at = sql.indexOf(datum)) >= 0) {
        const auto r = ask(1);
        if (!r)
            return std::nullopt;
        sql.replace(at, datum.size(), r->DatumVon);
    }
    while ((at = sql.indexOf(between)) >= 0) {
        const auto r = ask(2);
        if (!r)
            return std::nullopt;
        sql.replace(at, between.size(), QStringLiteral("BETWEEN ") + r->DatumVon + QStringLiteral(" AND ") + r->DatumBis);
    }
    QStringList values;
    while ((at = sql.indexOf(wert)) >= 0) {
        const auto r = ask(0);
        if (!r)
            return std::nullopt;
        // The answer goes into the list and only the marker into the text, so a typed "#DLG_Wert#"
        // is never found and asked again.
        values << r->Wert;
        sql.replace(at, wert.size(), QString(WertMarker));
    }
    if (values.isEmpty())
        return AbfrageStatement{sql, {}};
    return bindValues(sql, values);
}

vtr::db::Recordset RunAbfrageStatement(const vtr::db::Database &db, const AbfrageStatement &statement, int timeoutMs)
{
    vtr::db::Database own = db.openQueryConnection(timeoutMs);
    vtr::db::Transaction readOnly(own, vtr::db::Transaction::Snapshot);
    vtr::db::Recordset rs = own.openRecordset(statement.sql, vtr::db::RecordsetType::Snapshot, statement.params);
    readOnly.commit();
    return rs;
}

AbfrageErgebnis LeseAbfrageErgebnis(const vtr::db::Database &db, const AbfrageStatement &statement, int timeoutMs)
{
    vtr::db::Recordset rs = RunAbfrageStatement(db, statement, timeoutMs);
    AbfrageErgebnis ergebnis{rs.fieldNames(), {}};
    const int fields = rs.fieldCount();
    // A negative count is raised to 0, because cast to size_t it would ask for an enormous
    // reservation. The loop goes by eof alone, so the count is only a hint.
    ergebnis.Zeilen.reserve(std::size_t(std::max(0, rs.recordCount())));
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList &row = ergebnis.Zeilen.emplace_back();
        row.reserve(fields);
        for (int f = 0; f < fields; ++f)
            row << rs.value(f);
    }
    rs.close();
    return ergebnis;
}

QString AbfrageFehlerText(int number, const QString &description, int timeoutMs)
{
    switch (number) {
    case vtr::db::dberr::QueryTimeout:
        // Dividing by 1000.0 keeps fractions: 2500 ms is 2.5 seconds, where whole-number division
        // would give 2.
        return QStringLiteral("Die Abfrage wurde nach %1 Sekunden abgebrochen.")
            .arg(vtr::text::vbFormat(QVariant(timeoutMs / 1000.0)));
    case vtr::db::dberr::ObjectReadOnly: return QStringLiteral("Abfragen dürfen die Datenbank nicht ändern.");
    default: return description;
    }
}

bool IstAuswahlAbfrage(const QString &text)
{
    // A shorter text is compared whole, so an empty one fails without a check of its own; a
    // leading blank gives " SELEC" and fails too.
    return text.left(6).toUpper() == QLatin1String("SELECT");
}

/*
 * Writes delimited lines into a replacement file that takes effect at commit(). Header and records
 * are built from a column list as lists of field texts, so the caller passes the same list to both
 * to keep names and values in step. Both go through writeLine, which quotes and joins the fields,
 * and every line ends in write, the one place that adds the line end, encodes and checks for a
 * failed write.
 */
#include "app/kit/ExportWriter.h"

#include "platform/base/AppError.h"
#include "platform/db/Recordset.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

namespace vtr::transfer {

namespace {

const QString Source = QStringLiteral("ExportFile");

} // namespace

// The value a"b becomes "a""b", and an empty value becomes "".
QString quotedCsvField(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString exportFieldText(const QVariant &value, ExportKind kind)
{
    switch (kind) {
    case ExportKind::Empty:
        return QString();
    case ExportKind::YesNo:
        return !value.isNull() && value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    // A missing group counts as the stored 0 and is written as 1; a stored 2 becomes 3.
    case ExportKind::Group:
        return QString::number((value.isNull() ? 0 : value.toInt()) + 1);
    case ExportKind::Value:
        break;
    }
    if (value.isNull())
        return QString();
    // Text leaves here as it is stored; vbFormat is for the other types.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return vtr::text::vbFormat(value);
}

ExportWriter::ExportWriter(const QString &path) : m_file(path), m_path(path)
{
    if (!m_file.open())
        throw AppError(75, Source, QStringLiteral("Pfad-/Dateizugriffsfehler: %1").arg(path));
}

void ExportWriter::writeLine(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(';');
        line += quotedCsvField(fields[i]);
    }
    write(line);
}

void ExportWriter::writeBareLine(const QString &text) { write(text); }

void ExportWriter::write(const QString &line)
{
    const QByteArray bytes = vtr::text::encode(line + QStringLiteral("\r\n"));
    // Compares encoded bytes, not characters. A failed write returns -1, so this test catches it
    // as well as a short one.
    if (m_file.device().write(bytes) != bytes.size())
        throw AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(m_path));
}

void ExportWriter::writeHeader(const std::vector<ExportColumn> &columns)
{
    QStringList names;
    for (const ExportColumn &column : columns)
        names << column.header;
    writeLine(names);
}

void ExportWriter::writeRecord(const vtr::db::Recordset &rs, const std::vector<ExportColumn> &columns)
{
    QStringList fields;
    // The source of an Empty column is never looked up, so it need not name a column of the table.
    for (const ExportColumn &column : columns)
        fields << exportFieldText(column.kind == ExportKind::Empty ? QVariant() : rs.value(column.source),
                                  column.kind);
    writeLine(fields);
}

void ExportWriter::commit()
{
    if (!m_file.commit())
        throw AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(m_path));
}

} // namespace vtr::transfer

/*
 * Writes the lines of a delivery note as records below a marker line, and parses such bytes back
 * into field texts. The reader checks the marker first, then walks the decoded text once with a
 * single index, gathering characters into a field, fields into a record and records into the
 * result. It neither checks the number of fields beyond the minimum of two nor converts numbers;
 * LieferDateiZahl does the conversion for one field at a time.
 */
#include "app/articles/LieferDatei.h"

#include "app/kit/ExportWriter.h"
#include "platform/db/Recordset.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

namespace {

// The order is the column order of the file. Records are read back by position, without names, so
// reordering changes what each position means.
const char *const Felder[] = {"ArtikelNummer", "ArtikelName", "LangText", "WarenGruppe", "Zusatz1",  "Zusatz2",
                              "Buchungs_Menge", "Menge",      "Einheit",  "SteuerSatz",  "EKPreis", "VKPreis_Brutto"};

} // namespace

void WriteLieferDatei(vtr::db::Database &db, qint32 LieferungID, const QString &path)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM LieferungDetail WHERE LieferungID = ?"),
                                             vtr::db::RecordsetType::Snapshot, {LieferungID});
    vtr::transfer::ExportWriter file(path);
    file.writeBareLine(QString::fromLatin1(LieferDateiKennung));
    for (; !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (const char *feld : Felder)
            fields << vtr::transfer::exportFieldText(rs.value(QString::fromLatin1(feld)),
                                                     vtr::transfer::ExportKind::Value);
        file.writeLine(fields);
    }
    rs.close();
    file.commit();
}

std::optional<std::vector<QStringList>> ReadLieferDatei(const QByteArray &bytes, bool *cutShort)
{
    if (cutShort)
        *cutShort = false;
    const QString text = vtr::text::decode(bytes);
    qsizetype i = text.indexOf(QLatin1Char('\n'));
    QString marker = text.left(i < 0 ? text.size() : i);
    if (marker.endsWith(QLatin1Char('\r')))
        marker.chop(1);
    if (marker.remove(QLatin1Char('"')) != QLatin1String(LieferDateiKennung))
        return std::nullopt;

    std::vector<QStringList> records;
    // A file holding just the marker is valid and gives an empty list, unlike the nullopt of a
    // wrong marker.
    if (i < 0)
        return records;
    ++i;
    const qsizetype n = text.size();
    // The end of the text counts as a line end too; a CR without a following LF does not and stays
    // data.
    const auto lineEnd = [&](qsizetype at) {
        return at >= n || text[at] == u'\n' || (text[at] == u'\r' && at + 1 < n && text[at + 1] == u'\n');
    };
    QStringList record;
    QString field;
    const auto endRecord = [&] {
        record << field;
        field.clear();
        // An empty line arrives here as one empty field and is dropped by this test.
        if (record.size() >= 2)
            records.push_back(record);
        record.clear();
    };
    while (i < n) {
        // One field: quoted or plain, up to ";" or the end of the record.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    // A quote closes the field only before a semicolon, a line end or the end of
                    // the text. In "5" Rohr"; the quote after 5 is followed by a blank and stays
                    // data, so the value is 5" Rohr.
                    if (i + 1 >= n || text[i + 1] == u';' || lineEnd(i + 1))
                        break; // the closing quote
                    field += u'"'; // a stray quote of an unescaped value
                    ++i;
                    continue;
                }
                field += text[i++];
            }
            // Finding the closing quote leaves the index on it, below n, so reaching n means there
            // was none.
            if (i >= n && cutShort)
                *cutShort = true; // the file ends inside the quotes
            ++i; // past the closing quote
        }
        // Takes the whole of a plain field; after a closing quote it stops at once.
        while (i < n && text[i] != u';' && !lineEnd(i))
            field += text[i++];
        if (i < n && text[i] == u';') {
            record << field;
            field.clear();
            ++i;
            continue;
        }
        endRecord();
        if (i < n)
            i += text[i] == u'\r' ? 2 : 1;
    }
    return records;
}

std::optional<double> LieferDateiZahl(const QString &field)
{
    // Tested before parsing, so 2.99 and 1e3 give no value whatever the parser would accept, while
    // 2,99 is passed on to it.
    if (field.contains(QLatin1Char('.')) || field.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    return vtr::text::parseGermanNumber(field.trimmed());
}

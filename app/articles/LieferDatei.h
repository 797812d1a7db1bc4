#pragma once
// The delivery-note exchange file, both sides: the delivery-note list
// writes a note's lines, goods receipt reads them back.
//
// Windows-1252, CR LF after every line, no byte-order mark. Line 1 is the
// marker "CSV_LIEF_40" without quotes; then one line per line of the note,
// 12 fields in double quotes joined by ";": ArtikelNummer, ArtikelName,
// LangText, WarenGruppe, Zusatz1, Zusatz2, Buchungs_Menge, Menge, Einheit,
// SteuerSatz, EKPreis, VKPreis_Brutto. Numbers in their shortest German
// text (decimal comma, no grouping: 0,5 / 19 / 2,99). A double quote inside
// a value is written doubled; ";" and line breaks inside the quotes are
// data, so every value reads back as it was written.
#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline constexpr const char *LieferDateiKennung = "CSV_LIEF_40";

// Writes the lines of note `LieferungID` to `path`. The file appears in one
// rename when it is complete; on a failure (AppError) an older file of
// that name stays as it was.
void WriteLieferDatei(vtr::db::Database &db, qint32 LieferungID, const QString &path);

// The records of a file's bytes, each the list of its field texts; no value
// when the marker line is not "CSV_LIEF_40" (after its quotes are removed;
// letter case and blanks count). Records of fewer than two fields (empty
// lines) are left out. A quote inside a field that does not end it, as
// files written before quotes were doubled hold them, is a plain character.
// `cutShort`, where given, tells whether the file ends inside a quoted
// field (a file cut off in its last value).
std::optional<std::vector<QStringList>> ReadLieferDatei(const QByteArray &bytes, bool *cutShort = nullptr);

// A number field read by the German rules the writer uses; no value when it
// is none (a decimal point is no decimal sign here, and an exponent is none
// of the writer's).
std::optional<double> LieferDateiZahl(const QString &field);

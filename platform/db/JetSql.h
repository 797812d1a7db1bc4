#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>

namespace vtr::db {

// The Jet SQL dialect, translated by a tokenizer into the engine's SQL.
// String literals ('...' and "...") and [bracketed names] pass untouched;
// outside them:
// - #mm/dd/yyyy# and #mm/dd/yyyy hh:nn:ss# become the stored date texts;
// - True/False become -1/0; '&' concatenates (Null counts as "");
// - DISTINCTROW, TOP n, Mod are rewritten; LIKE takes '*', '?', '#',
//   '[...]' and '[!...]' and ignores letter case;
// - the functions CLng, CInt, CDbl, CStr, CCur, IsNumeric, Len, Val, Mid,
//   Left, Right, Trim, LTrim, RTrim, UCase, LCase, InStr, IIf, Nz, Format,
//   Now, Date, Time, Year, Month, Day, Abs, Int, Round are registered on
//   every connection.
// Throws AppError 3075 on an unterminated literal or bracket.
QString translateJetSql(const QString &jetSql);

// The text order of every text column: case-insensitive, German (umlauts
// sort with their base letter, after it on a tie; "ß" as "ss").
// Negative, 0, positive like strcmp.
int compareGerman(QStringView a, QStringView b);

// Jet LIKE: '*' any run, '?' one character, '#' one digit, [abc], [a-z],
// [!abc]; case-insensitive.
bool jetLike(QStringView value, QStringView pattern);

// The clock behind Now(), Date(), Time() and the "Date()"/"Time()"
// defaults; tests set their own (an empty function restores the system's).
void setClock(std::function<QDateTime()> clock);
QDateTime currentDateTime();
// Whether a test set its own clock.
bool clockIsSet();

} // namespace vtr::db

#pragma once
#include "platform/base/Currency.h"
#include <QDate>
#include <QString>
#include <optional>

class QWidget;

// Small operations that windows of every area share. None of them shows a
// message or touches the database; each returns a neutral result when it
// cannot do its work.

// Expands the first "DateAdd[n]" (any letter case) to `Datum` plus n days as
// a short date, everywhere it occurs with the same n. A text without it, or
// whose n is no number, comes back unchanged; a day count beyond the 16-bit
// range or a date outside the calendar gives no result.
std::optional<QString> ExpandDateAdd(const QString &Text, const QDate &Datum);

// Expands the placeholders of layout and closing texts: the first
// "DateAdd[n]" (any letter case) becomes `Datum` plus n days as a short date,
// everywhere it occurs with the same n; "[SUMME]" (exactly so) becomes
// `Summe` as "###0.00", a blank and `waehrungsSymbol`. When the expansion
// fails (a day count beyond the 16-bit range, a date outside the calendar)
// the text comes back as it was given, so that a layout's closing text
// never vanishes.
QString ReplacePlaceholders(const QString &Text, const QDate &Datum, vtr::Currency Summe,
                            const QString &waehrungsSymbol);
// The same with the running program's currency symbol (`WaehrungsSymbol`).
QString ReplacePlaceholders(const QString &Text, const QDate &Datum, vtr::Currency Summe);

// The device the till writes the drawer code to: 1..9 "COMn:9600,n,8,1",
// 10 "lpt1:", 11 "lpt2:", anything else the empty text.
QString GetPortString(int Port);

// The record key behind a list item's key ("ID25", "ID_7", "LIEF3"): the
// number after the first `PrefixLength` characters; 0 when there is none.
int GetKeyID(const QString &Key, int PrefixLength);

// The text after the first `PrefixLength` characters of a key; the empty
// text when there is nothing after them.
QString GetKeyText(const QString &Key, int PrefixLength);

// Selects the whole content of a text field or editable combo box, so that
// the next key typed replaces it. Other widgets are left alone. On a field
// made by SelectAllOnFocus the next click keeps that selection too.
void SelectAllText(QWidget *Control);
// The field (a text field or an editable list) selects its whole content (as
// SelectAllText) the moment it gets the focus, however it comes (a click,
// Tab, the program, its window coming to the front), so that a key typed at
// once replaces it; the click that gave the focus keeps the selection
// instead of placing the caret (the next click places it).
void SelectAllOnFocus(QWidget *field);

// `text` without leading and trailing blanks, as VB's Trim: spaces only;
// tabs and line ends stay.
QString TrimBlanks(const QString &text);

// The program's caption outside till-only mode, which the till, the closings
// browser and the goods purchase show: "VTRNTLRA Kassensystem".
QString KasseAppTitle();

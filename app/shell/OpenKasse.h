#pragma once
#include "platform/base/Currency.h"

#include <QString>
#include <optional>

class QWidget;
namespace vtr::db { class Database; }

// Who asks to open the till. From the main window the logged-in user's
// lock is tested first; the login has just refused locked accounts.
enum class OpenKasseCaller { Login, Main };

// Opens the till for the logged-in user: makes them the till's cashier in
// SitzungRecord, establishes the float (with AbfrageKassenBestand on: from
// this till's KassenBestand row, else through the float dialog, owned by
// `owner`, and a new row), and shows the till window. From the main window
// a till already open with another cashier only comes to the front; it
// keeps the person at it. Handles its own failures.
void OpenKasse(QWidget *owner, OpenKasseCaller caller);

// The cashier part of SitzungRecord from BenutzerRecord; Status becomes 0.
void CopyBenutzerToSitzung();

// This till's float as its KassenBestand row holds it; none without a row.
std::optional<vtr::Currency> ReadKassenBestand(vtr::db::Database &db, const QString &maschine);
// Adds this till's KassenBestand row.
void WriteKassenBestand(vtr::db::Database &db, const QString &maschine, vtr::Currency bestand);

#pragma once
// The receipt history: its lists of receipts and lines, and deleting a
// receipt from it. A receipt that a till
// closing has taken in (`Abschluss` set, or an `AbschlussID`) is never
// deleted: the closing's report, settled or not, must keep adding up to its
// receipts. Receipts not yet in a closing are deleted with their lines.
#include "app/core/RechnungRows.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QtGlobal>
#include <optional>
#include <vector>

// "Dieser Beleg gehört zu einem Kassenabschluss und kann nicht gelöscht werden."
extern const char *const BelegImAbschlussText;

// Whether receipt `id` belongs to a till closing (false when there is no
// such receipt).
bool BelegImKassenAbschluss(vtr::db::Database &db, qint32 id);

// Deletes the lines and the head of receipt `id` in one transaction, but
// only while no till closing has taken it in: a closing that stamped it
// meanwhile (another till, since the question was asked) keeps it, and the
// result is false with nothing deleted. A receipt that no longer exists
// deletes nothing and gives true.
bool LoescheOffenenBeleg(vtr::db::Database &db, qint32 id);

// The receipts of day `tag` (all of them without one), newest number
// first: number, date, time, customer, payment type and total.
std::vector<RechnungRow> LeseBelege(vtr::db::Database &db, std::optional<QDate> tag);
// The lines of receipt `id` in the order they were booked: article number
// and name, count, quantity, unit and gross unit price.
std::vector<RechnungsDetailRow> LeseBelegLinien(vtr::db::Database &db, qint32 id);

#pragma once
// Voiding positions of this till's open order. A voided position leaves
// table Bestellung and leaves one row in table Stornos (which article, how
// many, at which till, by which cashier); the till closing later stamps
// these rows with its closing number. A position that sold a voucher
// ("401-Gutschein", voucher number in SNNummer) takes its voucher with it.
//
// Each void runs in one transaction: the voucher, the Stornos row and the
// position go together or not at all.

class InputLineTill;
class OrderTill;
class QString;
struct OpenOrderRow;
struct SitzungRecordType;

namespace vtr::db {
class Database;
}
namespace vtr::serial {
class CommControl;
}

// The void key: voids the selected position (`line`'s current position,
// the stored row of the highlighted line) and rebuilds the order list. Does
// nothing while the list is empty; an unexpected error shows the common
// error box and leaves the order as it was.
void StornoSelectedPosition(OrderTill &till, InputLineTill &line);

// The close query of the till window, before the window closes: offers to
// void the open order (No keeps the till open: false), then offers to
// delete this till's parked order. True lets the window close.
bool QueryCloseKasse(OrderTill &till);

// The last steps of a close that goes through, after the display's idle
// text: the till's serial port `com` is closed, and in till-only mode the
// login window shows again.
void FinishCloseKasse(vtr::serial::CommControl &com);

// Adds the Stornos row of one order position for the cashier in `sitzung`.
void WriteStornoRow(vtr::db::Database &db, const OpenOrderRow &position, const SitzungRecordType &sitzung);

// Deletes the voucher sold by a "401-Gutschein" position; true when a
// voucher row went.
bool DeleteGutscheinOfPosition(vtr::db::Database &db, const QString &snNummer);

#pragma once
// Goods receipt's import of a delivery-note exchange file: every line adds
// its quantity to the stock of its article, and an article not yet in the
// table is created from the line. A file is booked whole or not at all, and
// the database remembers the files imported in the same transaction, so the
// same delivery note is not booked twice by mistake, and a file counts as
// imported exactly when its stock is booked.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QWidget;
namespace vtr::db { class Database; }

// A delivery-note file that cannot be booked: `meldung` says why, naming the
// position of the line ("Diese Lieferdatei kann nicht eingelesen werden: ...").
class LieferDateiAbgelehnt : public std::runtime_error {
public:
    explicit LieferDateiAbgelehnt(const QString &grund);
    QString meldung;
};

// The largest quantity of a line, in either direction: a scanned barcode in
// the quantity is no delivery.
inline constexpr double LieferMengeGrenze = 1e9;

// Books the records of a delivery-note file (as ReadLieferDatei gives them)
// in one transaction. A known article (by field 1) gets field 7 added to
// IstBestand; an unknown one becomes a new row from fields 1 to 12 (active,
// discountable, stock kept, target stock 0, the other flags off, FreiFeld
// empty, VKPreis2 and VKPreis3 0), so a later line of the same file adds to
// it. Throws LieferDateiAbgelehnt, with nothing of the file written, for a
// line with a control character, with other than twelve fields, without an
// article number, with a quantity that is no number (an exponent, a point)
// or reaches LieferMengeGrenze, or, for a new article, with another number
// field that is none.
void BucheLieferDatei(vtr::db::Database &db, const std::vector<QStringList> &records);

// The imports of delivery-note files: table `LieferDateien`, one row per
// import with its time (`Eingelesen`), the SHA-256 of the file's content
// (`Pruefsumme`) and the file's name without its folder (`DateiName`).
// When a file of that name and content was first imported; none when never.
std::optional<QDateTime> LieferDateiEingelesen(vtr::db::Database &db, const QString &name, const QByteArray &content);
// Adds the row of one import; written in the booking's transaction.
void VermerkeLieferDatei(vtr::db::Database &db, const QString &name, const QByteArray &content, const QDateTime &when);

// The button "Aus CSV einlesen" of goods receipt: the open dialog, the
// marker check, the question for a file imported before (default No), the
// booking with its record in one transaction, and its messages; the
// hourglass while it reads and writes.
void LieferDateiEinlesen(QWidget *owner);

// Test seam: runs inside the booking's transaction, after the file's lines
// and its record were written and before the commit.
std::function<void()> &lieferDateiVorCommit();

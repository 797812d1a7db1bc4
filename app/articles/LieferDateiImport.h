#pragma once
// Goods receipt's import of a delivery-note exchange file: every line adds
// its quantity to the stock of its article, and an article not yet in the
// table is created from the line. A file is booked whole or not at all, and
// the data folder remembers the files imported, so the same delivery note is
// not booked twice by mistake.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;
namespace vtr::db { class Database; }

// Books the records of a delivery-note file (as ReadLieferDatei gives them)
// in one transaction. A known article (by field 1) gets field 7 added to
// IstBestand; an unknown one becomes a new row from fields 1 to 12 (active,
// discountable, stock kept, target stock 0, the other flags off, FreiFeld
// empty, VKPreis2 and VKPreis3 0), so a later line of the same file adds to
// it. A line lacking a needed field (a known article needs fields 1 and 7, a
// new one all twelve) or with a blank article number throws AppError 9, a
// number field that is no number AppError 13 (both with `source` and the
// line's position); nothing of the file is then written.
void BucheLieferDatei(vtr::db::Database &db, const std::vector<QStringList> &records, const QString &source);

// The list of imported delivery-note files: "Lieferdateien.dat" in the data
// folder, one line per import, "yyyy-MM-dd HH:mm:ss|<SHA-256 of the
// content>|<file name>", Windows-1252, CR LF.
QString LieferImportListe();

// When a file of that name (without its folder) and that content was first
// imported; none when never (also when the list does not exist). Throws
// AppError 75 when the list exists but cannot be read.
std::optional<QDateTime> LieferDateiEingelesen(const QString &listPath, const QString &name,
                                               const QByteArray &content);

// Adds the line of one import to the list, under its lock (other PCs add
// theirs in turn), and returns the line; StreicheLieferDatei takes exactly
// that line out again. Both throw AppError 75 (or 70) when the list cannot
// be written; the list then stays as it was.
QByteArray VermerkeLieferDatei(const QString &listPath, const QString &name, const QByteArray &content,
                               const QDateTime &when);
void StreicheLieferDatei(const QString &listPath, const QByteArray &line);

// The button "Aus CSV einlesen" of goods receipt: the open dialog, the
// marker check, the question for a file imported before (default No), the
// booking and its messages; the hourglass while it reads and writes.
void LieferDateiEinlesen(QWidget *owner);

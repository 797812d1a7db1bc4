#pragma once
#include <QString>
#include <QStringList>

class frmArtikel;
class QImage;
namespace vtr::db {
class Database;
}

// Deleting articles and whole goods groups, and the article pictures.
//
// Each deletion runs in one transaction: the article rows, their serial
// numbers, the links that start at them, their promotional prices and
// supplier rows go, and the quick keys that sold them are emptied in place
// (the slots stay). A failure leaves every row as it was. Picture files are
// removed by the window only after the commit, so a failed deletion never
// costs a picture. Links of other articles that point to a deleted article
// stay.

// One article by its number.
void DeleteArtikelRows(vtr::db::Database &db, const QString &nummer);
// Every article of a goods group; returns the numbers deleted, in the order read.
QStringList DeleteWarenGruppeRows(vtr::db::Database &db, const QString &gruppe);
// Every article; also empties the quick-key page names. Picture files stay.
void DeleteAllArtikelRows(vtr::db::Database &db);

// Removes the picture file of each number, where there is one.
void DeleteArtikelBildFiles(const QStringList &nummern);

// Stores a picture as the article's bitmap: written beside the old file and
// renamed over it, so a failed write keeps the old picture. False when the
// file could not be written.
bool StoreArtikelBild(const QImage &picture, const QString &nummer);

// The window's operations on the selected row or node, started by their tools.
void DeleteArtikel(frmArtikel &w);
void DeleteWarenGruppe(frmArtikel &w);
void DeleteAllArtikel(frmArtikel &w);
void InsertArtikelBild(frmArtikel &w);
void DeleteArtikelBild(frmArtikel &w);

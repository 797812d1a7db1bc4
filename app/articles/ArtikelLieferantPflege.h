#pragma once

class frmArtikel;
namespace vtr::db {
class Database;
}

// Suppliers in the article window: create and change a supplier through the
// supplier dialog, delete one with its order data, and start the press
// sales report of the selected supplier.

// The supplier's order data (its ArtikelLieferanten rows), then the supplier,
// in one transaction; the articles stay.
void DeleteLieferantRows(vtr::db::Database &db, int lieferantID);

void EditLieferant(frmArtikel &w, bool IsNew);
void DeleteLieferant(frmArtikel &w);
void ShowVMPMeldung(frmArtikel &w);

#pragma once

class frmArtikel;

// The two printed lists of the article window, on its own print surface:
// the article list of the selected tree node, and the sales report of the
// selected supplier over a date range asked first. Both read only; nothing
// to print, the print dialog cancelled or the date range cancelled prints
// nothing. An error after the document was started drops the document.
void PrintArtikelListe(frmArtikel &w);
void PrintVerkaufsbericht(frmArtikel &w);

#pragma once
#include "platform/base/Currency.h"

#include <QString>

class frmArtikel;

// The article window's label print container: the rows of
// `lvwPrintContainer` (count, article texts, the three sale prices, label
// number, long text), kept between runs in "ArtikelPrintContainer.dat" in
// the program folder and printed as article labels ("Warenetikett.lbl" in
// the data folder) through the program's label engine.

// Appends one row. Without `UseEtikettNumber` the row draws the next label
// number from the shared counter ("service.ini" in the data folder, section
// "SERVICE", key "LastEtikettNumber") and writes it back, both under the
// settings file's lock, so two PCs never draw the same number (AppError,
// and no row, when the counter cannot be had); with it the row
// takes `EtikettNumber` (1 when that is not numeric) and the counter is left
// alone. Every caller (the window's tools, the container file, the goods
// receipt) goes through here.
void InsertArtikelToPrintContainer(frmArtikel &w, int Anzahl, const QString &Nummer, const QString &WarenGruppe,
                                   const QString &Name, const QString &Zusatz1, const QString &Zusatz2,
                                   const QString &FreiFeld, const QString &Einheit, vtr::Currency VKPreis,
                                   vtr::Currency VKPreis2, vtr::Currency VKPreis3, const QString &LangText,
                                   bool UseEtikettNumber, const QString &EtikettNumber);

// Asks for a count and adds the selected row of the search result
// (`FromResult`) or of the article list.
void AddSelectedToPrintContainer(frmArtikel &w, bool FromResult);
// Adds every row of the search result or the article list, one label each.
void AddAllToPrintContainer(frmArtikel &w, bool FromResult);

// Appends the rows of the container file (a missing file adds none); a
// file of unquoted lines, as older releases wrote it, loads too.
void LoadPrintContainer(frmArtikel &w);
// Writes the container file whole: one line per row, the long text left
// out, its 12 fields each in double quotes (a quote inside doubled) and
// joined by "|", so that "|", quotes and line breaks in a text read back
// as they were.
void SavePrintContainer(frmArtikel &w);
// The designer, print and delete tools follow whether there are rows; the
// first row is selected.
void RefreshPrintContainerTools(frmArtikel &w);

// Defines the label variables from the rows, each row once per label; with
// `FirstOnly` it stops after the first label. False on any error.
bool DefineEtikettVariables(frmArtikel &w, bool FirstOnly);
void OpenEtikettDesigner(frmArtikel &w);
void PrintEtiketten(frmArtikel &w);
void DeleteSelectedEtikett(frmArtikel &w);
void ClearPrintContainer(frmArtikel &w);

// Plugs the container into the article window: its load and closing, and
// the container's tool keys.
void RegisterArtikelPrintContainer();

#pragma once
#include <QString>

class QWidget;

// The dialogs that the Enter key of the till opens on its way from an input
// to a booked position. Each runs modally through the modal runner with the
// till window as owner and exchanges its values through the global data
// block, as its window contract says:
//
// - free article (frmKasseFreierArtikel): FreierArtikelRecord (Name,
//   WarenGruppe, SteuerSatz, OK);
// - choice among the articles of one supplier order number
//   (frmKasseArtikelLieferanten): the chosen article number, or "" when
//   cancelled;
// - article detail for a new article: ArtikelRecord, OK 1 when confirmed;
//   it does not write the Artikel row;
// - the price, volume and serial-number pads (frmKassePreisAngabe,
//   frmKasseVolumenAngabe, frmKasseSNAngabe): ArtikelRecord, OK 1 when
//   confirmed.
void RunFreierArtikelDialog(QWidget *owner);
QString RunArtikelLieferantenDialog(QWidget *owner, const QString &bestellNummer);
void RunArtikelDetailDialog(QWidget *owner);
void RunPreisAngabePad(QWidget *owner);
void RunVolumenAngabePad(QWidget *owner);
void RunSNAngabePad(QWidget *owner);

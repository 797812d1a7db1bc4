#pragma once
// The label projects a new data folder gets, so the first label print shows
// a usable label: the article shelf label "Warenetikett.lbl" (name, price,
// unit, EAN barcode), the customer card "KundenKarte.lbl" and the address
// label "Adressetikett.lbl". They use the variables the article and customer
// label prints define.
#include <QString>
#include <QStringList>

namespace vtr::labels { struct Project; }

// The delivered project of `datei` (one of the three names above); throws
// AppError(5) for another name.
vtr::labels::Project StandardEtikett(const QString &datei);
// The three file names, in the order above.
QStringList EtikettVorlagenDateien();
// Writes every delivered label project that the data folder `dbPfad`
// (ending with "/") lacks, whatever the letter case of a file there; gives
// the names written. Throws AppError(75) when one cannot be written.
QStringList InstallEtikettVorlagen(const QString &dbPfad);

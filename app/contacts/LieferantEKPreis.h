#pragma once
// Raising and lowering all purchase prices one supplier charges: the
// `EKPreis` of every `ArtikelLieferanten` row of that supplier. The articles'
// own prices stay as they are.
#include <QString>
#include <QtGlobal>

namespace vtr::db { class Database; }

// The percentage of a price update as the raise uses it: a number by the
// German rules (optional sign, decimal comma); `false` when it is none.
bool PreisUpdateProzent(const QString &text, double &prozent);
// The percentage as the lowering uses it: rounded to a 16-bit whole number,
// halves to the even neighbour; AppError 6 outside -32768..32767.
qint16 PreisUpdateProzentGanz(double prozent);
// The factor p / 100 + 1; a factor of 0 or below is no price update.
double PreisUpdateFaktor(double prozent);

// Multiplies (raise) or divides (lower) every positive purchase price of the
// supplier's links by the factor, in one statement with factor and id bound.
// Returns the rows changed. Errors of the database are thrown.
int UpdateLieferantEKPreise(vtr::db::Database &db, qint32 lieferantID, double faktor, bool anheben);

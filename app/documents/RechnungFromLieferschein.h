#pragma once
// Open delivery notes of one customer gathered into one open invoice
// ("RECHNUNG_OFFEN"), without widgets.
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <vector>

// A customer with open delivery notes, as the customer box offers it.
struct LieferKunde {
    qint32 KundenID = 0;
    QString Text; // KundenNummer " - " the note's Kunde
};
// One entry per customer (`Kunden` row) with a note not yet invoiced, by
// the notes' customer text; of several texts of one customer the first
// in that order stays. Notes of the walk-in customer have no `Kunden` row.
std::vector<LieferKunde> LeseLieferKunden(vtr::db::Database &db);

struct OffenerLieferschein {
    qint32 LieferungID = 0;
    QDate Datum;
    QTime Zeit;
    vtr::Currency Betrag_Gesamt;
    QString Kunde;
};
// The customer's notes not yet invoiced, in ascending number.
std::vector<OffenerLieferschein> LeseOffeneLieferscheine(vtr::db::Database &db, qint32 kundenID);

struct LieferRechnung {
    qint32 RechnungID = 0; // 0: none of the notes was still open, nothing written
    vtr::Currency Summe;
    QString Zusatz;
};
// The opening of the note text Z, and one note's piece of it.
QString LieferRechnungZusatz(const std::vector<std::pair<qint32, QDate>> &notes);

// Writes the invoice of the ticked notes (in their order) in one
// transaction: each note counts only while it is still open (InRechnung 0);
// head, one line per note line (with the supplier order number) and the
// notes marked invoiced. Any failure rolls back and throws.
LieferRechnung SchreibeLieferRechnung(vtr::db::Database &db, const QList<qint32> &lieferscheine, qint32 kundenID,
                                      const QString &kunde, const QString &maschine, qint32 personalID);

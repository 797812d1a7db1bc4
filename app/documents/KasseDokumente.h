#pragma once
// The delivery notes and offers the till's settlement wrote, without
// widgets: listing them, loading one into the till's open order with its
// customer, and deleting one. The two kinds differ only in the points of
// `DokumentArt`.
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

struct DokumentArt {
    const char *Kopf;      // head table
    const char *Linien;    // line table
    const char *Schluessel; // id column of both
    bool Lieferschein;     // delivery notes: invoiced flag, stock, export
};
const DokumentArt &LieferscheinArt();
const DokumentArt &AngebotArt();

struct DokumentKopf {
    qint32 ID = 0;
    QDate Datum;
    QTime Zeit;
    QString Kunde;
    vtr::Currency Betrag_Gesamt;
    bool InRechnung = false; // delivery notes only
};

// The documents of one day (latest `Zeit` first), or all of them (highest
// id first) without a day; every till's.
std::vector<DokumentKopf> LeseDokumente(vtr::db::Database &db, const DokumentArt &art, std::optional<QDate> tag);

struct DokumentLinie {
    QString ArtikelNummer;
    QString ArtikelName;
    double Buchungs_Menge = 0;
    double Menge = 0;
    QString Einheit;
    vtr::Currency VKPreis_Brutto;
};
// The lines of one document in the table's order.
std::vector<DokumentLinie> LeseDokumentLinien(vtr::db::Database &db, const DokumentArt &art, qint32 id);

// The customer part of SitzungRecord that a load writes.
struct DokumentKunde {
    qint32 KundenID = 0;
    QString KundenNummer;
    QString Anrede;
    QString Name_1;
    QString Strasse;
    QString PLZ;
    QString Ort;
    QString Land;
    qint16 Rabatt = 0;
};

struct DokumentLadung {
    enum Art {
        Geladen,
        Verschwunden, // no head row of that id: nothing written
        InRechnung,   // a delivery note already invoiced: nothing written
        InBestellung, // a delivery note the open order holds already: nothing written
    } art = Geladen;
    // Geladen: the document's customer; none when it vanished from Kunden
    // (the lines then carry the walk-in customer, id 0).
    std::optional<DokumentKunde> kunde;
};

// Appends the document's lines to the open order of `maschine` in one
// transaction (VKPreis = VKPreis_Rabatt = VKPreis_Brutto, IsRabatt false,
// the customer's id and the cashier). The head row and the invoiced flag
// are read from the table at this moment. The lines of a delivery note
// carry its number (`Bestellung.LieferungID`), which goes with them when
// the order is parked or booked to an account and back, so the sale
// invoices the note and moves no stock for them; while the open order
// holds one of them, the note is there already and is not loaded twice.
// Any failure rolls back and throws.
DokumentLadung LadeDokument(vtr::db::Database &db, const DokumentArt &art, qint32 id, const QString &maschine,
                            qint32 personalID);

// Whether delivery note `LieferungID` is invoiced now (false when it is
// gone): its goods were sold through the invoice.
bool LieferscheinInRechnung(vtr::db::Database &db, qint32 LieferungID);

// Deletes the document in one transaction: the vouchers of its
// "401-Gutschein" lines (not those of a delivery note already invoiced,
// which were paid), with `lagerZurueck` the stock of its lines back
// (IstBestand + Buchungs_Menge x Menge where LagerAktiv; never for a note
// invoiced by then, whose goods were sold), then the lines and the head.
// Any failure rolls back and throws.
void LoescheDokument(vtr::db::Database &db, const DokumentArt &art, qint32 id, bool lagerZurueck);

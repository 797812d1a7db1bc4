/*
 * Puts a cashier, a customer and a company header into a fresh copy of the shop database, then
 * writes receipts straight into the head and line tables with SQL. A test describes a receipt with
 * a Head and a list of Line values; addReceipt fills in the defaults, stores both and returns the
 * new RechnungID. SetUp must have run first, since addReceipt falls back on the cashier made
 * there. The global session names other people than the stored receipt, so output taken from the
 * session shows up as wrong.
 */
#pragma once
// A fresh shop database and data folder with the shipped layouts, and a way
// to store receipts in it, for the receipt printer tests.
#include "app/core/GlobalData.h"
#include "app/till/receipt/Receipt.h"
#include "platform/db/Database.h"
#include "tests/app/ShopCopyFixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

namespace receipt_test {

inline vtr::Currency money(double v) { return vtr::Currency::fromDouble(v); }

// One stored receipt line; the net price follows from the gross one.
struct Line {
    QString name = QStringLiteral("Artikel");
    double anzahl = 1;
    double preis = 1;      // gross unit price charged
    double steuer = 19;
    double listenpreis = 0; // gross unit price before discount; 0: the price charged
    double menge = 1;
    QString einheit = QStringLiteral("Stück");
    QString nummer = QStringLiteral("1000");
    QString sn{};
    QString langText{};
    QString zusatz1{};
    QString preisInfo{};
};

struct Head {
    // Written as given, so 0 is stored as 0; pass the fixture's kunde to tie the receipt to the
    // customer made in SetUp.
    qint32 kunde = 0; // KundenID
    // 0 stands for the fixture's cashier. Another value reaches only the head row; the lines are
    // written with kassiererin either way.
    qint32 personal = 0;
    QString zahlArt = QStringLiteral("BAR");
    QString kartenTyp{};
    // A negative value counts as unset, so a negative total can only come from the lines, for
    // example through a negative anzahl.
    double gesamt = -1; // -1: the sum of the lines
    double gegeben = -1; // -1: the total
    double zurueck = 0;
    QDate datum = QDate(2026, 3, 1);
};

class ReceiptFixture : public shoptest::ShopCopyFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShopCopyFixture::SetUp());

        db.execute(QStringLiteral("INSERT INTO Personal (Name, Vorname, PIN, Gesperrt) VALUES (?, ?, '', False)"),
                   {QStringLiteral("Muster"), QStringLiteral("Erika")});
        // Reads back the key of the row just inserted, which works because new IDs are the highest
        // ones.
        kassiererin = db.scalar(QStringLiteral("SELECT MAX(ID) FROM Personal")).toInt();
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                                  "Rabatt, Gesperrt, EKPreis, PreisGruppe) VALUES (?, 'Herr', ?, '', ?, ?, ?, ?, "
                                  "False, False, 0)"),
                   {QStringLiteral("K-1001"), QStringLiteral("Hans Beispiel"), QStringLiteral("Hauptstraße 5"),
                    QStringLiteral("12345"), QStringLiteral("Musterstadt"), 10});
        kunde = db.scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();

        settings.DBPfad = dataFolder();
        settings.BonDrucker = QStringLiteral("Bondrucker");
        settings.Kopies = 1;
        settings.FirmaRecord.USt = QStringLiteral("12/345/67890");
        settings.FirmaRecord.Kopf1 = QStringLiteral("Getränke Lindner");
        settings.FirmaRecord.Kopf2 = QStringLiteral("Marktplatz 3");
        settings.FirmaRecord.Kopf3 = QStringLiteral("12345 Musterstadt");
        // Blank but not empty, with a filled line after it, so the header has a gap in its middle.
        settings.FirmaRecord.Kopf4 = QStringLiteral("   ");
        settings.FirmaRecord.Kopf5 = QStringLiteral("Tel. 01234 5678");

        // The till meanwhile has another cashier and another customer.
        SitzungRecordType &s = G().SitzungRecord;
        s.PersonalID = 1;
        s.Name = QStringLiteral("Administrator");
        s.Vorname = QString();
        s.KundenID = 4711;
        s.KundenNummer = QStringLiteral("K-4711");
        s.Name_1 = QStringLiteral("Kundin der Kasse");
    }
    // The session record filled in SetUp is global and would otherwise carry over into the next
    // test.
    void TearDown() override { resetGlobalData(); }

    qint32 addReceipt(const Head &h, const std::vector<Line> &lines)
    {
        // Only preis and anzahl count towards the sum; menge is stored but does not enter it.
        // Lines of 2 x 1.50 and 1 x 3.00 give 6.00, which is also the amount given when the head
        // leaves both at -1.
        double summe = 0;
        for (const Line &l : lines)
            summe += l.preis * l.anzahl;
        const double gesamt = h.gesamt < 0 ? summe : h.gesamt;
        const double gegeben = h.gegeben < 0 ? gesamt : h.gegeben;
        db.execute(QStringLiteral("INSERT INTO Rechnung (Maschine, Datum, Zeit, PersonalNummer, KundenNummer, Kunde, "
                                  "ZahlArt, Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, KartenTyp, Abschluss) "
                                  "VALUES ('KASSE1', ?, ?, ?, ?, '', ?, ?, ?, ?, ?, False)"),
                   {h.datum, QTime(10, 15, 0), h.personal ? h.personal : kassiererin, h.kunde, h.zahlArt,
                    vtr::db::currencyValue(money(gesamt)), vtr::db::currencyValue(money(gegeben)),
                    vtr::db::currencyValue(money(h.zurueck)), h.kartenTyp});
        const qint32 id = db.scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        for (const Line &l : lines) {
            // The net price is the gross price divided by 1 plus the rate, so 1.19 at 19 % becomes
            // about 1.00. It goes in as a plain double, while the gross prices are converted to
            // currency values first. The time literal repeats the head's 10:15.
            db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, PersonalNummer, "
                                      "KundenNummer, Kunde, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                      "EKPreis, VKPreis_Brutto, VKPreis_Netto, VKPreisOrg, SteuerSatz, SNNummer, "
                                      "WarenGruppe, LangText, BestellNummer, Zusatz1, Zusatz2, PreisInfo) "
                                      "VALUES (?, 'KASSE1', ?, '10:15:00', ?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, "
                                      "'Waren', ?, '', ?, '', ?)"),
                       {id, h.datum, kassiererin, h.kunde, l.nummer, l.name, l.anzahl, l.menge, l.einheit,
                        vtr::db::currencyValue(money(l.preis)), l.preis / (l.steuer / 100 + 1),
                        vtr::db::currencyValue(money(l.listenpreis > 0 ? l.listenpreis : l.preis)), l.steuer, l.sn,
                        l.langText, l.zusatz1, l.preisInfo});
        }
        return id;
    }

    qint32 kassiererin = 0;
    qint32 kunde = 0;
    ReceiptSettings settings;
};

} // namespace receipt_test

/*
 * Lets a settlement run without a till window. Count and total of the open order are queried
 * afresh from the Bestellung rows of the current Maschine, so they follow whatever the settlement
 * deletes or a test books. Printing, the drawer and the reload of the order only leave entries in
 * calls, while SaveRechnung goes on to the real writer. The global database and
 * SitzungRecord.Maschine must be set before any of this is used. insertBestellung and
 * removePosition override nothing, so a test has to hand them to the settlement itself.
 */
#pragma once
#include <functional>
// A till of the tests' own for the document and voucher settlements: the
// open order lives in the fixture database, the total field shows its sum,
// and every call of the settlement is logged.
#include "TillFixture.h"

#include "app/till/sale/SaleWriter.h"
#include "app/till/window/Settlement.h"
#include "platform/serial/CommControl.h"
#include "platform/text/VbFormat.h"

class DocumentTestTill : public SettlementTill {
public:
    QWidget *owner() override { return nullptr; }
    int positionCount() override
    {
        return G().Datenbank->scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"),
                                     {G().SitzungRecord.Maschine}).toInt();
    }
    QString shownTotal() override
    {
        const double sum = G().Datenbank->scalar(QStringLiteral("SELECT SUM(VKPreis_Rabatt * Buchungs_Menge) FROM "
                                                                "Bestellung WHERE Maschine = ?"),
                                                 {G().SitzungRecord.Maschine}).toDouble();
        return vtr::text::vbFormat(vtr::Currency::fromDouble(sum), QStringLiteral("###0.00"));
    }
    void setShownTotal(const QString &) override {}
    CustomerDisplay &display() override
    {
        if (!display_)
            display_ = std::make_unique<CustomerDisplay>(com, CustomerDisplaySettings{0, 12, false, false});
        return *display_;
    }
    void showSelectedPosition() override {}
    void OpenKassenLade() override { log("OpenKassenLade"); }
    qint32 SaveRechnung() override
    {
        // Logged before the write, so the entry is there even when WriteRechnung fails.
        log("SaveRechnung");
        return WriteRechnung(DocumentWriterInput::fromTill(nullptr));
    }
    void Print_BON(qint32 id) override { log("Print_BON:" + QString::number(id)); }
    void Print_BON_Direct(qint32 id) override { log("Print_BON_Direct:" + QString::number(id)); }
    void Print_Formular(qint32 id, const QString &vorlage, int art) override
    {
        log(QStringLiteral("Print_Formular:%1:%2:%3").arg(id).arg(vorlage).arg(art));
    }
    void requeryOrder() override {}
    void WriteKundenZeile() override {}
    void moveMousePointerAway() override {}
    void LoadBestellungen() override { log("LoadBestellungen"); }
    void ChangeBenutzer() override {}
    void FocusInput() override {}

    // The till's booking of ArtikelRecord, as far as the settlement relies
    // on it: one more row, which becomes the current one.
    bool insertBestellung()
    {
        // Runs before failBooking is read, so the callback can still decide whether this very
        // booking fails.
        if (beforeBooking)
            beforeBooking();
        if (failBooking) {
            log("InsertBestellung failed");
            return false;
        }
        const ArtikelRecordType &a = G().ArtikelRecord;
        // VKPreis and VKPreis_Rabatt both take the article's VKPreis: the row carries no discount,
        // and shownTotal counts it at full price.
        G().Datenbank->execute(
            QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                           "ArtikelName, LangText, WarenGruppe, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, "
                           "VKPreis_Rabatt, SteuerSatz, IsRabatt) VALUES (?, 0, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
                           "False)"),
            {G().SitzungRecord.Maschine, a.Nummer, a.Name, a.LangText, a.WarenGruppe, a.Buchungs_Menge, a.Menge,
             a.Einheit, a.VKPreis.toDouble(), a.VKPreis.toDouble(), a.SteuerSatz.toDouble()});
        log("InsertBestellung:" + a.Nummer);
        return true;
    }
    void removePosition(qint32 id)
    {
        G().Datenbank->execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {id});
        log("removeCurrentPosition");
    }

    bool failBooking = false; // the booking reports a failure and stores nothing
    std::function<void()> beforeBooking; // runs as the booking starts

    void log(const QString &call) { calls << call; }
    // Matches by prefix, so that entries with an id or article number after the colon are found.
    // "Print_BON" therefore also matches "Print_BON_Direct:5"; add the colon to tell the two
    // apart.
    bool called(const QString &prefix) const
    {
        return std::any_of(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(prefix); });
    }

    QStringList calls;
    vtr::serial::CommControl com;

private:
    std::unique_ptr<CustomerDisplay> display_;
};

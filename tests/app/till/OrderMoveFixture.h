/*
 * Sets up a till window on a test database and gives the tests the means to fill, move and compare
 * its orders. A test first books positions and customers straight into the tables, then calls
 * openKasse, which loads the form on that data; rows added later are unknown to the open window
 * until it loads again. The session record in G() is shared by the tests, the till and the
 * replaced customer search. Tables are compared as lists of text lines, so a whole order can be
 * checked against an earlier state in one step.
 */
#pragma once
// A till on a fresh shop database for moving its open order elsewhere:
// positions with every travelling column set, customers, and a customer
// search that picks a scripted customer.
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"
#include "platform/db/TableDef.h"

#include <QDateTime>
#include <QTreeWidget>

// The till with its customer search replaced: it resets to the walk-in
// customer, as the search does, and then takes `choose` (0: cancelled).
class OrderMoveKasse : public frmKasse {
public:
    // Works without a dialog: the chosen customer is read from Kunden and copied into the session
    // record field by field. Set `choose` before the till asks for a customer, to an ID that
    // exists in the table, such as the one addKunde returns.
    void SelectKunde() override
    {
        // Counted before the cancel check, so a cancelled search counts as well.
        ++searches;
        ResetKunde();
        if (choose == 0)
            return;
        vtr::db::Recordset k = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenID = ?"),
                                                            vtr::db::RecordsetType::Snapshot, {choose});
        SitzungRecordType &s = G().SitzungRecord;
        s.KundenID = choose;
        s.KundenNummer = k.text(QStringLiteral("KundenNummer"));
        s.Anrede = k.text(QStringLiteral("Anrede"));
        s.Name_1 = k.text(QStringLiteral("Name_1"));
        s.Rabatt = static_cast<qint16>(k.value(QStringLiteral("Rabatt")).toInt());
        s.PreisGruppe = static_cast<qint16>(k.value(QStringLiteral("PreisGruppe")).toInt());
        s.EKPreis = k.value(QStringLiteral("EKPreis")).toBool();
        // Comes last, when the record is complete, since the customer line is to show the new
        // customer.
        WriteKundenZeile();
    }
    qint32 choose = 0;
    int searches = 0;
};

class OrderMoveFixture : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // Every test starts with the till's functions switched on; a test that needs one off turns
        // it off itself, as the parking test does with BestellungParken.
        allSwitches(true);
        G().SitzungRecord.Maschine = maschine;
    }
    void TearDown() override
    {
        // The window goes first, while the database and global data it works on still exist.
        kassePtr.reset();
        TillFixture::TearDown();
    }

    OrderMoveKasse &openKasse()
    {
        // A second call replaces the till: the new window is built before the old one is
        // destroyed, and references from earlier calls are then no longer valid.
        kassePtr = std::make_unique<OrderMoveKasse>();
        EXPECT_TRUE(kassePtr->Form_Load());
        return *kassePtr;
    }

    qint32 addKunde(const QString &nummer, const QString &anrede, const QString &name, int rabatt,
                    int preisGruppe = 0, qint32 id = 0)
    {
        // With id 0 the database numbers the customer itself; otherwise the given ID is written.
        if (id != 0)
            db().execute(QStringLiteral("INSERT INTO Kunden (KundenID, KundenNummer, Anrede, Name_1, Ort, PLZ, "
                                        "Strasse, Land, Rabatt, EKPreis, PreisGruppe, Gesperrt) VALUES (?, ?, ?, ?, "
                                        "'Kiel', '24103', 'Holstenstr. 1', 'Deutschland', ?, False, ?, False)"),
                         {id, nummer, anrede, name, rabatt, preisGruppe});
        else
            db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Ort, PLZ, Strasse, Land, "
                                        "Rabatt, EKPreis, PreisGruppe, Gesperrt) VALUES (?, ?, ?, 'Kiel', '24103', "
                                        "'Holstenstr. 1', 'Deutschland', ?, False, ?, False)"),
                         {nummer, anrede, name, rabatt, preisGruppe});
        // The new customer's ID is taken as the highest one in the table, so an explicit id should
        // lie above those already there.
        return db().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();
    }

    // A position with a value of its own in every travelling column.
    void addPosition(const QString &till, int n, qint32 kunde, qint32 personal = 1)
    {
        // n has to stay between 1 and 29: it is the day and the minute, and 2 * n is the second. n
        // = 3 gives day 3 at 09:03:06.
        const QDateTime at(QDate(2026, 3, n), QTime(9, n, 2 * n));
        // Date and time go into separate columns: Datum at midnight, Zeit on the zero day of
        // Access dates. For n = 3 the quantities are 3.5 and 6, the prices 3.75, 10.5 and 9, the
        // tax rate 19 and IsRabatt true; an even n gives 7 and false.
        db().execute(QStringLiteral("INSERT INTO Bestellung (Maschine, Datum, Zeit, KundenNummer, PersonalNummer, "
                                    "ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, "
                                    "VKPreis_Rabatt, SteuerSatz, IsRabatt, SNNummer, WarenGruppe, Zusatz1, Zusatz2, "
                                    "LangText, PreisInfo, VKPreisEinheit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {till, QDateTime(at.date(), QTime()), QDateTime(QDate(1899, 12, 30), at.time()), kunde, personal,
                      QStringLiteral("ART-%1").arg(n), QStringLiteral("Artikel %1").arg(n), n + 0.5, 2.0 * n,
                      QStringLiteral("Stk"), 1.25 * n, 3.5 * n, 3.0 * n, n % 2 ? 19.0 : 7.0, n % 2 == 1,
                      QStringLiteral("SN%1").arg(n), QStringLiteral("Gruppe %1").arg(n), QStringLiteral("Z1-%1").arg(n),
                      QStringLiteral("Z2-%1").arg(n), QStringLiteral("Langtext\r\nZeile %1").arg(n),
                      QStringLiteral("1 l=%1,00").arg(n), 0.9 * n});
    }

    // The rows of a table as text, one line per row, over the given columns.
    QStringList rows(const QString &sql, const QStringList &columns, const QVariantList &params = {})
    {
        // The order of the lines is that of the query, so a caller that cares about it has to sort
        // in the SQL. A null value becomes an empty text and looks the same as an empty string.
        QStringList out;
        vtr::db::Recordset r = db().openRecordset(sql, vtr::db::RecordsetType::Snapshot, params);
        while (!r.eof()) {
            QStringList line;
            for (const QString &c : columns)
                line << r.value(c).toString();
            out << line.join(u'|');
            r.moveNext();
        }
        return out;
    }
    // A text column made narrower, so that longer values fail to be written.
    void narrow(const QString &table, const QString &column, int size)
    {
        vtr::db::TableDef def = db().tableDef(table);
        vtr::db::Field f = def.field(column);
        // Any size can be set, a larger one too; the parking test uses that to let a long value
        // into one table and not the other.
        f.setSize(size);
        def.alterField(column, f);
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    // Needs an open till: before openKasse kassePtr is null.
    int listed() { return kassePtr->lvwBestellung->topLevelItemCount(); }
    QStringList texts() { return ui.ui().texts(); }

    std::unique_ptr<OrderMoveKasse> kassePtr;
};

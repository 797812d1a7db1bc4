/*
 * Lets the customer operations run without their real window and gives the tests short ways to
 * fill the shop and read the lists. Host implements the window interface and owns a
 * KundenOperations that calls back into it for lists, tools and the selected tab. The fixture's
 * writers insert by SQL, past the operations, so a row added after LoadKunden shows only once the
 * list is loaded again. The readers turn list rows into plain strings that a test compares whole.
 * Dialog openers are global, so what a test installs is taken out again in TearDown.
 */
#pragma once
// Set-up of the customer tests: a fresh shop database in a temporary folder
// that is program and data folder at once, scripted boxes and dialogs, a
// recorder in place of the desktop's "open", and small writers for
// customers, receipts and vehicles.
#include "ContactsFixture.h"
#include "app/contacts/KundenOperations.h"
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/kit/WindowOpeners.h"
#include "app/contacts/frmKundenDetail.h"
#include "app/till/dialogs/frmKasseKundenSuche.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <map>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace contactstest {

// A small window for the customer operations: the two lists, the picture
// panel, the tools by key and the selected tab.
class Host : public QWidget, public KundenHost {
public:
    // ops is bound to this host before the body runs, so the list and picture pointers hold
    // nothing usable until the widgets below are created.
    Host() : ops(*this)
    {
        detail = new QTreeWidget(this);
        // Nine columns, because row() returns one text per column and the customer rows are
        // compared with nine values. The history list gets its columns per tab from
        // SetStatusColumns instead.
        detail->setColumnCount(9);
        status = new QTreeWidget(this);
        picture = new QLabel(this);
        picture->resize(185, 160);
    }
    QWidget *hostWindow() override { return this; }
    QTreeWidget *customerList() override { return detail; }
    QTreeWidget *historyList() override { return status; }
    QLabel *picturePanel() override { return picture; }
    void setToolEnabled(const QString &key, bool enabled) override { tools[key] = enabled; }
    QString selectedTabKey() const override { return tab; }
    // Only clears the flag. It also starts out false, so unless a test sets it, resort() does
    // nothing and rows stay in the order in which they were added.
    void sortingOff(QTreeWidget *) override { sorted = false; }
    void resort(QTreeWidget *list) override
    {
        if (sorted)
            list->sortItems(0, Qt::AscendingOrder);
    }
    // Selects a tab as the window's tab switch does.
    void showTab(const QString &key)
    {
        // The tab is set first because the operations ask the host for it, and the columns are set
        // up before the rows that go into them are loaded.
        tab = key;
        kunden::SetStatusColumns(status, key);
        ops.LoadStatus(key);
    }
    bool tool(const char *key) const
    {
        // A key that was never set reads as off. To tell a disabled tool from an untouched one, a
        // test has to switch it on first.
        const auto it = tools.find(QString::fromLatin1(key));
        return it != tools.end() && it->second;
    }

    // The widgets are children of the host, which deletes them. Nothing else may delete them.
    QTreeWidget *detail, *status;
    QLabel *picture;
    std::map<QString, bool> tools;
    QString tab = QStringLiteral("Search");
    bool sorted = false;
    // Declared last, so it is destroyed first, while the widgets it works on still exist.
    KundenOperations ops;
};


// Base of the customer tests. Its helpers use the database, folder and scripted boxes of the base
// fixture, so they work only after SetUp.
class KundenFixture : public ContactsFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the base provides the database and the global data that the following
        // lines change.
        ContactsFixture::SetUp();
        G().VKPreisFormat = QStringLiteral("###0.00");
        G().WaehrungsSymbol = QStringLiteral("EUR");
        G().ShowKundenKFZInfo = true;
        // The tests compare whole lists and row counts, so customers already in the table would
        // upset them.
        db.execute(QStringLiteral("DELETE FROM Kunden;"), vtr::db::ExecuteMode::FailOnError);
    }
    void TearDown() override
    {
        // An opener may hold references to local variables of the test that set it. Left in place,
        // it could be called by a later test after those variables are gone.
        SetKundenDetailOpener({});
        kunden::SetKundenKFZInfoOpener({});
        ContactsFixture::TearDown();
    }

    // Returns the new KundenID, which is not the customer number passed in. Columns missing from
    // the insert, such as FreiFeld, are left for the tests on empty values.
    int addKunde(const QString &name, const QString &nummer, const QString &email = QString(), bool gesperrt = false)
    {
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Strasse, PLZ, Ort, EMail, "
                                  "Gesperrt, Rabatt, PreisGruppe) VALUES (?, 'Herr', ?, 'Weg 1', '12345', 'Ort', ?, ?, 0, 0);"),
                   {nummer, name, email, gesperrt}, vtr::db::ExecuteMode::FailOnError);
        // The highest ID is that of the row just inserted, as long as IDs rise and nobody else
        // writes in between.
        return db.scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden;")).toInt();
    }
    // A receipt of `kunde` on `datum` with one line per entry of `lines`
    // (pack size, booked quantity, net and gross unit price).
    struct Line {
        QString nummer, name;
        double menge, buchung, netto, brutto;
    };
    // betrag is stored as given and not worked out from the lines, so the receipt total and the
    // sum of its lines can differ. kunde is the KundenID, although it goes into the column
    // KundenNummer.
    int addReceipt(int kunde, const QString &datum, const QString &zahlArt, double betrag,
                   const QList<Line> &lines = {})
    {
        db.execute(QStringLiteral("INSERT INTO Rechnung (Datum, Zeit, KundenNummer, Kunde, ZahlArt, Betrag_Gesamt) "
                                  "VALUES (?, '14:05:09', ?, 'Kunde', ?, ?);"),
                   {datum, kunde, zahlArt, betrag}, vtr::db::ExecuteMode::FailOnError);
        const int id = db.scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung;")).toInt();
        for (const Line &l : lines)
            db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, KundenNummer, Datum, ArtikelNummer, "
                                      "ArtikelName, Einheit, Menge, Buchungs_Menge, VKPreis_Netto, VKPreis_Brutto) "
                                      "VALUES (?, ?, ?, ?, ?, 'Stück', ?, ?, ?, ?);"),
                       {id, kunde, datum, l.nummer, l.name, l.menge, l.buchung, l.netto, l.brutto},
                       vtr::db::ExecuteMode::FailOnError);
        return id;
    }
    int addVehicle(int kunde, const QString &kennzeichen)
    {
        // The first registration is the same for each vehicle: 2020-05-04, which the list shows as
        // 04.05.2020.
        db.execute(QStringLiteral("INSERT INTO KundenKFZInfo (KundenID, Kennzeichen, Erstzulassung) VALUES (?, ?, '2020-05-04');"),
                   {kunde, kennzeichen}, vtr::db::ExecuteMode::FailOnError);
        return db.scalar(QStringLiteral("SELECT MAX(ID) FROM KundenKFZInfo;")).toInt();
    }
    void writeImage(const QString &file, Qt::GlobalColor colour, const char *format)
    {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(colour);
        // A failed ASSERT leaves only this helper. The test is marked as failed but carries on
        // without the picture.
        ASSERT_TRUE(image.save(file, format));
    }

    static QStringList texts(const QTreeWidget *list, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    // Row r must exist: topLevelItem gives a null pointer for an index out of range, and it is
    // used unchecked.
    static QStringList row(const QTreeWidget *list, int r)
    {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << list->topLevelItem(r)->text(c);
        return out;
    }
    static QString key(const QTreeWidget *list, int r) { return list->topLevelItem(r)->data(0, kunden::KeyRole).toString(); }
    static QString tag(const QTreeWidget *list, int r) { return list->topLevelItem(r)->data(0, kunden::TagRole).toString(); }
    QStringList messageTexts() { return ui.ui().texts(); }
};

} // namespace contactstest

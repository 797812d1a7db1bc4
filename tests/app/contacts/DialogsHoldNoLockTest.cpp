// While a customer's or a vehicle's dialog is open on a new row, another
// till of the shop books and settles without waiting: the dialog collects
// the values and the row is written after it. The other till is a child
// process (this test program run again with only the child test below) on
// the same database file.
#include "KundenFixture.h"
#include "app/contacts/frmKunden.h"
#include "app/contacts/frmKundenDetail.h"
#include "app/contacts/frmKundenKFZInfo.h"
#include "app/till/sale/SaleWriter.h"
#include "components/wizard/sevText.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace contactstest;

namespace {

const char *const ChildDb = "VTR_NOLOCK_CHILD_DB";
const char *const ChildMs = "VTR_NOLOCK_CHILD_MS";
const QString OtherTill = QStringLiteral("KASSE-2");

} // namespace

// Runs only as the child of the test below: the other till books a
// position and settles it in cash, again and again for the time it is
// given. A write that waits 2 s for the lock gives up (3260), without the
// busy prompt.
TEST(DialogsHoldNoLockChild, BooksAndSettles)
{
    const QString path = qEnvironmentVariable(ChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "only as the child of DialogsHoldNoLockTest";
    vtr::ui::ScriptedUiGuard ui;
    vtr::db::Database db = vtr::db::Database::open(path, false, false, QString());
    vtr::db::Database::setBusyPrompt({});
    db.setBusyTimeout(2000);
    resetGlobalData();
    G().Datenbank = std::make_shared<vtr::db::Database>(db);
    int sales = 0, failures = 0;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < qEnvironmentVariableIntValue(ChildMs)) {
        try {
            db.execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                      "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                      "SteuerSatz, IsRabatt) VALUES (?, 0, 1, '4711', 'Kaffee', 1, 1, 'Stk', 0, 2.5, "
                                      "2.5, 19, False)"),
                       {OtherTill}, vtr::db::ExecuteMode::FailOnError);
            DocumentWriterInput sale;
            sale.db = db;
            sale.Maschine = OtherTill;
            sale.PersonalID = 1;
            sale.Zahlung.ZahlArt = QStringLiteral("BAR");
            sale.Zahlung.Betrag_Gesamt = sale.Zahlung.Betrag_Gegeben = vtr::Currency::fromDouble(2.5);
            if (WriteRechnung(sale) > 0)
                ++sales;
            else
                ++failures;
        } catch (const std::exception &) {
            ++failures;
        }
    }
    std::printf("SALES %d FAILED %d\n", sales, failures);
    std::fflush(stdout);
}

class DialogsHoldNoLockTest : public KundenFixture {
protected:
    void SetUp() override
    {
        KundenFixture::SetUp();
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis, SteuerSatz, Menge, Einheit, Aktiv, "
                                  "LagerAktiv, IstBestand) VALUES ('4711', 'Kaffee', 2.5, 19, 1, 'Stk', True, True, 1000)"),
                   vtr::db::ExecuteMode::FailOnError);
    }

    // The other till sells for `ms` while the person at this one types;
    // what it tells: "SALES n FAILED m".
    QString otherTillSellsFor(int ms)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildDb), db.path());
        env.insert(QString::fromLatin1(ChildMs), QString::number(ms));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DialogsHoldNoLockChild.*")});
        if (!child.waitForFinished(ms + 30000))
            return QStringLiteral("TIMEOUT");
        for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QLatin1String("SALES")))
                return line;
        return QStringLiteral("NO ANSWER");
    }

    static void expectSold(const QString &told)
    {
        const QStringList parts = told.split(u' ');
        ASSERT_EQ(parts.size(), 4) << told.toStdString();
        EXPECT_GT(parts[1].toInt(), 0) << told.toStdString();
        EXPECT_EQ(parts[3].toInt(), 0) << "the other till waited for the dialog: " << told.toStdString();
    }
};

TEST_F(DialogsHoldNoLockTest, TheOtherTillSellsWhileANewCustomerOrVehicleIsTypedIn)
{
    ASSERT_FALSE(db.path().startsWith(QLatin1String("postgres")));
    G().SitzungRecord.R_Kunden = true;
    vtr::ui::ModalScriptGuard modal;
    QString told;
    modal.on(QStringLiteral("frmKundenDetail"), [&](QDialog &dialog) {
        auto &d = static_cast<frmKundenDetail &>(dialog);
        told = otherTillSellsFor(10000);
        QTest::keyClicks(d.cboAnrede, QStringLiteral("Frau"));
        QTest::keyClicks(d.txtName_1, QStringLiteral("Neumann"));
        QTest::keyClicks(d.txtStrasse, QStringLiteral("Ring 2"));
        QTest::keyClicks(d.txtPLZ, QStringLiteral("52062"));
        QTest::keyClicks(d.txtOrt, QStringLiteral("Aachen"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    {
        // At the till: the customer search's new customer.
        frmKasseKundenSuche search;
        search.show();
        QTest::mouseClick(search.cmdNew, Qt::LeftButton);
        expectSold(told);
        EXPECT_EQ(search.result(), QDialog::Accepted);
        EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("Neumann"));
    }
    const int kunde = db.scalar(QStringLiteral("SELECT KundenID FROM Kunden WHERE Name_1 = 'Neumann';")).toInt();
    EXPECT_EQ(G().SitzungRecord.KundenID, kunde);

    // In the customer window: a new vehicle of that customer.
    told.clear();
    modal.on(QStringLiteral("frmKundenKFZInfo"), [&](QDialog &dialog) {
        auto &d = static_cast<frmKundenKFZInfo &>(dialog);
        told = otherTillSellsFor(10000);
        QTest::keyClicks(d.txtKennzeichen->lineEdit(), QStringLiteral("ac-xy 12"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    frmKunden w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.selectTab(QStringLiteral("KFZInfo"));
    QTest::mouseClick(w.lvwStatus->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QMenu *menu = w.mainToolBar->lastPopup();
    ASSERT_NE(menu, nullptr);
    QAction *add = nullptr;
    for (QAction *a : menu->actions())
        if (a->text().startsWith(QLatin1String("Neuen KFZ")))
            add = a;
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    expectSold(told);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Kennzeichen FROM KundenKFZInfo WHERE KundenID = ?;"), {kunde}).toString(),
              QStringLiteral("AC-XY 12"));
    EXPECT_GT(db.scalar(QStringLiteral("SELECT Count(*) FROM Rechnung;")).toInt(), 1);
}

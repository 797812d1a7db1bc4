// The rights of the person at the till, driven through the real program's
// windows: the login, the quick start, the till with its cashier change and
// the staff window. The owner holds every right, the cashier none.
#include "ShellFixture.h"

#include "app/contacts/frmPersonal.h"
#include "app/core/Startup.h"
#include "app/core/PinHash.h"
#include "app/shell/ButtonBar.h"
#include "app/shell/frmLogin.h"
#include "app/till/dialogs/frmDesktopLogin.h"
#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace shelltest;
using vtr::ui::Answer;

namespace {

const QString kNoRights = QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen.");
const QString kNoRightsTill = QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.");

} // namespace

class TillRights : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        enterBackOffice();
        GlobalData &g = G();
        g.DecimalStellen = 2;
        g.VKPreisFormat = QStringLiteral("###0.00");
        g.WaehrungsSymbol = QStringLiteral("€");
        g.BenutzerWechsel = true;
        g.Rabatt = true;
        LoadColors();
        RegisterKasseWindow();
        RegisterPersonalWindow();
        db.execute(QStringLiteral("DELETE FROM Personal;"));
        owner = addStaff("Olga", "Inhaber", HashPin("4711"), false,
                         {"R_Artikel", "R_Kunden", "R_Personal", "R_Berichte", "R_Rabatt", "R_Setup",
                          "R_KassenAbschluss", "R_RechnungEdit", "R_SystemExit"});
        cashier = addStaff("Karl", "Kasse", HashPin("1111"));
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, VKPreis, SteuerSatz, Menge, "
                                  "Einheit, Rabatt, Aktiv) VALUES ('1001', 'Allgemein', 'Wein', 10, 19, 1, 'Stk', "
                                  "True, True);"),
                   vtr::db::ExecuteMode::FailOnError);
        login = new frmLogin;
        login->show();
    }
    void TearDown() override
    {
        if (frmKasse *till = frmKasse::Instance()) {
            db.execute(QStringLiteral("DELETE FROM Bestellung;"));
            till->close();
        }
        delete frmPersonal::Instance();
        if (frmMain *m = frmMainInstance())
            delete m;
        delete login;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellFixture::TearDown();
    }

    // The login as staff do it: the name typed, the PIN typed, "Anmelden".
    void logIn(const QString &name, const QString &pin)
    {
        QLineEdit *nameBox = login->cboUser->lineEdit();
        nameBox->selectAll();
        QTest::keyClicks(nameBox, name);
        QTest::keyClicks(login->txtPIN, pin);
        QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
        ASSERT_NE(frmMainInstance(), nullptr) << ui.ui().texts().join(" | ").toStdString();
    }
    void clickBar(const QString &key)
    {
        QToolButton *b = frmMainInstance()->mainButtonBar->item(key);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    frmKasse *till()
    {
        frmKasse *k = frmKasse::Instance();
        return k && k->isVisible() ? k : nullptr;
    }
    // At the till: "sonstige Funktionen", "Benutzerwechsel", the name picked
    // in the list and the PIN typed on the dialog's number pad, OK.
    void changeCashier(const QString &name, const QString &pin)
    {
        vtr::ui::ModalScriptGuard guard;
        guard.on(QStringLiteral("frmDesktopLogin"), [&](QDialog &dialog) {
            auto &d = static_cast<frmDesktopLogin &>(dialog);
            for (int i = 0; i < d.lvwUsers->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = d.lvwUsers->topLevelItem(i);
                if (item->text(0) == name)
                    QTest::mouseClick(d.lvwUsers->viewport(), Qt::LeftButton, {},
                                      d.lvwUsers->visualItemRect(item).center());
            }
            for (QChar digit : pin)
                QTest::mouseClick(d.cmdNumber[digit.digitValue()], Qt::LeftButton);
            QTest::mouseClick(d.cmdLogin, Qt::LeftButton);
        });
        frmKasse *k = till();
        ASSERT_NE(k, nullptr);
        QTest::mouseClick(k->cmdFunction, Qt::LeftButton);
        QMenu *menu = k->mainToolBar->lastPopup();
        ASSERT_NE(menu, nullptr);
        QAction *change = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Benutzerwechsel"))
                change = a;
        ASSERT_NE(change, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(change).center());
        ASSERT_EQ(G().SitzungRecord.PersonalID, name == "Karl Kasse" ? cashier : owner);
    }

    frmLogin *login = nullptr;
    int owner = 0;
    int cashier = 0;
};

// After a cashier change at the till the quick start acts with the new
// cashier's rights: every guarded item refuses, and a staff window the owner
// left open is closed. Back at the owner, the staff window opens again.
TEST_F(TillRights, AfterACashierChangeTheQuickStartActsWithTheCashiersRights)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Olga Inhaber", "4711"));
    clickBar("Personal");
    ASSERT_NE(frmPersonal::Instance(), nullptr);
    clickBar("Kasse");
    ASSERT_NE(till(), nullptr);
    ASSERT_NO_FATAL_FAILURE(changeCashier("Karl Kasse", "1111"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!frmPersonal::Instance() || !frmPersonal::Instance()->isVisible());

    for (const char *key : {"Artikel", "Personal", "Kunden", "Berichte", "KassenAbschluss", "Setup", "KassenAbrechnung"}) {
        SCOPED_TRACE(key);
        ui.ui().messages.clear();
        clickBar(QString::fromLatin1(key));
        ASSERT_EQ(ui.ui().messages.size(), 1u) << ui.ui().texts().join(" | ").toStdString();
        EXPECT_EQ(lastMessage().text, QLatin1String(key) == "KassenAbrechnung" ? kNoRightsTill : kNoRights);
        EXPECT_TRUE(ui.ui().inputs.empty());
    }
    EXPECT_TRUE(!frmPersonal::Instance() || !frmPersonal::Instance()->isVisible());
    // "Kassenbetrieb" in the quick start only brings the till to the front:
    // the owner's login does not make her the cashier again.
    ui.ui().messages.clear();
    clickBar("Kasse");
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(G().SitzungRecord.PersonalID, cashier);
    EXPECT_FALSE(G().SitzungRecord.R_Personal);
    clickBar("Personal");
    EXPECT_EQ(lastMessage().text, kNoRights);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT R_Personal FROM Personal WHERE ID = ?;"), {owner}).toBool());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT R_Personal FROM Personal WHERE ID = ?;"), {cashier}).toBool());

    ASSERT_NO_FATAL_FAILURE(changeCashier("Olga Inhaber", "4711"));
    ui.ui().messages.clear();
    clickBar("Personal");
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join(" | ").toStdString();
    ASSERT_NE(frmPersonal::Instance(), nullptr);
    EXPECT_TRUE(frmPersonal::Instance()->isVisible());
}

// "Abmelden" with a position open and "Nein" to voiding it: the till stays
// with its order, but nobody is at it, so the owner's discount check no
// longer passes, until a cashier logs in through the cashier change.
TEST_F(TillRights, AfterALogoutTheTillThatKeptItsOrderActsWithNobodysRights)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Olga Inhaber", "4711"));
    clickBar("Kasse");
    frmKasse *k = till();
    ASSERT_NE(k, nullptr);
    QApplication::setActiveWindow(k);
    k->txtInput->setFocus();
    QTest::keyClicks(k->txtInput, QStringLiteral("1001"));
    QTest::keyClick(k->txtInput, Qt::Key_Return);
    ASSERT_EQ(k->lvwBestellung->topLevelItemCount(), 1);

    ui.ui().messages.clear();
    ui.ui().answers = {Answer::No}; // keep the positions
    clickBar("Logout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(till(), k);
    EXPECT_EQ(frmMainInstance(), nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(k->lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(G().SitzungRecord.PersonalID, 0);
    EXPECT_TRUE(k->mainStatusBar->PanelUser().trimmed().isEmpty());

    // Anyone at the till: F2 and the discount button refuse.
    QApplication::setActiveWindow(k);
    ui.ui().messages.clear();
    QTest::keyClick(k->txtInput, Qt::Key_F2);
    QTest::mouseClick(k->cmdRabatt, Qt::LeftButton);
    ASSERT_EQ(ui.ui().messages.size(), 2u) << ui.ui().texts().join(" | ").toStdString();
    EXPECT_EQ(ui.ui().messages[0].text, kNoRightsTill);
    EXPECT_EQ(ui.ui().messages[1].text, kNoRightsTill);

    // The owner logs in through the cashier change: the discount asks again.
    ASSERT_NO_FATAL_FAILURE(changeCashier("Olga Inhaber", "4711"));
    QApplication::setActiveWindow(k);
    ui.ui().messages.clear();
    ui.ui().answers = {Answer::No};
    vtr::ui::ModalScriptGuard pad;
    bool padShown = false;
    pad.on(QStringLiteral("frmKasseRabatt"), [&](QDialog &d) {
        padShown = true;
        d.reject();
    });
    QTest::keyClick(k->txtInput, Qt::Key_F2);
    EXPECT_TRUE(padShown);
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_EQ(ui.ui().messages.front().text, "Möchten Sie alle Artikel rabattieren?");
}

/*
 * Tests how the till form opens its secondary windows and what it does with their result. The
 * customer and article searches are reached through the hooks in kasseFenster(), which the tests
 * replace with lambdas, while offers, delivery notes and returns are modal dialogs caught by name
 * through ModalScriptGuard. Form and search talk through the global records in G(): the form
 * presets the record, the hook edits it, and Status or OK tells the form whether a choice was
 * made.
 */
#include "app/till/window/frmKasseBenutzerWechsel.h"

#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNTitleBar.h"
#include "tests/app/till/TillFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The form is loaded with the switches on and the returns right granted, so a test takes away only
// what it examines.
class KasseFensterTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // Copied before a test can replace a hook, because kasseFenster() hands out the shared
        // object itself.
        saved = kasseFenster();
        allSwitches(true);
        G().SitzungRecord.R_RechnungEdit = true;
        kasse = std::make_unique<frmKasse>();
        ASSERT_TRUE(kasse->Form_Load());
    }
    void TearDown() override
    {
        // A hook may refer to locals of the test body, as count does with opened, and those are
        // gone by now. The hooks are therefore put back before the form is destroyed.
        kasseFenster() = saved;
        kasse.reset();
        TillFixture::TearDown();
    }
    std::unique_ptr<frmKasse> kasse;
    KasseFenster saved; // the till's built-in windows, put back after each test
};

TEST_F(KasseFensterTest, EverySwitchStopsItsWindow)
{
    int opened = 0;
    auto count = [&](QWidget *owner) {
        EXPECT_EQ(owner, kasse.get());
        ++opened;
    };
    // SelectKunde runs one of these hooks and the other three calls run dialogs, so 1 + 3 gives
    // the 4 expected below.
    kasseFenster() = KasseFenster{count, count, {}};
    vtr::ui::ModalScriptGuard modal;
    const QStringList dialogs{QStringLiteral("frmKasseAngebote"), QStringLiteral("frmKasseLieferung"),
                              QStringLiteral("frmKasseReklamation")};
    for (const QString &name : dialogs)
        modal.on(name, [&](QDialog &d) { count(d.parentWidget()); });
    // The counter is not reset between the two rounds, so a window that opened in spite of its
    // switch would also spoil the final 4.
    allSwitches(false);
    kasse->SelectKunde();
    kasse->ShowAngebote();
    kasse->ShowLieferscheine();
    kasse->ShowReklamation();
    EXPECT_EQ(opened, 0);
    allSwitches(true);
    kasse->SelectKunde();
    kasse->ShowAngebote();
    kasse->ShowLieferscheine();
    kasse->ShowReklamation();
    EXPECT_EQ(opened, 4);
    for (const QString &name : dialogs)
        EXPECT_EQ(vtr::ui::modalRunCount(name), 1) << name.toStdString();
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KasseFensterTest, ChosenCustomerWritesTheCustomerLine)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Brot"), 2.5);
    addBestellung(maschine, QStringLiteral("100"), QStringLiteral("Brot"), 1, 2.5);
    // A leftover of the previous customer; the hook checks that SelectKunde cleared it before the
    // search opened.
    G().SitzungRecord.Name_2 = QStringLiteral("alt");
    kasseFenster().KundenSuche = [](QWidget *) {
        SitzungRecordType &s = G().SitzungRecord;
        EXPECT_EQ(s.Name_1, QStringLiteral("Standardkunde"));
        EXPECT_TRUE(s.Name_2.isEmpty());
        EXPECT_EQ(s.Status, 0);
        s.Anrede = QStringLiteral("Frau");
        s.Name_1 = QStringLiteral("Kunz");
        s.Rabatt = 5;
        s.Status = 1;
    };
    kasse->SelectKunde();
    EXPECT_EQ(kasse->Title_Bestellung->Caption(), QStringLiteral("Frau Kunz  -  Rabatt: 5/100"));
    // Form_Load ran in SetUp, before the position was stored, so the row can only be here because
    // SelectKunde reloaded the order.
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);

    // Cancelled: the walk-in customer again, the line as it was.
    kasseFenster().KundenSuche = [](QWidget *) { G().SitzungRecord.Status = 0; };
    kasse->SelectKunde();
    EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("Standardkunde"));
    EXPECT_EQ(kasse->Title_Bestellung->Caption(), QStringLiteral("Frau Kunz  -  Rabatt: 5/100"));
}

TEST_F(KasseFensterTest, ReturnsNeedTheRight)
{
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKasseReklamation"), [](QDialog &) {});
    // The switches stay on, so the refusal comes from the right alone. Unlike a switched-off
    // window, which stays silent, it is told to the user.
    G().SitzungRecord.R_RechnungEdit = false;
    kasse->ShowReklamation();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseReklamation")), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."));
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmedlung..."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    G().SitzungRecord.R_RechnungEdit = true;
    kasse->ShowReklamation();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseReklamation")), 1);
}

TEST_F(KasseFensterTest, ArticleSearchBooksItsChoiceOrDropsTheInput)
{
    addArtikel(QStringLiteral("4711"), QStringLiteral("Seife"), 3);
    kasse->txtInput->setText(QStringLiteral("4711"));
    kasse->txtMal->setText(QStringLiteral("2"));
    // The typed text arrives as the article name. OK stays 0, which counts as no choice: both
    // fields are emptied and nothing is booked, although an article 4711 exists.
    kasseFenster().ArtikelSuche = [](QWidget *) {
        const ArtikelRecordType &a = G().ArtikelRecord;
        EXPECT_EQ(a.Name, QStringLiteral("4711"));
        EXPECT_EQ(a.Einheit, QStringLiteral("Stück"));
        EXPECT_EQ(a.OK, 0);
    };
    kasse->ShowArtikelSuche();
    EXPECT_TRUE(kasse->txtInput->text().isEmpty());
    EXPECT_TRUE(kasse->txtMal->text().isEmpty());
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 0);

    kasse->txtInput->setText(QStringLiteral("Sei"));
    // Number and OK are enough for a booking; the typed "Sei" plays no part in which article is
    // taken.
    kasseFenster().ArtikelSuche = [](QWidget *) {
        G().ArtikelRecord.Nummer = QStringLiteral("4711");
        G().ArtikelRecord.OK = 1;
    };
    kasse->ShowArtikelSuche();
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(0), QStringLiteral("4711"));
}

TEST_F(KasseFensterTest, WindowsNotInThisBuildAreTold)
{
    // With an empty hook there is nothing to call, so the form must answer with one message.
    kasseFenster().KundenSuche = {};
    kasse->SelectKunde();
    EXPECT_EQ(ui.ui().messages.size(), 1u);
}

} // namespace

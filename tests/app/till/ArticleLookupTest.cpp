#include "EntryFixture.h"

#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "app/articles/frmArtikelDetail.h"
#include "app/till/dialogs/frmKasseFreierArtikel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <functional>

using namespace entrytest;
using vtr::ui::Answer;
using vtr::ui::Icon;
using vtr::ui::modalRunCount;

namespace {

const QString kMinus = QStringLiteral("Sie können keine Minusbuchungen vornehmen. Bitte wenden Sie sich an Ihren "
                                      "Administrator.");
const QString kAsk = QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden. Möchten Sie "
                                    "diesen jetzt anlegen?");
const QString kNoRight = QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen");
const QString kInactive = QStringLiteral("Der von Ihnen gewünschte Artikel wurde als nicht Aktiv markiert und kann "
                                         "zur Zeit nicht verkauft werden.");

} // namespace

class ArticleLookup : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // Scripted dialogs: one that nobody expected fails the press instead
        // of waiting for a user.
        dialogs.on(QStringLiteral("unexpected"), [](QDialog &) {});
    }
};

// The lookup chain, one press per row: what the input denotes, what is
// booked at which price and rate, and what the cashier is told.
TEST_F(ArticleLookup, ChainTable)
{
    article(QStringLiteral("4711"), {{"Name", "Kaffee"}, {"VKPreis", 4.2}});
    article(QStringLiteral("INAKTIV"), {{"Aktiv", false}, {"PreisAngabe", true}});
    article(QStringLiteral("@@21"), {{"Name", "Wurst"}, {"WarenGruppe", "Theke"}, {"SteuerSatz", 7.0},
                                     {"Einheit", "kg"}, {"Aktiv", false}, {"PreisAngabe", true}});
    article(QStringLiteral("A-100"), {{"Name", "Schraube"}});
    article(QStringLiteral("A-200"), {{"Name", "Mutter"}});
    article(QStringLiteral("Öl-5W"), {{"Name", "Motoröl"}});
    supplierOrder(QStringLiteral("B-1"), QStringLiteral("A-100"));
    supplierOrder(QStringLiteral("B-2"), QStringLiteral("A-100"), QStringLiteral("Eisen GmbH"));
    supplierOrder(QStringLiteral("B-2"), QStringLiteral("A-200"), QStringLiteral("Stahl AG"));
    supplierOrder(QStringLiteral("B-3"), QStringLiteral("FEHLT"));
    setService(QStringLiteral("LastSteuerSatz"), QStringLiteral("7"));
    G().EnabledOrderSearch = true;

    // Several articles under one order number: the choice takes the second.
    dialogs.on(QStringLiteral("frmKasseArtikelLieferanten"), [](QDialog &d) {
        auto *list = d.findChild<QTreeWidget *>(QStringLiteral("lvwArtikel"));
        ASSERT_EQ(list->topLevelItemCount(), 2);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });

    struct Case {
        const char *input;
        bool minusBuchung;
        const char *nummer; // "" nothing booked
        const char *name;
        double price;
        double rate;
        QStringList messages;
        int choices; // runs of the supplier-order choice
    };
    const std::vector<Case> cases{
        {"12,50", false, "400-Diverses", "Diverser Artikel", 12.5, 7, {}, 0},
        {"0,00", false, "400-Diverses", "Diverser Artikel", 0, 7, {}, 0},
        {"-5,00", false, "", "", 0, 0, {kMinus}, 0},
        {"-5,00", true, "400-Diverses", "Diverser Artikel", -5, 7, {}, 0},
        {"4711", false, "4711", "Kaffee", 4.2, 19, {}, 0},
        {"  4711 ", false, "4711", "Kaffee", 4.2, 19, {}, 0},
        {"öl-5w", false, "Öl-5W", "Motoröl", 2.5, 19, {}, 0}, // the letter case does not count
        {"4190000012990", false, "4190000012990", "Zeitschrift", 12.99, 7, {}, 0},
        {"4140000012990", false, "4140000012990", "Zeitschrift", 12.99, 19, {}, 0},
        {"41400000129901", false, "", "", 0, 0, {}, 0},  // 14 characters: no code
        {"414000001299", false, "", "", 0, 0, {}, 0},    // 12 characters: no code
        {"2100000004990", false, "@@21", "Wurst", 4.99, 7, {}, 0},
        {"2199999999999", false, "@@21", "Wurst", 999.99, 7, {}, 0},
        {"B-1", false, "A-100", "Schraube", 2.5, 19, {}, 0},
        {"B-2", false, "A-200", "Mutter", 2.5, 19, {}, 1},
        {"B-3", false, "", "", 0, 0, {}, 0}, // its article is missing: on to "nothing"
        {"1,2,3", false, "", "", 0, 0, {}, 0},
        {"INAKTIV", false, "", "", 0, 0, {kInactive}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        G().MinusBuchung = c.minusBuchung;
        till.booked.clear();
        signal.heard.clear();
        ui.ui().messages.clear();
        const int choicesBefore = modalRunCount(QStringLiteral("frmKasseArtikelLieferanten"));
        enter(QString::fromUtf8(c.input), QStringLiteral("1"));

        EXPECT_EQ(ui.ui().texts(), c.messages);
        EXPECT_EQ(modalRunCount(QStringLiteral("frmKasseArtikelLieferanten")) - choicesBefore, c.choices);
        EXPECT_EQ(till.input, "");
        EXPECT_EQ(till.quantity, "");
        if (QString::fromUtf8(c.nummer).isEmpty()) {
            EXPECT_TRUE(till.booked.empty());
            // Only an input that denotes nothing sounds the signal.
            EXPECT_EQ(signal.heard.isEmpty(), !c.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(till.booked.size(), 1u);
        const ArtikelRecordType &a = till.booked.front();
        EXPECT_EQ(a.Nummer, c.nummer);
        EXPECT_EQ(a.Name, c.name);
        EXPECT_EQ(a.VKPreis, money(c.price));
        EXPECT_EQ(a.SteuerSatz, money(c.rate));
        EXPECT_EQ(a.Buchungs_Menge, 1);
        EXPECT_TRUE(signal.heard.isEmpty());
    }
    // Neither codes nor templates nor the refusal touch Artikel or any pad.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel")).toInt(), 6);
    EXPECT_EQ(modalRunCount(QStringLiteral("frmKassePreisAngabe")), 0);
}

TEST_F(ArticleLookup, SpecialPositionsCarryTheirFixedValues)
{
    enter(QStringLiteral("4190000012990"), QStringLiteral("3"));
    ASSERT_EQ(till.booked.size(), 1u);
    const ArtikelRecordType &press = till.booked.back();
    EXPECT_EQ(press.WarenGruppe, "Zeitungen / Zeitschriften");
    EXPECT_EQ(press.Einheit, "Stück");
    EXPECT_EQ(press.EKPreis, money(12.99)); // bought at what it is sold for
    EXPECT_EQ(press.Buchungs_Menge, 3);
    EXPECT_TRUE(press.Aktiv);
    EXPECT_FALSE(press.LagerAktiv);

    article(QStringLiteral("@@"), {{"Name", "Alles"}, {"Zusatz1", "Z1"}, {"LagerAktiv", true}});
    article(QStringLiteral("@@9"), {{"Name", "Nie erreicht"}});
    enter(QStringLiteral("9912345678901"));
    ASSERT_EQ(till.booked.size(), 2u);
    // The empty template text matches every code, so the one after it is
    // never reached (the database returns them in the order they came).
    EXPECT_EQ(till.booked.back().Nummer, "@@");
    EXPECT_EQ(till.booked.back().Zusatz1, "Z1");
    EXPECT_TRUE(till.booked.back().LagerAktiv);
    EXPECT_EQ(till.booked.back().VKPreis, money(678.9));

    // Linked articles follow each booking unless they are being booked.
    ASSERT_EQ(till.linked.size(), 2u);
    EXPECT_EQ(till.linked.front(), std::make_pair(QStringLiteral("4190000012990"), 3.0));
    till.verbund = true;
    enter(QStringLiteral("9912345678901"));
    EXPECT_EQ(till.linked.size(), 2u);
}

TEST_F(ArticleLookup, FreeAmountDialogAndTheRateWrittenBack)
{
    // The key missing: written as "1" and the dialog opens with the proposal.
    setService(QStringLiteral("ShowManualArtikelDialog"), QString());
    dialogs.on(QStringLiteral("frmKasseFreierArtikel"), [](QDialog &d) {
        auto &f = static_cast<frmKasseFreierArtikel &>(d);
        EXPECT_EQ(f.txtName->text(), "Diverser Artikel");
        EXPECT_EQ(f.cboWarenGruppe->currentText(), "Diverses");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "19,0"); // no LastSteuerSatz: the full rate
        typeInto(f.txtName, QStringLiteral("  Blumen "));
        f.cboWarenGruppe->setEditText(QStringLiteral(" Garten "));
        f.cboSteuerSatz->setCurrentIndex(1);
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    enter(QStringLiteral("3,99"), QStringLiteral("2"));
    EXPECT_EQ(service(QStringLiteral("ShowManualArtikelDialog")), "1");
    EXPECT_EQ(service(QStringLiteral("LastSteuerSatz")), "7");
    ASSERT_EQ(till.booked.size(), 1u);
    EXPECT_EQ(till.booked[0].Name, "Blumen");
    EXPECT_EQ(till.booked[0].WarenGruppe, "Garten");
    EXPECT_EQ(till.booked[0].SteuerSatz, money(7));
    EXPECT_EQ(till.booked[0].Buchungs_Menge, 2);

    // An empty name is refused in the dialog; cancelling books nothing and
    // leaves the rate alone.
    dialogs.on(QStringLiteral("frmKasseFreierArtikel"), [](QDialog &d) {
        auto &f = static_cast<frmKasseFreierArtikel &>(d);
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "7,0");
        f.txtName->clear();
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        f.cboSteuerSatz->setCurrentIndex(0);
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    enter(QStringLiteral("3,99"), QStringLiteral("2"));
    EXPECT_EQ(till.booked.size(), 1u);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen ein Namen für diesen Artikel eingeben.")});
    EXPECT_EQ(service(QStringLiteral("LastSteuerSatz")), "7");
    EXPECT_EQ(till.input, "");
    EXPECT_EQ(till.quantity, "");
}

TEST_F(ArticleLookup, SupplierOrderChoiceCancelledAndSearchedOncePerPress)
{
    G().EnabledOrderSearch = true;
    article(QStringLiteral("A-100"));
    supplierOrder(QStringLiteral("B-2"), QStringLiteral("A-100"));
    supplierOrder(QStringLiteral("B-2"), QStringLiteral("A-100"));
    dialogs.on(QStringLiteral("frmKasseArtikelLieferanten"),
               [](QDialog &d) { QTest::mouseClick(d.findChild<QPushButton *>("cmdCancel"), Qt::LeftButton); });
    enter(QStringLiteral("B-2"), QStringLiteral("4"));
    EXPECT_TRUE(till.booked.empty());
    EXPECT_EQ(till.input, "");
    EXPECT_EQ(till.quantity, "");
    EXPECT_TRUE(signal.heard.isEmpty());

    // An order number that leads to another order number is not followed.
    supplierOrder(QStringLiteral("B-5"), QStringLiteral("B-6"));
    supplierOrder(QStringLiteral("B-6"), QStringLiteral("A-100"));
    enter(QStringLiteral("B-5"));
    EXPECT_TRUE(till.booked.empty());
    EXPECT_FALSE(signal.heard.isEmpty());
}

TEST_F(ArticleLookup, NotFoundSignalOrOffer)
{
    // The signal: with a sound card seven short sounds, else three tones.
    G().IsSoundCardAktiv = true;
    enter(QStringLiteral("GIBTSNICHT"), QStringLiteral("2"));
    EXPECT_EQ(signal.heard.count(QStringLiteral("info")), 7);
    EXPECT_EQ(signal.heard.count(QStringLiteral("pause 150")), 7);
    EXPECT_EQ(till.quantity, "");
    signal.heard.clear();
    G().IsSoundCardAktiv = false;
    enter(QStringLiteral("GIBTSNICHT"));
    EXPECT_EQ(signal.heard, (QStringList{"200Hz/300ms", "500Hz/500ms", "200Hz/300ms"}));
    EXPECT_TRUE(ui.ui().messages.empty());

    // The offer: No ends it; Yes without the right gives the refusal.
    G().DisabledAskForNewArtikel = false;
    signal.heard.clear();
    ui.ui().answers = {Answer::No};
    enter(QStringLiteral("GIBTSNICHT"), QStringLiteral("2"));
    ui.ui().answers = {Answer::Yes};
    G().SitzungRecord.R_Artikel = false;
    enter(QStringLiteral("GIBTSNICHT"), QStringLiteral("2"));
    EXPECT_EQ(ui.ui().texts(), (QStringList{kAsk, kAsk, kNoRight}));
    EXPECT_EQ(ui.ui().messages[0].icon, Icon::Question);
    EXPECT_EQ(ui.ui().messages[2].icon, Icon::Critical);
    EXPECT_EQ(modalRunCount(QStringLiteral("frmArtikelDetail")), 0);
    EXPECT_TRUE(signal.heard.isEmpty());
    EXPECT_TRUE(till.booked.empty());
    EXPECT_EQ(till.quantity, "");
}

TEST_F(ArticleLookup, CreatedArticleIsStoredAndGoesThroughTheChecks)
{
    G().DisabledAskForNewArtikel = false;
    ui.ui().answers = {Answer::Yes};
    dialogs.on(QStringLiteral("frmArtikelDetail"), [](QDialog &d) {
        auto &f = static_cast<frmArtikelDetail &>(d);
        // Proposed: the number typed, trimmed, one piece at the full rate.
        EXPECT_EQ(f.txtArtikelNummer->text(), "999");
        EXPECT_EQ(f.cboEinheit->currentText(), "Stück");
        EXPECT_EQ(f.windowTitle(), "Neuer Artikel...");
        EXPECT_EQ(G().ArtikelRecord.SteuerSatz, money(19));
        typeInto(f.txtArtikelName, QStringLiteral("Neuer Artikel"));
        f.cboWarenGruppe->setEditText(QStringLiteral("Neu"));
        f.txtVKPreis->setText(QStringLiteral("1,75"));
        f.chkPreisAngabe->setChecked(true);
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    dialogs.on(QStringLiteral("frmKassePreisAngabe"), [](QDialog &d) {
        auto *field = d.findChild<QLineEdit *>(QStringLiteral("txtInput"));
        EXPECT_EQ(field->text(), "1,75");
        typeInto(field, QStringLiteral("2"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdEnter")), Qt::LeftButton);
    });
    // Blanks around the number: the article is created and found under the
    // same trimmed number, so the question comes once.
    enter(QStringLiteral(" 999 "), QStringLiteral("2"));
    EXPECT_EQ(ui.ui().texts(), QStringList{kAsk});
    vtr::db::Recordset row = db().openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = '999'"),
                                                vtr::db::RecordsetType::Snapshot);
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(row.text(QStringLiteral("Name")), "Neuer Artikel");
    EXPECT_EQ(row.text(QStringLiteral("Einheit")), "Stück");
    EXPECT_TRUE(row.value(QStringLiteral("LagerAktiv")).toBool());
    EXPECT_TRUE(row.value(QStringLiteral("PreisAngabe")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("VKPreis")).toDouble(), 1.75);
    ASSERT_EQ(till.booked.size(), 1u);
    EXPECT_EQ(till.booked[0].Nummer, "999");
    EXPECT_EQ(till.booked[0].VKPreis, money(2)); // the price pad opened before the booking
    EXPECT_EQ(till.booked[0].Buchungs_Menge, 2);

    // Cancelling the detail dialog stores nothing.
    ui.ui().answers = {Answer::Yes};
    dialogs.on(QStringLiteral("frmArtikelDetail"),
               [](QDialog &d) { QTest::mouseClick(d.findChild<QPushButton *>("cmdCancel"), Qt::LeftButton); });
    enter(QStringLiteral("998"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel")).toInt(), 1);
    EXPECT_EQ(till.booked.size(), 1u);
}

TEST_F(ArticleLookup, RunTimeFailureKeepsBothFields)
{
    article(QStringLiteral("4711"));
    enter(QStringLiteral("4711"), QStringLiteral("drei"));
    EXPECT_TRUE(till.booked.empty());
    EXPECT_EQ(till.input, "4711");
    EXPECT_EQ(till.quantity, "drei");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("13")));

    // A press code whose price positions are not digits.
    enter(QStringLiteral("41900000AB990"));
    EXPECT_TRUE(till.booked.empty());
    EXPECT_EQ(till.input, "41900000AB990");
    EXPECT_EQ(ui.ui().messages.size(), 2u);

    // An empty or blank input does nothing at all.
    enter(QStringLiteral("   "), QStringLiteral("5"));
    EXPECT_EQ(till.quantity, "5");
    EXPECT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_TRUE(signal.heard.isEmpty());
}

// The goods purchase window: its load, the seller panel, the article entry
// with its filters and checks, and the purchase list it queues.
#include "WarenAnkaufFixture.h"

#include "app/articles/frmWarenAnkauf.h"
#include "app/till/window/frmKasse.h"
#include "components/wizard/WizardPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using contactstest::WarenAnkaufFixture;

// Each test opens its own window as a local variable, so the window is destroyed before the
// fixture members it was built from. Confirmations and refusals are read from boxes(), and rows
// that must not have been written are counted with count().
class frmWarenAnkaufTest : public WarenAnkaufFixture {
protected:
    // Rows and settings a test wants to see in the lists, captions or proposed number have to be
    // in place before this call, because the tests expect them as soon as the window is up. The
    // window is shown before it is returned, since isVisible() and QApplication::focusWidget() say
    // nothing useful about a dialog that was only constructed.
    std::unique_ptr<frmWarenAnkauf> open()
    {
        auto w = std::make_unique<frmWarenAnkauf>(printer, property);
        showActive(*w);
        return w;
    }
    static void fill(frmWarenAnkauf &w, const QString &nummer) { fillArticle(w, nummer); }
    // A real press and release at the button, not a call to its click(), so the focus moves as it
    // does for a user; the tests on where the focus ends up depend on that.
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Both are passed to the window's constructor. As members they exist before open() runs and
    // outlive the window of the test body.
    vtr::print::PrintSurface printer;
    vtr::proplist::PropertyList property;
};

TEST_F(frmWarenAnkaufTest, WindowShowsItsCaptionsControlsAndChoiceLists)
{
    // The four rows carry a repeated rate, group and unit, a blank group, a missing unit and a
    // missing rate. The lists below must show each value once and skip the blank and missing ones.
    addArticle(QStringLiteral("1"), 16.0, QStringLiteral("Spiele"), QStringLiteral("Stück"));
    addArticle(QStringLiteral("2"), 7.0, QStringLiteral("Bücher"), QStringLiteral("Paket"));
    addArticle(QStringLiteral("3"), 16.0, QStringLiteral(" "), QString());
    addArticle(QStringLiteral("4"), QVariant(), QStringLiteral("Spiele"), QStringLiteral("Stück"));
    addSupplier(QStringLiteral("Herr"), QStringLiteral("Meier"));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Warenankauf"));
    EXPECT_EQ(w->wizPane->findChild<QLabel *>(QStringLiteral("lblHeaderTitle"))->text(),
              QStringLiteral("Lieferanten & Artikeldaten..."));
    // Equal minimum and maximum mean the user cannot change the width.
    EXPECT_EQ(w->width(), w->minimumWidth());
    EXPECT_EQ(w->width(), w->maximumWidth());
    // Collects the entries in display order, so the comparisons below check sorting as well as
    // content.
    auto items = [](QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // The rates are ordered as numbers: sorted as text, "16,0" would come before "7,0".
    EXPECT_EQ(items(w->cboSteuerSatz), (QStringList{QStringLiteral("7,0"), QStringLiteral("16,0")}));
    EXPECT_EQ(items(w->cboWarenGruppe), (QStringList{QStringLiteral("Bücher"), QStringLiteral("Spiele")}));
    EXPECT_EQ(items(w->cboEinheit), (QStringList{QStringLiteral("Paket"), QStringLiteral("Stück")}));
    EXPECT_EQ(items(w->cboAnrede), QStringList{QStringLiteral("Herr")});
    // Filled lists must not preselect an entry. An editable field left empty makes the checks on
    // adding refuse the article until somebody has chosen a value.
    for (QComboBox *c : {w->cboSteuerSatz, w->cboWarenGruppe, w->cboEinheit, w->cboAnrede, w->cboLand})
        EXPECT_TRUE(c->currentText().isEmpty()) << c->objectName().toStdString();
    // nothing gets a default at load
    for (QLineEdit *f : {w->txtMenge, w->txtAnzahl, w->txtEKPreis, w->txtVKPreis, w->txtKundenNummer})
        EXPECT_TRUE(f->text().isEmpty());
    EXPECT_TRUE(w->chkAktiv->isChecked() && w->chkRabatt->isChecked());
    EXPECT_FALSE(w->chkPreisAngabe->isChecked() || w->chkVolumenAngabe->isChecked() || w->chkSNAngabe->isChecked()
                 || w->chkLagerHaltung->isChecked());
    // In a QDialog an autoDefault button becomes the default one when it has the focus, so both
    // flags must be off for Enter to press nothing.
    for (QPushButton *b : {w->cmdOKNew, w->cmdOK, w->cmdCancel, w->cmdNewLieferant})
        EXPECT_FALSE(b->isDefault() || b->autoDefault());
    EXPECT_EQ(w->cmdOKNew->text(), QStringLiteral("Artikel hinzufügen..."));
    EXPECT_EQ(w->cmdDate->toolTip(), QStringLiteral("Datum einfügen"));
    EXPECT_EQ(w->txtKundenNummer->maxLength(), 20);
    EXPECT_EQ(w->txtArtikelNummer->maxLength(), 30);
    // All these labels share one object name, so a lookup by name cannot tell them apart. The
    // number in the "Index" property does, and lblBezeichnung(15) must return the label that
    // carries 15.
    EXPECT_EQ(w->lblBezeichnung(15)->objectName(), QStringLiteral("lblBezeichnung"));
    EXPECT_EQ(w->lblBezeichnung(15)->property("Index").toInt(), 15);
    EXPECT_EQ(w->findChildren<QLabel *>(QStringLiteral("lblBezeichnung")).size(), 24);
    EXPECT_TRUE(boxes().messages.empty());
    // The picture is there to be looked at; no expectation depends on it.
    w->grab().save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("frmWarenAnkauf.png")));
}

TEST_F(frmWarenAnkaufTest, SettingsChangeTheTwoLabels)
{
    // One row holds the two settings and the captions expected for labels 15 and 23. The captions
    // are UTF-8 because of the umlaut in the second row.
    struct Fall {
        bool special, torvik;
        const char *label15, *label23;
    };
    for (const Fall &f : {Fall{false, false, "Zusatz 1 / 2", "Kunden Nr."}, Fall{true, true, "Gr. / Liefertermin", "Verkäufer Nr"}}) {
        // The settings are changed first and a new window is opened in each pass, so the captions
        // come from a load under these values and not from a window that is already open.
        G().PrintSpecialBon = f.special;
        G().Torvik = f.torvik;
        auto w = open();
        EXPECT_EQ(w->lblBezeichnung(15)->text(), QString::fromUtf8(f.label15));
        EXPECT_EQ(w->lblBezeichnung(23)->text(), QString::fromUtf8(f.label23));
        // isVisible() is true only if the window itself is shown too, so this works only on a
        // window from open().
        EXPECT_EQ(w->cmdLiefertermin->isVisible(), f.special);
        EXPECT_TRUE(w->cmdDate->isVisible());
        // The width is checked only with the special setting; the first row makes no statement
        // about it.
        if (f.special) {
            EXPECT_EQ(w->txtZusatz2->width(), vtr::ui::twips(1395));
        }
    }
}

// The proposed number is the highest short number in the table, plus 1, plus the number of queued
// articles. With 41 stored that gives 42 at load, 43 with one article queued and 44 with two. The
// queued 77 does not raise it to 78.
TEST_F(frmWarenAnkaufTest, ProposalCountsShortNumbersAndTheQueue)
{
    // Only 41 counts. The numbers with 8 and 13 digits are too long to be taken as the shop's
    // running number, otherwise the proposal would be 12345679 or higher.
    addArticle(QStringLiteral("41"));
    addArticle(QStringLiteral("12345678"));
    addArticle(QStringLiteral("4006381333931"));
    auto w = open();
    EXPECT_EQ(w->txtArtikelNummer->text(), QStringLiteral("42"));
    fill(*w, QStringLiteral("  77 "));
    // These lengths lie above the limits for unit (20) and group (50). The 60 characters also go
    // into the free field and the serial number, which must keep all of them.
    const QString unit25 = QString(25, QLatin1Char('E'));
    const QString group60 = QString(60, QLatin1Char('G'));
    const QString long60 = QString(60, QLatin1Char('L'));
    w->cboEinheit->setEditText(unit25);
    w->cboWarenGruppe->setEditText(group60);
    w->txtFreiFeld->setText(long60);
    // The leading space must be gone in the queue, as it must be around the article number and
    // Zusatz1.
    w->txtSNNummer->setText(QStringLiteral(" ") + long60);
    w->txtLangText->setPlainText(long60 + QStringLiteral("\n") + long60);
    w->txtZusatz1->setText(QStringLiteral(" Rot "));
    // Both boxes are set opposite to their state at load, so the queued values below must come
    // from the boxes and cannot be fixed defaults.
    w->chkLagerHaltung->setChecked(true);
    w->chkRabatt->setChecked(false);
    click(w->cmdOKNew);
    ASSERT_EQ(w->lvwArtikel.count(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("Dieser Artikel wurde der Warenankaufsliste hinzugefügt. Sie können jetzt "
                                         "weitere Artikel eingeben. Sobald Sie auf Speichern klicken, werden alle Daten "
                                         "in die Datenbank geschrieben."));
    // A reference to the window's own list, so it also shows the second article added further
    // down.
    const WarenAnkaufListe &l = w->lvwArtikel;
    // Reads a column of the first row by its heading, which keeps the expectations independent of
    // the column order.
    auto t = [&](const char *h) { return l.text(0, QString::fromLatin1(h)); };
    EXPECT_EQ(t("ArtikelNummer"), QStringLiteral("77"));
    EXPECT_EQ(t("Einheit"), unit25.left(20));
    // The cut happens on the way into the queue: the field itself still holds all 60 characters
    // after the add, as checked below.
    EXPECT_EQ(t("WarenGruppe"), group60.left(50));
    EXPECT_EQ(t("FreiFeld"), long60);
    EXPECT_EQ(t("SN"), long60);
    EXPECT_EQ(t("LangText"), long60 + QStringLiteral("\n") + long60);
    EXPECT_EQ(t("Zusatz1"), QStringLiteral("Rot"));
    // Price, pieces and rate are not set in this test; they are the values fill() typed in.
    EXPECT_EQ(t("EK"), QStringLiteral("12,50"));
    EXPECT_EQ(t("Anzahl"), QStringLiteral("2"));
    EXPECT_EQ(t("SteuerSatz"), QStringLiteral("19,0"));
    // A checked box is queued as -1 and an unchecked one as 0.
    EXPECT_EQ(t("Aktiv"), QStringLiteral("-1"));
    EXPECT_EQ(t("Rabatt"), QStringLiteral("0"));
    EXPECT_EQ(t("LagerHaltung"), QStringLiteral("-1"));
    EXPECT_EQ(WarenAnkaufListe::columnHeaders().size(), 20);

    // the reset: group and rate kept, the focus stays on the button clicked
    EXPECT_EQ(w->txtArtikelNummer->text(), QStringLiteral("43"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdOKNew);
    EXPECT_EQ(w->cboWarenGruppe->currentText(), group60);
    EXPECT_EQ(w->cboSteuerSatz->currentText(), QStringLiteral("19,0"));
    // Unlike the group, the unit typed for the last article is not kept but goes back to this
    // value.
    EXPECT_EQ(w->cboEinheit->currentText(), QStringLiteral("Stück"));
    // Quantity and pieces get a 1 only after an add; at load the same two fields are empty.
    EXPECT_EQ(w->txtMenge->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtAnzahl->text(), QStringLiteral("1"));
    // no price is proposed for the next article
    EXPECT_TRUE(w->txtEKPreis->text().isEmpty());
    EXPECT_TRUE(w->txtVKPreis->text().isEmpty());
    for (QLineEdit *f : {w->txtArtikelName, w->txtZusatz1, w->txtZusatz2, w->txtFreiFeld, w->txtSNNummer})
        EXPECT_TRUE(f->text().isEmpty());
    EXPECT_TRUE(w->txtLangText->toPlainText().isEmpty());
    EXPECT_TRUE(w->chkAktiv->isChecked() && w->chkRabatt->isChecked());
    EXPECT_FALSE(w->chkPreisAngabe->isChecked() || w->chkVolumenAngabe->isChecked() || w->chkSNAngabe->isChecked()
                 || w->chkLagerHaltung->isChecked());

    // Only name and prices are typed for the second article. Number, group, rate, unit, quantity
    // and pieces stay as the reset left them, so this add succeeds only if those values pass the
    // checks.
    w->txtArtikelName->setText(QStringLiteral("Zweiter"));
    w->txtEKPreis->setText(QStringLiteral("3,00"));
    w->txtVKPreis->setText(QStringLiteral("5,00"));
    click(w->cmdOKNew);
    ASSERT_EQ(w->lvwArtikel.count(), 2);
    EXPECT_EQ(l.text(1, QStringLiteral("ArtikelNummer")), QStringLiteral("43"));
    EXPECT_EQ(w->txtArtikelNummer->text(), QStringLiteral("44"));
    EXPECT_EQ(count("Artikel"), 3); // nothing written yet
}

// "ABC" is no number and 12345678 is too long, so there is nothing to count up from. Queuing an
// article does not change that: the size of the queue is added only to a number found in the
// table, and the field stays empty instead of showing 1 or 2.
TEST_F(frmWarenAnkaufTest, WithoutAQualifyingNumberTheFieldStaysEmpty)
{
    addArticle(QStringLiteral("ABC"));
    addArticle(QStringLiteral("12345678"));
    auto w = open();
    EXPECT_TRUE(w->txtArtikelNummer->text().isEmpty());
    fill(*w, QStringLiteral("X1"));
    click(w->cmdOKNew);
    EXPECT_EQ(w->lvwArtikel.count(), 1);
    EXPECT_TRUE(w->txtArtikelNummer->text().isEmpty());
    ASSERT_EQ(boxes().messages.size(), 1u); // the confirmation only
    EXPECT_EQ(boxes().messages[0].title, QStringLiteral("Systemmeldung..."));
}

// Each case starts from a complete article, breaks one thing and expects one message, the focus on
// the field to correct, an unchanged queue and the number still as typed.
TEST_F(frmWarenAnkaufTest, AddRefusesAtTheFirstFailingCheck)
{
    // One number in the table and one in the queue cover both places a duplicate can come from.
    // The cases " b-7 " and "q1" show that upper and lower case and surrounding spaces make no
    // difference.
    addArticle(QStringLiteral("B-7"));
    auto w = open();
    fill(*w, QStringLiteral("Q1"));
    click(w->cmdOKNew); // Q1 now queued
    ASSERT_EQ(w->lvwArtikel.count(), 1);
    // The entries of a case are its name for the trace, the change that breaks the article, the
    // expected message and the control that must get the focus.
    const contactstest::PruefFall faelle[] = {
        {"empty number", [](frmWarenAnkauf &f) { f.txtArtikelNummer->setText(QStringLiteral("   ")); },
         "Sie müssen eine gültige Artikelnummer eingeben.", [](frmWarenAnkauf &f) { return f.txtArtikelNummer; }},
        {"number in the table", [](frmWarenAnkauf &f) { f.txtArtikelNummer->setText(QStringLiteral(" b-7 ")); },
         "Diese Artikelnummer wird bereits von einem anderen Artikel verwendet.",
         [](frmWarenAnkauf &f) { return f.txtArtikelNummer; }},
        {"number queued", [](frmWarenAnkauf &f) { f.txtArtikelNummer->setText(QStringLiteral("q1")); },
         "Diese Artikelnummer wird bereits von einem anderen Artikel verwendet.",
         [](frmWarenAnkauf &f) { return f.txtArtikelNummer; }},
        {"group", [](frmWarenAnkauf &f) { f.cboWarenGruppe->setEditText(QStringLiteral(" ")); },
         "Sie müssen eine gültige Warengruppe für diesen Artikel eingeben.",
         [](frmWarenAnkauf &f) { return f.cboWarenGruppe; }},
        {"name", [](frmWarenAnkauf &f) { f.txtArtikelName->clear(); },
         "Sie müssen ein gültigen Name für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtArtikelName; }},
        {"unit", [](frmWarenAnkauf &f) { f.cboEinheit->setEditText(QString()); },
         "Sie müssen ein gültige Einheit für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.cboEinheit; }},
        {"quantity", [](frmWarenAnkauf &f) { f.txtMenge->clear(); },
         "Sie müssen eine gültige Menge für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtMenge; }},
        {"pieces", [](frmWarenAnkauf &f) { f.txtAnzahl->setText(QStringLiteral("zwei")); },
         "Sie müssen eine gültige Anzahl für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtAnzahl; }},
        {"rate", [](frmWarenAnkauf &f) { f.cboSteuerSatz->setEditText(QStringLiteral("voll")); },
         "Sie müssen ein gültigen Steuersatz für diesen Artikel eingeben.",
         [](frmWarenAnkauf &f) { return f.cboSteuerSatz; }},
        {"purchase price", [](frmWarenAnkauf &f) { f.txtEKPreis->clear(); },
         "Sie müssen ein gültigen EK Preis für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtEKPreis; }},
        {"sale price", [](frmWarenAnkauf &f) { f.txtVKPreis->setText(QStringLiteral(",")); },
         "Sie müssen ein gültigen VK Preis für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtVKPreis; }},
        // numbers that would be stored and printed on the purchase form as
        // they stand: nothing of 0 or below, no rate beyond 0 to 100
        {"quantity 0", [](frmWarenAnkauf &f) { f.txtMenge->setText(QStringLiteral("0")); },
         "Sie müssen eine gültige Menge für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtMenge; }},
        {"pieces -3", [](frmWarenAnkauf &f) { f.txtAnzahl->setText(QStringLiteral("-3")); },
         "Sie müssen eine gültige Anzahl für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtAnzahl; }},
        {"pieces 0", [](frmWarenAnkauf &f) { f.txtAnzahl->setText(QStringLiteral("0")); },
         "Sie müssen eine gültige Anzahl für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtAnzahl; }},
        {"rate 190", [](frmWarenAnkauf &f) { f.cboSteuerSatz->setEditText(QStringLiteral("190")); },
         "Sie müssen ein gültigen Steuersatz für diesen Artikel eingeben.",
         [](frmWarenAnkauf &f) { return f.cboSteuerSatz; }},
        {"rate -1", [](frmWarenAnkauf &f) { f.cboSteuerSatz->setEditText(QStringLiteral("-1,0")); },
         "Sie müssen ein gültigen Steuersatz für diesen Artikel eingeben.",
         [](frmWarenAnkauf &f) { return f.cboSteuerSatz; }},
        {"purchase price -50,00", [](frmWarenAnkauf &f) { f.txtEKPreis->setText(QStringLiteral("-50,00")); },
         "Sie müssen ein gültigen EK Preis für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtEKPreis; }},
        {"purchase price 0,00", [](frmWarenAnkauf &f) { f.txtEKPreis->setText(QStringLiteral("0,00")); },
         "Sie müssen ein gültigen EK Preis für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtEKPreis; }},
        {"sale price -60,00", [](frmWarenAnkauf &f) { f.txtVKPreis->setText(QStringLiteral("-60,00")); },
         "Sie müssen ein gültigen VK Preis für diesen Artikel eingeben.", [](frmWarenAnkauf &f) { return f.txtVKPreis; }},
        // the order: an empty group and an empty name give the group's message
        {"group before name",
         [](frmWarenAnkauf &f) {
             f.cboWarenGruppe->setEditText(QString());
             f.txtArtikelName->clear();
         },
         "Sie müssen eine gültige Warengruppe für diesen Artikel eingeben.",
         [](frmWarenAnkauf &f) { return f.cboWarenGruppe; }},
    };
    // All cases share one window, which works because a refused add leaves the queue at the single
    // Q1.
    for (const contactstest::PruefFall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Has to come before the break: it repairs what the previous case damaged, and run
        // afterwards it would overwrite the new fault.
        fill(*w, QStringLiteral("N5"));
        f.brich(*w);
        // Taken after the break and without trimming, so the comparison at the end also notices if
        // a refusal removes the spaces from " b-7 ".
        const QString nummer = w->txtArtikelNummer->text();
        // No case expects the focus here, so the control found focused after the click was chosen
        // by the refusal and is not left over from the case before.
        w->cmdCancel->setFocus();
        // The earlier confirmation or refusal must go, because the next check counts exactly one
        // message.
        boxes().messages.clear();
        click(w->cmdOKNew);
        ASSERT_EQ(boxes().messages.size(), 1u);
        EXPECT_EQ(boxes().messages[0].text, QString::fromUtf8(f.meldung));
        EXPECT_EQ(boxes().messages[0].icon, vtr::ui::Icon::Information);
        EXPECT_EQ(QApplication::focusWidget(), f.fokus(*w));
        EXPECT_EQ(w->lvwArtikel.count(), 1);
        EXPECT_EQ(w->txtArtikelNummer->text(), nummer);
    }
    // the ends of the rate's range pass
    for (const char *satz : {"0", "100"}) {
        // The numbers become R0 and R100, since a repeated number would be refused as a duplicate
        // before the rate is looked at.
        fill(*w, QStringLiteral("R") + QLatin1String(satz));
        w->cboSteuerSatz->setEditText(QLatin1String(satz));
        click(w->cmdOKNew);
        // The new article is the last row, and its rate is queued as typed: "0" does not turn into
        // "0,0".
        EXPECT_EQ(w->lvwArtikel.text(w->lvwArtikel.count() - 1, QStringLiteral("SteuerSatz")), QLatin1String(satz));
    }
    // Q1, R0 and R100; none of the refused cases left a row.
    EXPECT_EQ(w->lvwArtikel.count(), 3);
}

TEST_F(frmWarenAnkaufTest, AmountFieldsFilterKeysAndFormatOnLeaving)
{
    auto w = open();
    w->txtEKPreis->setFocus();
    // The letters are dropped and the point becomes a comma, so these six keys leave "12,5".
    QTest::keyClicks(w->txtEKPreis, QStringLiteral("1a2.5x"));
    EXPECT_EQ(w->txtEKPreis->text(), QStringLiteral("12,5"));
    QTest::keyClick(w->txtEKPreis, Qt::Key_Return);
    EXPECT_TRUE(boxes().messages.empty()); // Enter adds nothing
    // Leaving the field pads the price to two decimals, from "12,5" to "12,50".
    QTest::keyClick(w->txtEKPreis, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtVKPreis);
    EXPECT_EQ(w->txtEKPreis->text(), QStringLiteral("12,50"));
    QTest::keyClicks(w->txtVKPreis, QStringLiteral("-3"));
    EXPECT_EQ(w->txtVKPreis->text(), QStringLiteral("-3"));
    // Backspace must get through the key filter. It leaves "-", and the 3 typed next makes "-3"
    // again; if the key were swallowed, the field would end up as "-33,00".
    QTest::keyClick(w->txtVKPreis, Qt::Key_Backspace);
    QTest::keyClicks(w->txtVKPreis, QStringLiteral("3"));
    // Here the focus is moved by code and not by Tab, and the price is formatted all the same.
    w->txtMenge->setFocus();
    EXPECT_EQ(w->txtVKPreis->text(), QStringLiteral("-3,00"));
    QTest::keyClicks(w->txtMenge, QStringLiteral("kg2.5"));
    EXPECT_EQ(w->txtMenge->text(), QStringLiteral("2,5"));
    // the number of pieces takes any key; the check refuses letters
    QTest::keyClicks(w->txtAnzahl, QStringLiteral("drei"));
    EXPECT_EQ(w->txtAnzahl->text(), QStringLiteral("drei"));
    // fill() overwrites these three fields, so the typed texts are saved first and put back, and
    // the checks then see what the keys produced.
    const QString ek = w->txtEKPreis->text(), vk = w->txtVKPreis->text(), menge = w->txtMenge->text();
    fill(*w, QStringLiteral("9"));
    w->txtEKPreis->setText(ek);
    w->txtVKPreis->setText(vk);
    w->txtMenge->setText(menge);
    w->txtAnzahl->setText(QStringLiteral("drei"));
    // Pieces and sale price are both wrong at this point. The pieces are checked first, so their
    // message appears, and the price is refused only once the pieces are corrected.
    click(w->cmdOKNew);
    EXPECT_EQ(lastText(), QStringLiteral("Sie müssen eine gültige Anzahl für diesen Artikel eingeben."));
    w->txtAnzahl->setText(QStringLiteral("3"));
    // a minus sign can be typed, but -3,00 is no price to buy at
    click(w->cmdOKNew);
    EXPECT_EQ(lastText(), QStringLiteral("Sie müssen ein gültigen VK Preis für diesen Artikel eingeben."));
    EXPECT_EQ(QApplication::focusWidget(), w->txtVKPreis);
    EXPECT_EQ(w->lvwArtikel.count(), 0);
    w->txtVKPreis->setText(QStringLiteral("3,00"));
    click(w->cmdOKNew);
    ASSERT_EQ(w->lvwArtikel.count(), 1);
    EXPECT_EQ(w->lvwArtikel.text(0, QStringLiteral("VK")), QStringLiteral("3,00"));
    // The quantity is queued without padding, unlike the prices: "2,5" does not become "2,50".
    EXPECT_EQ(w->lvwArtikel.text(0, QStringLiteral("Menge")), QStringLiteral("2,5"));
}

// After "Artikel hinzufügen..." the amount fields are typed over, as staff
// do it: a click into a field or Tab selects its whole text, so what is
// typed replaces it (before, a click put the cursor in front of "0,00" and
// 40 became 400,00), and Ctrl+A selects it again.
TEST_F(frmWarenAnkaufTest, AmountFieldsAreTypedOverAfterAClickTabOrCtrlA)
{
    auto w = open();
    fill(*w, QStringLiteral("5"));
    // The first add sends the fields through the reset, so the typing below happens in a window
    // that has already queued an article.
    click(w->cmdOKNew);
    ASSERT_EQ(w->lvwArtikel.count(), 1);
    const auto clickAt = [](QLineEdit *f, int x) {
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(x, f->height() / 2));
        QApplication::processEvents(); // the selection follows the click
    };
    fill(*w, QStringLiteral("6"));
    w->txtEKPreis->clear();
    w->txtVKPreis->clear();
    // The field is empty, so this click has nothing to select and the typed 12 is simply formatted
    // to "12,00" on leaving.
    clickAt(w->txtEKPreis, w->txtEKPreis->width() - 4);
    QTest::keyClicks(w->txtEKPreis, QStringLiteral("12"));
    QTest::keyClick(w->txtEKPreis, Qt::Key_Tab);
    EXPECT_EQ(w->txtEKPreis->text(), QStringLiteral("12,00"));
    clickAt(w->txtEKPreis, 3); // in front of the text
    EXPECT_EQ(w->txtEKPreis->selectedText(), QStringLiteral("12,00"));
    QTest::keyClicks(w->txtEKPreis, QStringLiteral("40"));
    QTest::keyClick(w->txtEKPreis, Qt::Key_Tab);
    EXPECT_EQ(w->txtEKPreis->text(), QStringLiteral("40,00"));
    ASSERT_EQ(QApplication::focusWidget(), w->txtVKPreis);
    QTest::keyClicks(w->txtVKPreis, QStringLiteral("61"));
    // Home removes any selection, so the one found after Ctrl+A was made by that key. The text is
    // still "61" without decimals because the focus has not left the field.
    QTest::keyClick(w->txtVKPreis, Qt::Key_Home);
    QTest::keyClick(w->txtVKPreis, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->txtVKPreis->selectedText(), QStringLiteral("61"));
    QTest::keyClicks(w->txtVKPreis, QStringLiteral("60"));
    QTest::keyClick(w->txtVKPreis, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->txtAnzahl);
    QApplication::processEvents();
    // The 2 comes from fill(). It must be selected after Tab, otherwise typing 3 would give 23 or
    // 32 pieces.
    EXPECT_EQ(w->txtAnzahl->selectedText(), QStringLiteral("2"));
    QTest::keyClicks(w->txtAnzahl, QStringLiteral("3"));
    clickAt(w->txtMenge, 3);
    EXPECT_EQ(w->txtMenge->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(w->txtMenge, QStringLiteral("4"));
    click(w->cmdOKNew);
    // On failure the last message is printed, which names the check that refused the article.
    ASSERT_EQ(w->lvwArtikel.count(), 2) << lastText().toStdString();
    const WarenAnkaufListe &l = w->lvwArtikel;
    EXPECT_EQ(l.text(1, QStringLiteral("EK")), QStringLiteral("40,00"));
    EXPECT_EQ(l.text(1, QStringLiteral("VK")), QStringLiteral("60,00"));
    EXPECT_EQ(l.text(1, QStringLiteral("Anzahl")), QStringLiteral("3"));
    EXPECT_EQ(l.text(1, QStringLiteral("Menge")), QStringLiteral("4"));
}

TEST_F(frmWarenAnkaufTest, EscapeDropsTheQueueWithoutAQuestion)
{
    auto w = open();
    fill(*w, QStringLiteral("5"));
    click(w->cmdOKNew);
    // Drops the confirmation of the add, so that a question on closing would be the only thing
    // left to find.
    boxes().messages.clear();
    QTest::keyClick(w->txtArtikelName, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(boxes().messages.empty());
    // The table was empty at the start, so 0 shows that the queued article was not written on
    // closing.
    EXPECT_EQ(count("Artikel"), 0);
}

// --- seller panel -----------------------------------------------------------

TEST_F(frmWarenAnkaufTest, SellerListShowsEveryRowAndEachChoiceSetsItsOwnId)
{
    const int meier = addSupplier(QStringLiteral("Herr"), QStringLiteral("Meier"));
    // The two sellers are alike in every displayed value, so their entries have the same text and
    // only the ID stored with each entry tells them apart.
    const int zwilling1 = addSupplier(QStringLiteral("Frau"), QStringLiteral("Roth"), QStringLiteral("Weg 1"));
    const int zwilling2 = addSupplier(QStringLiteral("Frau"), QStringLiteral("Roth"), QStringLiteral("Weg 1"));
    // Only the second twin gets phone, country and customer number. Finding these in the fields
    // later proves that its own row was read and not the first one with the same text.
    exec("UPDATE Lieferanten SET KundenNummer = ?, Telefon = '0815', Land = 'Österreich' WHERE LieferantID = ?;",
         {QString(30, QLatin1Char('7')), zwilling2});
    auto w = open();
    ASSERT_EQ(w->cboLieferant->count(), 3);
    EXPECT_EQ(w->cboLieferant->currentIndex(), -1);
    // The missing street leaves its place between the commas empty.
    EXPECT_EQ(w->cboLieferant->itemText(0), QStringLiteral("Herr Meier, , 12345 Musterstadt"));
    EXPECT_EQ(w->cboLieferant->itemText(1), w->cboLieferant->itemText(2));
    EXPECT_EQ(w->cboLieferant->itemData(0).toString(), QStringLiteral("ID_%1").arg(meier));
    EXPECT_EQ(w->SelectedLieferantID(), 0);

    w->cboLieferant->setFocus();
    // With nothing chosen, the Down key goes to the first entry. A choice moves the focus on to
    // the article number, which is why the list needs the focus again before each further step.
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    EXPECT_EQ(w->SelectedLieferantID(), meier);
    EXPECT_EQ(QApplication::focusWidget(), w->txtArtikelNummer);
    EXPECT_EQ(w->txtName_1->text(), QStringLiteral("Meier"));
    EXPECT_TRUE(w->txtStrasse->text().isEmpty());
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    EXPECT_EQ(w->SelectedLieferantID(), zwilling1);
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    EXPECT_EQ(w->SelectedLieferantID(), zwilling2);
    // The 30 stored digits are cut to the field's maximum of 20.
    EXPECT_EQ(w->txtKundenNummer->text(), QString(20, QLatin1Char('7')));
    EXPECT_EQ(w->cboAnrede->currentText(), QStringLiteral("Frau"));
    EXPECT_EQ(w->cboLand->currentText(), QStringLiteral("Österreich"));
    EXPECT_EQ(w->txtTelefon->text(), QStringLiteral("0815"));

    // typing keeps the choice; only the new-seller button drops it
    QTest::keyClicks(w->txtStrasse, QStringLiteral(" 3"));
    EXPECT_EQ(w->SelectedLieferantID(), zwilling2);
    // An article is queued before the seller is dropped, to show at the end that the button clears
    // the seller's fields but leaves the queue alone.
    fill(*w, QStringLiteral("A1"));
    click(w->cmdOKNew);
    click(w->cmdNewLieferant);
    EXPECT_EQ(w->SelectedLieferantID(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->cboAnrede);
    // The button proposes a country, whereas at load the same field is empty.
    EXPECT_EQ(w->cboLand->currentText(), QStringLiteral("Deutschland"));
    EXPECT_TRUE(w->cboAnrede->currentText().isEmpty());
    EXPECT_TRUE(w->cboLieferant->currentText().isEmpty());
    for (QLineEdit *f : {w->txtName_1, w->txtName_2, w->txtStrasse, w->txtPLZ, w->txtOrt, w->txtKundenNummer,
                         w->txtTelefon, w->txtTelefax, w->txtBank, w->txtBLZ, w->txtKonto})
        EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
    EXPECT_EQ(w->lvwArtikel.count(), 1);
}

// Qt itself selects the whole text of a line edit when Tab brings the focus. The rows with false
// therefore check that the window leaves the text unselected, and the rows with true that it does
// not interfere.
TEST_F(frmWarenAnkaufTest, FieldsSelectTheirTextOnFocusWhereTheySay)
{
    auto w = open();
    struct Fall {
        QLineEdit *feld, *weiter; // Tab from `feld` goes to `weiter`
        bool waehlt;
    };
    for (const Fall &f : {Fall{w->txtName_1, w->txtName_2, true}, Fall{w->txtOrt, w->txtKundenNummer, false},
                          Fall{w->txtTelefon, w->txtTelefax, true}, Fall{w->txtBLZ, w->txtKonto, false},
                          Fall{w->txtVKPreis, w->txtAnzahl, true}}) {
        SCOPED_TRACE(f.weiter->objectName().toStdString());
        f.weiter->setText(QStringLiteral("1234"));
        // Also removes any selection, so what is selected later comes from the focus change alone.
        f.weiter->setCursorPosition(0);
        f.feld->setFocus();
        QTest::keyClick(f.feld, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.weiter);
        EXPECT_EQ(f.weiter->selectedText(), f.waehlt ? QStringLiteral("1234") : QString());
    }
    // The field needs some text, since an empty selection in an empty field would prove nothing.
    w->cboLand->setEditText(QStringLiteral("Polen"));
    w->txtKundenNummer->setFocus();
    QTest::keyClick(w->txtKundenNummer, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->cboLand);
    EXPECT_TRUE(w->cboLand->lineEdit()->selectedText().isEmpty());
    w->txtLangText->setPlainText(QStringLiteral("lang"));
    w->txtSNNummer->setFocus();
    QTest::keyClick(w->txtSNNummer, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->txtLangText);
    EXPECT_FALSE(w->txtLangText->textCursor().hasSelection());
}

TEST_F(frmWarenAnkaufTest, VanishedSellerRebuildsTheListAndKeepsTheFields)
{
    const int meier = addSupplier(QStringLiteral("Herr"), QStringLiteral("Meier"));
    const int weg = addSupplier(QStringLiteral("Frau"), QStringLiteral("Weg"));
    auto w = open();
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    ASSERT_EQ(w->SelectedLieferantID(), meier);
    // Deleted after the window was loaded, so the list still offers a seller whose row no longer
    // exists.
    exec("DELETE FROM Lieferanten WHERE LieferantID = ?;", {weg});
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    ASSERT_EQ(boxes().messages.size(), 1u);
    EXPECT_EQ(boxes().messages[0].text, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                                       "Das System aktualisiert jetzt Ihre Ansicht."));
    EXPECT_EQ(boxes().messages[0].title, frmKasse::AppTitle());
    EXPECT_EQ(w->cboLieferant->count(), 1);
    // The failed choice must not replace the seller: the ID and the fields still belong to Meier,
    // although the list was rebuilt with one entry.
    EXPECT_EQ(w->SelectedLieferantID(), meier);
    EXPECT_EQ(w->txtName_1->text(), QStringLiteral("Meier"));
}

TEST_F(frmWarenAnkaufTest, StoredSellerWithNullColumnsIsTakenOverWithEmptyFields)
{
    // Written directly so that the columns really hold NULL and not an empty text.
    exec("INSERT INTO Lieferanten (Anrede, Name_1, Name_2, Strasse, Ort, Bank, Konto) "
         "VALUES ('Herr', 'Null', NULL, NULL, 'Ort', NULL, NULL);");
    const int id = scalar("SELECT MAX(LieferantID) FROM Lieferanten;").toInt();
    auto w = open();
    EXPECT_EQ(w->cboLieferant->itemText(0), QStringLiteral("Herr Null, ,  Ort")); // PLZ empty, Strasse Null
    // Old text is put in first; without it, fields the choice never touched would look just as
    // empty.
    w->txtName_2->setText(QStringLiteral("alt"));
    w->txtBank->setText(QStringLiteral("alt"));
    w->cboLieferant->setFocus();
    QTest::keyClick(w->cboLieferant, Qt::Key_Down);
    EXPECT_EQ(w->SelectedLieferantID(), id);
    EXPECT_TRUE(w->txtName_2->text().isEmpty());
    EXPECT_TRUE(w->txtBank->text().isEmpty());
    EXPECT_EQ(w->txtOrt->text(), QStringLiteral("Ort"));
    // NULL columns must not be mistaken for a vanished row, which would bring up a message.
    EXPECT_TRUE(boxes().messages.empty());
}

} // namespace

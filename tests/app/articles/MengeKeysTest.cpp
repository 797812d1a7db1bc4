// The quantity field of the goods receipt takes the keys the quantity fields
// of stock-taking and order proposals take: the same key sequence, editing
// keys and a held key included, leaves the same text.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/ArtikelBestand.h"
#include "app/articles/frmArtikelWarenEingang.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace articlestest;
using namespace sidetest;

namespace {

class MengeKeysTest : public ArtikelFixture {};

// A key held down: one press, then `repeats` presses the keyboard repeats.
void hold(QWidget *field, Qt::Key key, int repeats)
{
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(field, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
}

TEST_F(MengeKeysTest, GoodsReceiptQuantityEditsLikeTheOtherQuantityFields)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5, 10, 1.2);
    frmArtikelWarenEingang d;
    typeInto(d.txtArtikelNummer, QStringLiteral("7"));
    QTest::keyClick(d.txtArtikelNummer, Qt::Key_Return);
    ASSERT_TRUE(d.txtMenge->isEnabled());

    // The rule of the stock-taking and order-proposal fields.
    QLineEdit other;
    int othersEnter = 0;
    filterMengeKeys(&other, [&] { ++othersEnter; });
    showWindow(&other);

    for (QLineEdit *f : {d.txtMenge, &other}) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->activateWindow();
        f->setFocus();
        f->clear();
        QTest::keyClicks(f, QStringLiteral("1234-a.5"));
        EXPECT_EQ(f->text(), "1234,5");
        QTest::keyClick(f, Qt::Key_Home);
        QTest::keyClick(f, Qt::Key_Delete);
        EXPECT_EQ(f->text(), "234,5");
        QTest::keyClick(f, Qt::Key_Right);
        hold(f, Qt::Key_Delete, 1); // "3" and "4" go
        EXPECT_EQ(f->text(), "2,5");
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, QStringLiteral("x7"));
        EXPECT_EQ(f->text(), "2,7");
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier); // select all, then type over it
        QTest::keyClick(f, Qt::Key_3);
        EXPECT_EQ(f->text(), "3");
    }

    // Enter books the typed quantity, as the booking button does (no labels).
    ui.ui().answers = {vtr::ui::Answer::No};
    QTest::keyClick(d.txtMenge, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '7'")).toDouble(), 13);
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(othersEnter, 1);
    EXPECT_EQ(other.text(), "3"); // Enter itself types nothing
}

} // namespace

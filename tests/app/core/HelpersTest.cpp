#include "app/core/Helpers.h"

#include "app/core/GlobalData.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using vtr::Currency;

struct PlaceholderCase {
    const char *text;
    Currency sum;
    const char *symbol;
    const char *expected;
};

TEST(ReplacePlaceholders, ExpandsDatesAndSums)
{
    const QDate firstOfMarch(2024, 3, 1);
    const PlaceholderCase cases[] = {
        // The first date token decides the day count; every spelling of it is replaced.
        {"Zahlbar bis DateAdd[14], also dateadd[14]; DateAdd[30] bleibt.", Currency::fromUnits(0), "€",
         "Zahlbar bis 15.03.2024, also 15.03.2024; DateAdd[30] bleibt."},
        {"Summe [SUMME]", Currency::fromDouble(12.5), "€", "Summe 12,50 €"},
        {"Summe [SUMME]", Currency::fromDouble(12.5), "", "Summe 12,50 "},
        {"Summe [summe] und [SUMME]", Currency::fromDouble(1234.567), "EUR", "Summe [summe] und 1234,57 EUR"},
        {"[SUMME]", Currency::fromDouble(-0.005), "€", "-0,01 €"},
        {"[SUMME]", Currency::fromDouble(99.9), "€", "99,90 €"},
        // Blanks around the count are accepted and kept in the token; a fraction rounds half to even.
        {"DATEADD[ 2 ]", Currency(), "€", "03.03.2024"},
        {"DateAdd[2,5]", Currency(), "€", "03.03.2024"},
        {"DateAdd[-1]", Currency(), "€", "29.02.2024"},
        // Tokens that are no numbers or have no closing bracket stay; the sum is still expanded.
        {"DateAdd[] [SUMME]", Currency::fromUnits(1), "€", "DateAdd[] 1,00 €"},
        {"DateAdd[x] [SUMME]", Currency::fromUnits(1), "€", "DateAdd[x] 1,00 €"},
        {"DateAdd[14 [SUMME]", Currency::fromUnits(1), "€", "DateAdd[14 1,00 €"},
        {"Ohne Platzhalter", Currency::fromUnits(1), "€", "Ohne Platzhalter"},
        // A count beyond the 16-bit range fails the expansion: the text comes back unexpanded.
        {"Bis DateAdd[40000] [SUMME]", Currency::fromUnits(1), "€", "Bis DateAdd[40000] [SUMME]"},
    };
    for (const PlaceholderCase &c : cases) {
        EXPECT_EQ(ReplacePlaceholders(QString::fromUtf8(c.text), firstOfMarch, c.sum, QString::fromUtf8(c.symbol)),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(ReplacePlaceholders, TakesTheProgramsCurrencySymbol)
{
    resetGlobalData();
    G().WaehrungsSymbol = QStringLiteral("CHF");
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("[SUMME]"), QDate(2024, 3, 1), Currency::fromDouble(99.9)),
              QStringLiteral("99,90 CHF"));
    resetGlobalData();
}

TEST(ReplacePlaceholders, DateOutsideTheCalendarLeavesTheTextAsGiven)
{
    const QString text = QStringLiteral("Bis DateAdd[30000] [SUMME]");
    EXPECT_EQ(ReplacePlaceholders(text, QDate(9950, 1, 1), Currency(), QStringLiteral("€")), text);
}

TEST(GetPortString, MapsPortNumbersToDevices)
{
    const std::pair<int, const char *> cases[] = {
        {0, ""}, {1, "COM1:9600,n,8,1"}, {9, "COM9:9600,n,8,1"}, {10, "lpt1:"},
        {11, "lpt2:"}, {12, ""}, {13, ""}, {-1, ""},
    };
    for (const auto &[port, expected] : cases)
        EXPECT_EQ(GetPortString(port), QString::fromUtf8(expected)) << port;
}

TEST(GetKeyID, ReadsTheNumberAfterThePrefix)
{
    const std::tuple<const char *, int, int> cases[] = {
        {"ID_7", 3, 7}, {"IDx", 2, 0}, {"ID25", 2, 25}, {"ID", 2, 0}, {"LIEF12", 4, 12},
        {"ID 8 ", 2, 8}, {"ID2,5", 2, 2}, {"ID3,5", 2, 4}, {"ID99999999999", 2, 0},
        {"ID7", -1, 0}, {"", 0, 0},
    };
    for (const auto &[key, prefix, expected] : cases)
        EXPECT_EQ(GetKeyID(QString::fromUtf8(key), prefix), expected) << key << " " << prefix;
}

TEST(GetKeyText, ReturnsTheRestAfterThePrefix)
{
    EXPECT_EQ(GetKeyText(QStringLiteral("ID_4001234567890"), 3), QStringLiteral("4001234567890"));
    EXPECT_EQ(GetKeyText(QStringLiteral("ID_"), 3), QString());
    EXPECT_EQ(GetKeyText(QStringLiteral("ID"), 3), QString());
    EXPECT_EQ(GetKeyText(QStringLiteral("ID_7"), -1), QString());
}

TEST(SelectAllText, SelectsTheWholeContent)
{
    QLineEdit edit(QStringLiteral("12,50"));
    edit.setCursorPosition(2);
    SelectAllText(&edit);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("12,50"));

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("Müller"));
    SelectAllText(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("Müller"));

    QComboBox fixed; // not editable: nothing to select, nothing happens
    fixed.addItem(QStringLiteral("A"));
    SelectAllText(&fixed);
    QLabel label(QStringLiteral("x"));
    SelectAllText(&label);
    SelectAllText(nullptr);
    EXPECT_EQ(fixed.currentText(), QStringLiteral("A"));
}

// A field that selects on focus is typed over whichever way the focus comes,
// and the first key may follow at once: no event loop runs between the
// arrival and the key. The press that gave the focus, or one right after the
// program selected the text, keeps the selection; the next press places the
// caret for a correction.
TEST(SelectAllOnFocus, TheFirstKeyAfterTheFocusArrivesReplacesTheText)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *price = new QLineEdit(&window);
    auto *rate = new QComboBox(&window);
    rate->setEditable(true);
    price->setGeometry(0, 30, 120, 24);
    rate->setGeometry(0, 60, 120, 24);
    SelectAllOnFocus(price);
    SelectAllOnFocus(rate);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto inFront = [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, w->height() / 2)); };
    const struct {
        const char *way;
        QWidget *field;
        QLineEdit *text;
        std::function<void()> arrive;
    } ways[] = {
        {"click", price, price, [&] { inFront(price); }},
        {"Tab", price, price, [&] { QTest::keyClick(other, Qt::Key_Tab); }},
        {"program", price, price, [&] { price->setFocus(Qt::OtherFocusReason); }},
        {"click into a list", rate, rate->lineEdit(), [&] { inFront(rate->lineEdit()); }},
        {"program, list", rate, rate->lineEdit(), [&] { rate->setFocus(Qt::OtherFocusReason); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        w.text->setText(QStringLiteral("0,0000"));
        other->setFocus();
        w.arrive();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        EXPECT_EQ(w.text->text(), QStringLiteral("5"));
    }

    // The next press places the caret: "1" goes in front of the "5".
    inFront(rate->lineEdit());
    QTest::keyClick(rate, Qt::Key_1);
    EXPECT_EQ(rate->lineEdit()->text(), QStringLiteral("15"));
    // Selected again by the program (a refused entry): the press keeps it.
    SelectAllText(rate);
    inFront(rate->lineEdit());
    QTest::keyClick(rate, Qt::Key_7);
    EXPECT_EQ(rate->lineEdit()->text(), QStringLiteral("7"));
}

} // namespace

// The formatted input box's number and date modes as staff type into them.
#include "components/wizard/sevText.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString typed(sevText &box, const QString &keys)
{
    box.lineEdit()->clear();
    box.lineEdit()->setFocus();
    QTest::keyClicks(box.lineEdit(), keys);
    return box.Text();
}
} // namespace

TEST(sevTextNumber, TakesAGermanNumberWithTheBoxsDecimalsAndReadsTheValueShown)
{
    sevText price;
    price.setNumberMode(2, true, true);
    price.setMaxLength(12);
    EXPECT_TRUE(price.lineEdit()->alignment() & Qt::AlignRight);
    struct Case {
        const char *keys, *text;
        std::optional<double> value;
    } cases[] = {
        {"1.234,56", "1.234,56", 1234.56},   // "." is a thousands mark before the comma
        {"1.234.567", "1.234.567", 1234567.0},
        {"12.5", "12.5", std::nullopt},      // an open group is no number yet
        {"1234.5", "12345", 12345.0},        // no mark after four digits
        {"1.2345", "1.234", 1234.0},         // nor a fourth digit in a group
        {"1.23,4", "1.234", 1234.0},         // nor a comma in an open group
        {"2,555", "2,55", 2.55},             // at most the box's two decimals
        {"1,2.3", "1,23", 1.23},             // no mark after the comma
        {"1a2b,3x", "12,3", 12.3},           // letters refused
        {"-0,01", "-0,01", -0.01},           // a signed box takes "-" in front
        {"1-2", "12", 12.0},                 // but nowhere else
        {"1,2,3", "1,23", 1.23},             // one comma
        {"", "", std::nullopt},              // nothing typed is no number
        {"-", "-", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(typed(price, QString::fromLatin1(c.keys)), QString::fromUtf8(c.text));
        EXPECT_EQ(price.Value(), c.value);
    }
    price.setValue(3.5);
    EXPECT_EQ(price.Text(), QString::fromUtf8("3,50 €"));
    EXPECT_EQ(price.Value(), 3.5);

    sevText count;
    count.setNumberMode(0, false, false);
    EXPECT_EQ(typed(count, QStringLiteral("-3")), "3");
    EXPECT_EQ(typed(count, QStringLiteral("2,5")), "25"); // no comma in a box without decimals
    EXPECT_EQ(count.Value(), 25.0);
    count.setValue(2);
    EXPECT_EQ(count.Text(), "2");
}

TEST(sevTextNumber, DateBoxGivesADateOrNone)
{
    sevText date;
    date.setDateMode(true);
    date.setText(QStringLiteral("05.03.2024"));
    EXPECT_EQ(date.DateValue(), QDate(2024, 3, 5));
    for (const char *bad : {"", "  ", "31.02.2024", "morgen"}) {
        date.setText(QString::fromLatin1(bad));
        EXPECT_FALSE(date.DateValue().has_value()) << bad;
    }
}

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

TEST(sevTextNumber, TakesDigitsCommaAndSignOnlyAndReadsTheValue)
{
    sevText price;
    price.setNumberMode(2, true, true);
    price.setMaxLength(12);
    EXPECT_TRUE(price.lineEdit()->alignment() & Qt::AlignRight);
    struct Case {
        const char *keys, *text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", "12,5", 12.5},     // "." becomes ","
        {"1a2b,3x", "12,3", 12.3},  // letters refused
        {"-0,01", "-0,01", -0.01},  // a signed box takes "-" in front
        {"1-2", "12", 12.0},        // but nowhere else
        {"1,2,3", "1,23", 1.23},    // one comma
        {"", "", std::nullopt},     // nothing typed is no number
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

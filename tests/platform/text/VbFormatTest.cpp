#include "platform/text/VbFormat.h"

#include <gtest/gtest.h>
#include <limits>

using vtr::Currency;
using vtr::text::vbFormat;

namespace {

struct Case {
    QVariant value;
    const char *pattern;
    const char *expected;
};

void runTable(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(vbFormat(c.value, QString::fromUtf8(c.pattern)).toStdString(), std::string(c.expected))
            << "value " << c.value.toString().toStdString() << " pattern " << c.pattern;
    }
}

} // namespace

TEST(VbFormat, NumberPatterns)
{
    runTable({
        // Amount formats: decimal comma, no grouping, half away from zero.
        {12.5, "###0.00", "12,50"},
        {0.0, "###0.00", "0,00"},
        {1234.5, "###0.00", "1234,50"},
        {2.675, "###0.00", "2,68"},  // binary 2.67499.. counts as its decimal form
        {1.005, "0.00", "1,01"},
        {-2.5, "0", "-3"},
        {2.5, "0", "3"},
        {10.0 / 3.0, "###0.000", "3,333"},
        {12.0, "###0.", "12,"},      // no decimals: the mark stays, as in VB
        {12.5, "###0.", "13,"},
        {-0.001, "0.00", "0,00"},    // rounds to zero: no minus sign
        {-0.001, "0.00;(0.00)", "0,00"},
        {-0.001, "Currency", "0,00 €"},
        // Grouping and scaling.
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {999.995, "#,##0.00", "1.000,00"},
        {-1234.5, "##,##0.00", "-1.234,50"},
        {12.0, "##,##0.00", "12,00"},
        {1234567.0, "#,##0,", "1.235"},
        {QVariant::fromValue(qint64(123456789012)), "#,##0", "123.456.789.012"},
        // Literals, zeros, optional digits, percent, exponent.
        {5, "0.00 €", "5,00 €"},
        {10, "0.0 %", "1000,0 %"},
        {10, "0.0 \\%", "10,0 %"},
        {42, "00000", "00042"},
        {1234567, "000000", "1234567"},
        {7, "0000000000", "0000000007"},
        {0.5, "#.##", ",5"},
        {1.5, "0.0#", "1,5"},
        {1.555, "0.0#", "1,56"},
        {0.125, "0.0%", "12,5%"},
        {12345, "0.00E+00", "1,23E+04"},
        {0.00012, "0.0E-00", "1,2E-04"},
        {5, "\"Nr. \"0", "Nr. 5"},
        // Sections.
        {-5, "0.00;(0.00)", "(5,00)"},
        {5, "0.00;(0.00)", "5,00"},
        {0, "0.00;(0.00);\"-\"", "-"},
        {-5, "0.00;;\"-\"", "-5,00"},
        {QVariant(), "0.00;-0.00;0;\"leer\"", "leer"},
        {QVariant(), "0.00", ""},
    });
}

TEST(VbFormat, NamedNumberFormatsAndDefaultText)
{
    runTable({
        {1234.5, "Currency", "1.234,50 €"},
        {-1234.5, "Currency", "-1.234,50 €"},
        {1234.5, "Fixed", "1234,50"},
        {1234.5, "Standard", "1.234,50"},
        {0.125, "Percent", "12,50%"},
        {1234.5, "General Number", "1234,5"},
        {0, "Yes/No", "Nein"},
        {5, "Yes/No", "Ja"},
        {true, "True/False", "Wahr"},
        {false, "True/False", "Falsch"},
        {true, "0", "-1"},
        // Empty pattern: the default text of the value.
        {2.5, "", "2,5"},
        {10.0, "", "10"},
        {0.1 + 0.2, "", "0,3"},
        {QVariant::fromValue(22.5f), "", "22,5"},
        {QVariant::fromValue(0.1f), "", "0,1"},
        {1e20, "", "1E+20"},
        {0.00001, "", "1E-05"},
        {0.0001, "", "0,0001"},
        {true, "", "Wahr"},
        // Texts: German numbers are numbers, anything else comes back.
        {QStringLiteral("16,0"), "0.00", "16,00"},
        {QStringLiteral("1.234,5"), "#,##0.00", "1.234,50"},
        {QStringLiteral("abc"), "0.00", "abc"},
    });
}

TEST(VbFormat, CurrencyIsExact)
{
    EXPECT_EQ(vbFormat(Currency::fromRaw(125), QStringLiteral("0.000")), QStringLiteral("0,013"));
    EXPECT_EQ(vbFormat(Currency::fromRaw(123450), QStringLiteral("###0.00")), QStringLiteral("12,35"));
    EXPECT_EQ(vbFormat(Currency::fromRaw(-123450), QStringLiteral("###0.00")), QStringLiteral("-12,35"));
    EXPECT_EQ(vbFormat(Currency::fromRaw(96903 * 3), QStringLiteral("###0.00")), QStringLiteral("29,07"));
    EXPECT_EQ(vbFormat(Currency::fromRaw(25000)), QStringLiteral("2,5"));
    EXPECT_EQ(vbFormat(QVariant::fromValue(Currency::fromRaw(12345678)), QStringLiteral("#,##0.00")),
              QStringLiteral("1.234,57"));
}

TEST(VbFormat, DatePatterns)
{
    const QDateTime clock(QDate(2004, 1, 5), QTime(14, 3, 9)); // a Monday
    const QDateTime morning(QDate(2004, 1, 5), QTime(9, 5, 0));
    const QDate march(2024, 3, 5); // a Tuesday
    runTable({
        {clock, "dd.mm.yyyy", "05.01.2004"},
        {clock, "dd.mm.yy", "05.01.04"},
        {clock, "mm.yyyy", "01.2004"},
        {clock, "yyyy", "2004"},
        {clock, "hh:nn:ss", "14:03:09"},
        {clock, "hh:nn", "14:03"},
        {clock, "hh:mm", "14:03"},      // m after an hour is minutes
        {clock, "HH:MM:SS", "14:03:09"},
        {morning, "hh:nn:ss", "09:05:00"},
        {morning, "h:n:s", "9:5:0"},
        {clock, "dddd, dd.mmmm yyyy", "Montag, 05.Januar 2004"},
        {march, "dddd", "Dienstag"},
        {march, "mmmm yyyy", "März 2024"},
        {march, "ddd d. mmm", "Di 5. Mrz"},
        {march, "q", "1"},
        {QDate(2004, 11, 23), "q", "4"},
        {clock, "ww", "2"},             // weeks start on Sunday, 1 January is in week 1
        {QDate(2024, 12, 31), "ww", "53"},
        {march, "w", "3"},
        {march, "y", "65"},
        {QDate(2007, 11, 23), "mm.dd.yyyy", "11.23.2007"},
        {QDate(2007, 11, 23), "mm/dd/yyyy", "11.23.2007"},
        {clock, "hh:nn AM/PM", "02:03 PM"},
        {clock, "\\d\\a\\y: d \"um\" h", "day: 5 um 14"},
        // Named date formats in German form.
        {clock, "Short Date", "05.01.2004"},
        {clock, "Long Date", "Montag, 5. Januar 2004"},
        {clock, "Short Time", "14:03"},
        {clock, "Long Time", "14:03:09"},
        {clock, "General Date", "05.01.2004 14:03:09"},
        {QDate(2004, 1, 5), "General Date", "05.01.2004"},
        {QTime(9, 5), "General Date", "09:05:00"},
        {clock, "", "05.01.2004 14:03:09"},
        {QDate(2004, 1, 5), "", "05.01.2004"},
        // Dates and serial numbers cross over as in VB.
        {38000.5, "dd.mm.yyyy hh:nn", "14.01.2004 12:00"},
        {QDate(2004, 1, 5), "0", "37991"},
        {QStringLiteral("05.03.2024"), "dddd", "Dienstag"},
        {QStringLiteral("2024-03-05"), "mmmm yyyy", "März 2024"},   // a Datum column
        {QStringLiteral("2024-03-05 14:03:09"), "dd.mm.yyyy hh:nn", "05.03.2024 14:03"},
        {QStringLiteral("14:03:09"), "hh:nn", "14:03"},             // a Zeit column
    });
}

TEST(VbFormat, ParsesGermanNumbers)
{
    using vtr::text::parseGermanNumber;
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"16,0", 16.0},  {" -2,5 ", -2.5},   {"1.234,5", 1234.5}, {"12,50 €", 12.5},
        {"1,5E3", 1500}, {"+7", 7},          {"", std::nullopt},  {"abc", std::nullopt},
        {"1,2,3", std::nullopt}, {"12.", std::nullopt}, {"1E", std::nullopt}, {",", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseGermanNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VbFormat, ParsesGermanDates)
{
    using vtr::text::parseGermanDate;
    EXPECT_EQ(parseGermanDate(QStringLiteral("5.3.2024")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(parseGermanDate(QStringLiteral("05.03.24 14:03")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 3)));
    EXPECT_EQ(parseGermanDate(QStringLiteral("14:03:09")),
              QDateTime(QDate(1899, 12, 30), QTime(14, 3, 9)));
    EXPECT_EQ(parseGermanDate(QStringLiteral("2024-03-05T14:03:09")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 3, 9)));
    EXPECT_FALSE(parseGermanDate(QStringLiteral("31.02.2024")));
    EXPECT_FALSE(parseGermanDate(QStringLiteral("2024-02-31")));
    EXPECT_FALSE(parseGermanDate(QStringLiteral("Montag")));
}

// Amounts by the plain patterns of the till ("###0.00", "0.000") and whole
// counts by the default text read as the general formatter writes them.
TEST(VbFormat, PlainAmountsAndWholeCountsAsTheGeneralForm)
{
    const qint64 raws[] = {0, 1, -1, 49, 50, -50, 51, 4999, 5000, -5000, 9950, 99995, -99995, 123450, -123450,
                           96903 * 3, 10000000, -49, 12345678901234, -9223372036854775807LL,
                           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    for (const char *p : {"###0.00", "0.00", "0.000", "0.0000", "#0.0", "0", "#", "#.00", "000.00", "##0"}) {
        const QString pattern = QString::fromLatin1(p);
        for (const qint64 raw : raws) {
            const Currency c = Currency::fromRaw(raw);
            EXPECT_EQ(vbFormat(c, pattern), vbFormat(QVariant::fromValue(c), pattern)) << p << " " << raw;
        }
    }
    for (const double d : {0.0, -0.0, 1.0, -7.0, 100.0, 123456789012345.0, -99999999999999.0})
        EXPECT_EQ(vbFormat(QVariant(d)), vbFormat(QVariant(QString::number(qint64(d))))) << d; // a text: general form
    runTable({{1e15, "", "1E+15"}, {2.5, "", "2,5"}, {-0.0, "", "0"}});
}

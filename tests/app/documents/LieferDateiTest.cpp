/*
 * Checks the CSV exchange of delivery notes in both directions, against exact bytes and fields.
 * The fixture stores a note and its lines straight in the till's database, lets WriteLieferDatei
 * put them into a file, and either compares the bytes or hands them to ReadLieferDatei. The reader
 * gives back one list of twelve strings per note line, without the marker line, and
 * LieferDateiZahl turns such a string into a number. Hand-written texts cover an older, unescaped
 * form and the markers the reader must refuse.
 */
#include "app/articles/LieferDatei.h"

#include "platform/text/Codec.h"
#include "tests/app/till/TillFixture.h"

#include <QFile>

namespace {

class LieferDateiTest : public TillFixture {
protected:
    qint32 addNote()
    {
        db().execute(QStringLiteral("INSERT INTO Lieferung (Kunde, KundenNummer, Betrag_Gesamt, InRechnung) "
                                    "VALUES ('Meier', 1, 0, False)"));
        return db().scalar(QStringLiteral("SELECT MAX(LieferungID) FROM Lieferung")).toInt();
    }
    void addLine(qint32 note, const QString &nummer, const QString &name, const QVariant &langText,
                 const QVariant &zusatz1, double count, double menge, double steuer, double ek, double vk)
    {
        // Zusatz2 is stored as NULL, which the file shows as an empty quoted field. The net price
        // is 0, so a price such as 2,99 in the file can only be the gross one.
        db().execute(QStringLiteral("INSERT INTO LieferungDetail (LieferungID, ArtikelNummer, ArtikelName, LangText, "
                                    "WarenGruppe, Zusatz1, Zusatz2, Buchungs_Menge, Menge, Einheit, SteuerSatz, "
                                    "EKPreis, VKPreis_Brutto, VKPreis_Netto) "
                                    "VALUES (?, ?, ?, ?, 'Obst', ?, NULL, ?, ?, 'Stk', ?, ?, ?, 0)"),
                     {note, nummer, name, langText, zusatz1, count, menge, steuer, ek, vk});
    }
    QByteArray written(qint32 note)
    {
        // The same path serves each call within a test, so a second call must replace the first
        // file; the first test would otherwise find two markers.
        const QString path = folder + QStringLiteral("lief.csv");
        WriteLieferDatei(db(), note, path);
        return vtr::test::readFileBytes(path);
    }
};

TEST_F(LieferDateiTest, WritesTheMarkerAndOneLinePerNoteLine)
{
    const qint32 empty = addNote();
    EXPECT_EQ(written(empty), QByteArray("CSV_LIEF_40\r\n"));

    const qint32 note = addNote();
    addLine(note, QStringLiteral("4711"), QStringLiteral("Äpfel"), QString(), QVariant(), 2, 1, 19, 1.5, 2.99);
    addLine(note, QStringLiteral("12"), QStringLiteral("Mehl"), QStringLiteral("fein"), QStringLiteral("Typ 405"),
            12.5, 0.5, 7, 0.5, 1);
    // A null LangText or Zusatz1 becomes "", and numbers get a comma and no padding: 12.5 is
    // "12,5" and 1 is "1". The text goes through the codec because of the umlaut in Äpfel.
    EXPECT_EQ(written(note),
              vtr::text::encode(QStringLiteral("CSV_LIEF_40\r\n"
                                               "\"4711\";\"Äpfel\";\"\";\"Obst\";\"\";\"\";\"2\";\"1\";\"Stk\";\"19\";"
                                               "\"1,5\";\"2,99\"\r\n"
                                               "\"12\";\"Mehl\";\"fein\";\"Obst\";\"Typ 405\";\"\";\"12,5\";\"0,5\";"
                                               "\"Stk\";\"7\";\"0,5\";\"1\"\r\n")));
}

TEST_F(LieferDateiTest, QuotesSeparatorsAndLineBreaksComeBackUnchanged)
{
    const qint32 note = addNote();
    const QString name = QStringLiteral("Monitor 24\" \"Pro\"; matt");
    const QString lang = QStringLiteral("Zeile 1\r\nZeile 2; \"x\"");
    addLine(note, QStringLiteral("M1"), name, lang, QStringLiteral("\""), 1, 1, 19, 100, 199.9);
    const std::optional<std::vector<QStringList>> rows = ReadLieferDatei(written(note));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], (QStringList{QStringLiteral("M1"), name, lang, QStringLiteral("Obst"), QStringLiteral("\""),
                                       QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Stk"),
                                       QStringLiteral("19"), QStringLiteral("100"), QStringLiteral("199,9")}));
    EXPECT_EQ(LieferDateiZahl((*rows)[0][11]), 199.9);
}

TEST_F(LieferDateiTest, ReadsFilesOfTheOldUnescapedForm)
{
    const QByteArray old = vtr::text::encode(QStringLiteral(
        "\"CSV_LIEF_40\"\r\n"
        "\"1\";\"Kabel 12\" Zoll\";\"\";\"Technik\";\"\";\"\";\"3\";\"1\";\"Stk\";\"19\";\"1,5\";\"2,99\"\r\n"
        "\r\n"
        "2;Stecker;;Technik;;;1;1;Stk;19;0,5;1\r\n"));
    const std::optional<std::vector<QStringList>> rows = ReadLieferDatei(old);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u); // the empty line is skipped
    // The quote after 12 is not doubled, yet it must not end the field. Field 6 still being 3
    // shows that no column has shifted.
    EXPECT_EQ((*rows)[0][1], QStringLiteral("Kabel 12\" Zoll"));
    EXPECT_EQ((*rows)[0][6], QStringLiteral("3"));
    EXPECT_EQ((*rows)[1][1], QStringLiteral("Stecker"));
    EXPECT_EQ((*rows)[1].size(), 12);

    // The marker must match exactly: cut short, with a leading space, in lower case or empty, the
    // reader gives no value at all, which differs from an empty list.
    for (const char *marker : {"CSV_LIEF_4", " CSV_LIEF_40", "csv_lief_40", ""}) {
        SCOPED_TRACE(marker);
        EXPECT_FALSE(ReadLieferDatei(QByteArray(marker) + "\r\n\"1\";\"x\"\r\n"));
    }
    // Numbers are read by the German rules: a decimal point is no decimal sign.
    EXPECT_EQ(LieferDateiZahl(QStringLiteral("1,5")), 1.5);
    EXPECT_FALSE(LieferDateiZahl(QStringLiteral("1.5")));
}

} // namespace

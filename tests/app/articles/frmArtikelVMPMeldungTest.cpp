// The press sales report file: its line layout and the window.
#include "ArtikelFixture.h"

#include "app/articles/frmArtikelVMPMeldung.h"
#include "components/wizard/WizardPane.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace articlestest;

// Checks the press sales report from stored sale rows to the written file. VMPZeile and
// VMPDateiName are tested directly as pure text functions; the window tests first store a
// supplier, articles, links and sales, then set G().VMPLieferantRecord, and only then build the
// window, which lists today's sales while it is being constructed. The scripted ui object answers
// the file dialog and records messages, so a save can be checked down to its bytes.
class frmArtikelVMPMeldungTest : public ArtikelFixture {
protected:
    // The test quantity goes into Buchungs_Menge while Menge stays 1, so a sale of 2 that is
    // reported as 002 proves which column the report reads.
    void sale(const char *nummer, const char *datum, const char *zeit, int bon, double menge)
    {
        // The bound values follow the placeholders, not the parameter order: bon fills RechnungID
        // first and nummer comes fourth. FailOnError keeps a failed insert from looking like an
        // empty day.
        db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, ArtikelNummer, "
                                  "ArtikelName, Buchungs_Menge, Menge, VKPreis_Brutto, VKPreis_Netto) VALUES (?, 'K', "
                                  "?, ?, ?, 'Zeitung', ?, 1, 1, 1)"),
                   {bon, QString::fromLatin1(datum), QString::fromLatin1(zeit), QString::fromLatin1(nummer), menge},
                   vtr::db::ExecuteMode::FailOnError);
    }
};

TEST_F(frmArtikelVMPMeldungTest, LineLayout)
{
    // The documented example, byte for byte.
    EXPECT_EQ(VMPZeile({"12345", "Zeitung", "4711", "17.12.2026", "09:05:03", "2"}, "123456"),
              "12345" + QString(8, ' ') + "     " + "0000123456" + "004711" + "17122026" + "090503" + "002");
    // Cells are article number, name, receipt, date, time and quantity; the name never reaches the
    // line. The article number is cut or padded to 13 characters and followed by five blanks. A
    // numeric customer number is zero-filled to 10, while "ABC12" and an empty one stay as they
    // are. Receipt and quantity have minimum widths of 6 and 3, so 1234567 and 1000 make the line
    // longer. The minus sign comes on top of the three digits (-1 gives -001), and 2,5 rounds to
    // 003.
    const struct {
        QStringList cells;
        const char *kunde;
        const char *line;
    } cases[] = {
        {{"12345678901234", "", "42", "03.03.2026", "23:59:00", "12"}, "1234567",
         "1234567890123" "     " "0001234567" "000042" "03032026" "235900" "012"},
        {{"12345678", "", "1", "03.03.2026", "00:00:01", "-1"}, "1234567890",
         "12345678     " "     " "1234567890" "000001" "03032026" "000001" "-001"},
        {{"1", "", "1234567", "03.03.2026", "10:00:00", "1000"}, "ABC12",
         "1            " "     " "ABC12" "1234567" "03032026" "100000" "1000"},
        {{"1", "", "1", "03.03.2026", "10:00:00", "2,5"}, "", "1            " "     " "000001" "03032026" "100000" "003"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VMPZeile(c.cells, QString::fromLatin1(c.kunde)), QString::fromLatin1(c.line)) << c.line;
    EXPECT_EQ(VMPDateiName("Pressevertrieb Nord", QDate(2026, 12, 17)), "VMP_Pressevertrieb Nord_17122026");
    // A slash in the supplier name would act as a path separator, so it becomes an underscore.
    EXPECT_EQ(VMPDateiName("Presse/Nord", QDate(2026, 3, 3)), "VMP_Presse_Nord_03032026");
}

TEST_F(frmArtikelVMPMeldungTest, ListsTheDaysLinkedSalesAndSavesThemTwice)
{
    const int id = addLieferant(QStringLiteral("Presse/Nord"));
    addArtikel(QStringLiteral("4001"), QStringLiteral("Presse"), QStringLiteral("Zeitung"));
    addArtikel(QStringLiteral("4002"), QStringLiteral("Presse"), QStringLiteral("Heft"));
    link(QStringLiteral("4001"), id, QStringLiteral("a"), 1);
    link(QStringLiteral("4001"), id, QStringLiteral("b"), 1); // linked twice: listed once
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The later sale is stored first, so the expected order 7, 8 cannot come from insertion order.
    sale("4001", today.toLatin1().constData(), "11:00:00", 8, 1);
    sale("4001", today.toLatin1().constData(), "09:05:03", 7, 2);
    sale("4002", today.toLatin1().constData(), "10:00:00", 9, 1); // not linked
    // Stays out of today's list and is the only row once the date is changed to 2 March.
    sale("4001", "2026-03-02", "10:00:00", 3, 1);
    G().VMPLieferantRecord = {id, QStringLiteral("Presse/Nord"), QStringLiteral("123456"), QString()};

    frmArtikelVMPMeldung f;
    EXPECT_EQ(f.wizPane->HeaderTitle(), "VMP Kassenmeldung - Presse/Nord...");
    EXPECT_EQ(f.dtDatum->date(), QDate::currentDate());
    ASSERT_EQ(rows(f.lvwDetail, 2), (QStringList{"7", "8"}));
    EXPECT_EQ(rows(f.lvwDetail, 4), (QStringList{"09:05:03", "11:00:00"}));
    EXPECT_TRUE(f.cmdSave->isEnabled());

    const QString path = dir.filePath(QStringLiteral("meldung.txt"));
    // One queued answer for each of the two saves, both naming the same file.
    ui.ui().fileAnswers = {path, path};
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    ASSERT_EQ(ui.ui().files.size(), 1u);
    EXPECT_EQ(ui.ui().files[0].title, "VMP Kassenmeldung speichern");
    EXPECT_EQ(ui.ui().files[0].filter, "Textdatei    (*.txt)|*.txt");
    EXPECT_EQ(ui.ui().files[0].initDir, G().DBPfad);
    EXPECT_EQ(ui.ui().files[0].fileName,
              "VMP_Presse_Nord_" + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray day = QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toLatin1();
    // After 4001 come 9 blanks of padding and the 5 fixed blanks, then customer 123456 as ten
    // digits and receipt 7 as 000007. Each line, the last included, ends in CR LF; the file is
    // opened without text mode so that these bytes are compared unchanged.
    EXPECT_EQ(file.readAll(), "4001              0000123456000007" + day + "090503002\r\n" +
                                  "4001              0000123456000008" + day + "110000001\r\n");
    // The same QFile is opened again after the second save, which fails on a device that is still
    // open.
    file.close();
    EXPECT_EQ(messageTexts(), QStringList{"Ihre VMP Kassenmeldung wurde erfolgreich in die Datei '" + path +
                                          "' gespeichert. Sie können diese nun mit ein beliebigen Medium an Ihren "
                                          "Grosso senden."});

    // Another day listed and saved to the same name replaces the file.
    f.dtDatum->setDate(QDate(2026, 3, 2));
    QTest::mouseClick(f.cmdSuche, Qt::LeftButton);
    EXPECT_EQ(rows(f.lvwDetail, 2), QStringList{"3"});
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line is shorter than the two saved before, so appended text or a leftover tail would
    // show up here.
    EXPECT_EQ(file.readAll(), "4001              0000123456000003" "02032026" "100000" "001\r\n");
    file.close();

    // A day without the supplier's sales: save disabled.
    f.dtDatum->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(f.cmdSuche, Qt::LeftButton);
    EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdSave->isEnabled());
}

TEST_F(frmArtikelVMPMeldungTest, ACustomerNumberOfElevenCharactersWritesNothingAndCancelIsSilent)
{
    const int id = addLieferant(QStringLiteral("Nord"));
    addArtikel(QStringLiteral("4001"), QStringLiteral("Presse"), QStringLiteral("Zeitung"));
    link(QStringLiteral("4001"), id, QStringLiteral("a"), 1);
    // Without a sale today the save button would be disabled and the click would do nothing.
    sale("4001", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData(), "09:00:00", 1, 1);
    G().VMPLieferantRecord = {id, QStringLiteral("Nord"), QStringLiteral("12345678901"), QString()};
    frmArtikelVMPMeldung f;
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    EXPECT_EQ(messageTexts(), QStringList{"Ihre hinterlegte Kundennummer ist wahrscheinlich keine gültige EHASTRA "
                                          "Nummer. Diese sollte 6 nummerische Zeichen enthalten."});
    // The number is checked before the file dialog is opened.
    EXPECT_TRUE(ui.ui().files.empty());

    // Ten characters just fill the customer field. The window is already open, so this also shows
    // that the number is read from the global record at each save, not kept from construction.
    G().VMPLieferantRecord.KundenNummer = QStringLiteral("1234567890");
    ui.ui().messages.clear();
    QTest::mouseClick(f.cmdSave, Qt::LeftButton); // the script cancels the dialog
    EXPECT_EQ(ui.ui().files.size(), 1u);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(frmArtikelVMPMeldungTest, RendersTheListedDay)
{
    const int id = addLieferant(QStringLiteral("Nord"));
    addArtikel(QStringLiteral("4001"), QStringLiteral("Presse"), QStringLiteral("Zeitung"));
    link(QStringLiteral("4001"), id, QStringLiteral("a"), 1);
    sale("4001", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData(), "09:00:00", 1, 1);
    G().VMPLieferantRecord = {id, QStringLiteral("Nord"), QStringLiteral("123456"), QString()};
    frmArtikelVMPMeldung f;
    f.show();
    // Wait until the window is really on screen, since the picture and the row position depend on
    // a finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage shot = f.grab().toImage();
    ASSERT_TRUE(shot.save(vtr::test::reviewDir() + QStringLiteral("/frmArtikelVMPMeldung.png")));
    // The row is drawn: its first cell shows text (many shades), not a bare fill.
    const QRect cellRect = f.lvwDetail->visualItemRect(f.lvwDetail->topLevelItem(0));
    ASSERT_FALSE(cellRect.isEmpty());
    QSet<QRgb> shades;
    // visualItemRect gives viewport coordinates, so the viewport is grabbed, not the whole list
    // with its header and frame.
    const QImage list = f.lvwDetail->viewport()->grab().toImage();
    // The rectangle is in logical pixels but the image is in device pixels: at a ratio of 2, x =
    // 10 reads image column 20.
    for (int x = cellRect.left(); x < cellRect.left() + 80; ++x)
        for (int y = cellRect.top(); y < cellRect.bottom(); ++y)
            shades.insert(list.pixel(x * list.devicePixelRatio(), y * list.devicePixelRatio()));
    // A bare fill gives one colour, while smoothed glyph edges add many in between.
    EXPECT_GT(shades.size(), 3);
}

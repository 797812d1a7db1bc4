/*
 * Tests how the till form turns an article record into a stored order position and what it shows
 * afterwards: prices, total, stock line, picture, information card and customer display. A test
 * either fills G().ArtikelRecord itself and calls InsertBestellung, or types a number and goes
 * through cmdEnter_Click, which also looks up the article and its links. Results are checked in
 * the Bestellung table and in the form's list and labels. Settings and customer data live in the
 * global G(), so they are set before the call that depends on them. Messages are collected in
 * ui.ui(), where an empty list proves that a case passed silently.
 */
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"
#include "platform/serial/PseudoTerminal.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

using vtr::Currency;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// Values copied out of one Bestellung row. vkPreis is the list price for the customer's price
// group and charged is what the customer pays, so the two differ for discounts and for
// purchase-price customers.
struct BookedRow {
    QString nummer;
    double count = 0;
    double vkPreis = 0, charged = 0, ekPreis = 0;
    QString preisInfo;
};

} // namespace

class frmKasseBookingTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // The information card does not open without this setting; ArticleInformationCard switches
        // it off for a moment to show that.
        G().ArtikelInfo = true;
    }

    // ArtikelRecord for one position, as the Enter path fills it.
    static void article(const QString &nummer, double vk, double vk2, double vk3, double ek, bool rabatt,
                        qint32 count = 1)
    {
        // Must stay a reference: InsertBestellung reads the global record, so prices written to a
        // copy would never reach the booking.
        ArtikelRecordType &a = tillArticle(nummer, count);
        a.EKPreis = money(ek);
        a.VKPreis = money(vk);
        a.VKPreis2 = money(vk2);
        a.VKPreis3 = money(vk3);
        a.SteuerSatz = money(19);
        a.Rabatt = rabatt;
        a.WarenGruppe = QStringLiteral("Allgemein");
    }

    BookedRow lastRow()
    {
        // The highest ID comes first, so the first record is the position booked last.
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT * FROM Bestellung ORDER BY ID DESC"), vtr::db::RecordsetType::Snapshot);
        // With an empty table the caller gets an empty number and zeros, and its comparisons fail
        // without reading past the end.
        BookedRow r;
        if (rs.eof())
            return r;
        r.nummer = rs.text(QStringLiteral("ArtikelNummer"));
        r.count = rs.value(QStringLiteral("Buchungs_Menge")).toDouble();
        r.vkPreis = rs.value(QStringLiteral("VKPreis")).toDouble();
        r.charged = rs.value(QStringLiteral("VKPreis_Rabatt")).toDouble();
        r.ekPreis = rs.value(QStringLiteral("EKPreis")).toDouble();
        r.preisInfo = rs.text(QStringLiteral("PreisInfo"));
        return r;
    }

    QStringList bookedNumbersAndCounts()
    {
        // Sorted by ID, so the list also proves the order of booking. A count of 3.0 is written as
        // 3, which gives entries such as "HAUPTx3".
        QStringList out;
        vtr::db::Recordset rs = db().openRecordset(QStringLiteral("SELECT ArtikelNummer, Buchungs_Menge FROM "
                                                                  "Bestellung ORDER BY ID"),
                                                   vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("ArtikelNummer")) + QLatin1Char('x')
                       + QString::number(rs.value(QStringLiteral("Buchungs_Menge")).toDouble());
        return out;
    }
};

TEST_F(frmKasseBookingTest, PriceChargedForTheCustomer)
{
    // One customer and article combination with its expected result. Group 1 takes VKPreis2 and
    // group 2 takes VKPreis3; where that price is zero, VKPreis applies, so A4 costs 5.00 and not
    // the 4.50 of group 1. The field list is the expected VKPreis column, charged the expected
    // VKPreis_Rabatt column.
    struct Case {
        const char *what;
        int gruppe;
        bool ekKunde;
        int rabatt;
        const char *nummer;
        double vk, vk2, vk3, ek;
        bool discountable;
        bool negated; // "artikel.ini" marks the article
        qint32 count;
        double list, charged;
        const char *shownUnit, *shownLine;
    };
    // In A7 the list price is the group price 8.99, but the customer pays the purchase price less
    // 10 %: 6.00 x 0.9 = 5.40. In A5 9.99 x 0.97 = 9.6903 is rounded to 9.69. In A9 the list price
    // turns to -9.99 while 6.00 is charged, because the purchase price keeps its sign.
    const Case cases[] = {
        {"group 1 without VKPreis2", 1, false, 0, "A1", 5.00, 0, 0, 3, true, false, 1, 5.00, 5.00, "5,00", "5,00"},
        {"group 1 price", 1, false, 0, "A2", 5.00, 4.50, 0, 3, true, false, 1, 4.50, 4.50, "4,50", "4,50"},
        {"group 2 price", 2, false, 0, "A3", 5.00, 4.50, 4.00, 3, true, false, 1, 4.00, 4.00, "4,00", "4,00"},
        {"group 2 without VKPreis3", 2, false, 0, "A4", 5.00, 4.50, 0, 3, true, false, 1, 5.00, 5.00, "5,00",
         "5,00"},
        // The discounted price is charged as shown, rounded to the price
        // decimals: three of them are 3 x 9,69.
        {"3 % on 9.99", 0, false, 3, "A5", 9.99, 0, 0, 3, true, false, 3, 9.99, 9.69, "9,69", "29,07"},
        {"not discountable", 0, false, 3, "A6", 9.99, 0, 0, 3, false, false, 1, 9.99, 9.99, "9,99", "9,99"},
        {"purchase price less discount", 1, true, 10, "A7", 9.99, 8.99, 0, 6.00, true, false, 1, 8.99, 5.40,
         "5,40", "5,40"},
        {"negated by artikel.ini", 0, false, 0, "A8", 9.99, 0, 0, 6.00, true, true, 2, -9.99, -9.99, "-9,99",
         "-19,98"},
        {"negated, purchase-price customer", 0, true, 0, "A9", 9.99, 0, 0, 6.00, true, true, 1, -9.99, 6.00,
         "6,00", "6,00"},
        // Special positions are charged the amount typed, also for a
        // purchase-price customer with a discount.
        {"deposit for purchase-price customer", 0, true, 10, "400-Pfand", 0.25, 0.25, 0.25, 0, false, false, 4,
         0.25, 0.25, "0,25", "1,00"},
    };
    QStringList marked;
    for (const Case &c : cases)
        if (c.negated)
            marked << QString::fromLatin1(c.nummer) + QStringLiteral("=1");
    // An entry with the value 0 must not negate: A1 is still expected at +5.00.
    marked << QStringLiteral("A1=0");
    vtr::test::writeFileBytes(folder + QStringLiteral("artikel.ini"),
                              vtr::text::encode(QStringLiteral("[GLOBAL]\r\n") + marked.join(QStringLiteral("\r\n"))
                                                + QStringLiteral("\r\n")));

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    for (const Case &c : cases) {
        // The same form serves the whole table, so the three customer fields are set anew for each
        // case while the positions pile up in one order.
        SitzungRecordType &s = G().SitzungRecord;
        s.PreisGruppe = static_cast<qint16>(c.gruppe);
        s.EKPreis = c.ekKunde;
        s.Rabatt = static_cast<qint16>(c.rabatt);
        article(QString::fromLatin1(c.nummer), c.vk, c.vk2, c.vk3, c.ek, c.discountable, c.count);
        // These texts differ from the record on purpose. A1 is booked once at 5,00 although 2 is
        // typed, so InsertBestellung takes number and quantity from the record and merely empties
        // the fields.
        kasse.txtInput->setText(QStringLiteral("123"));
        kasse.txtMal->setText(QStringLiteral("2"));
        kasse.InsertBestellung();

        const BookedRow row = lastRow();
        EXPECT_EQ(row.nummer, QString::fromLatin1(c.nummer)) << c.what;
        EXPECT_DOUBLE_EQ(row.vkPreis, c.list) << c.what;
        EXPECT_DOUBLE_EQ(row.charged, c.charged) << c.what;
        EXPECT_DOUBLE_EQ(row.ekPreis, c.ek) << c.what << ": purchase price never negated";
        // The new position must have become the current row. Column 4 shows the unit price and
        // column 5 the line total; the assertion guards the item accesses that follow.
        QTreeWidgetItem *item = kasse.lvwBestellung->currentItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), QString::fromLatin1(c.nummer)) << c.what;
        EXPECT_EQ(item->text(4), QString::fromLatin1(c.shownUnit)) << c.what;
        EXPECT_EQ(item->text(5), QString::fromLatin1(c.shownLine)) << c.what;
        EXPECT_TRUE(kasse.txtInput->text().isEmpty());
        EXPECT_TRUE(kasse.txtMal->text().isEmpty());
        // The sign change must not reach the global record, otherwise a second booking from the
        // same record would turn the price positive again.
        if (c.negated) {
            EXPECT_EQ(G().ArtikelRecord.VKPreis, money(c.vk)) << c.what << ": the booking negates its own copy";
        }
    }
    // Each booking adds its own row. The line totals are 5,00 + 4,50 + 4,00 + 5,00 + 29,07 + 9,99
    // + 5,40 - 19,98 + 6,00 + 1,00 = 49,98, the total expected below.
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(kasse.lvwBestellung->currentItem(),
              kasse.lvwBestellung->topLevelItem(kasse.lvwBestellung->topLevelItemCount() - 1));
    // The total adds the line totals as shown.
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("49,98"));
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('|').toStdString();

    // The reload shows the same lines.
    QStringList booked;
    // The texts are copied, not the items, because the reload fills the list again.
    for (int i = 0; i < kasse.lvwBestellung->topLevelItemCount(); ++i)
        booked << kasse.lvwBestellung->topLevelItem(i)->text(5);
    // Now the lines come from the stored rows instead of the article record, so equal texts show
    // that the table holds what the display needs, including the rounded 29,07 and the negative
    // -19,98.
    kasse.LoadBestellungen();
    QStringList reloaded;
    for (int i = 0; i < kasse.lvwBestellung->topLevelItemCount(); ++i)
        reloaded << kasse.lvwBestellung->topLevelItem(i)->text(5);
    EXPECT_EQ(reloaded, booked);
}

TEST_F(frmKasseBookingTest, AFailedBookingStoresNothingAndShowsTheErrorBox)
{
    // An existing position, so that the test can tell an untouched order from an emptied one.
    addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Kaffee"), 1, 4.99);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    article(QStringLiteral("LANG"), 1, 0, 0, 0, false);
    G().ArtikelRecord.Name = QString(101, QLatin1Char('x')); // longer than the column
    kasse.InsertBestellung();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("3163")));
    // Table, list and total must agree after the failure: the rejected article may appear in none
    // of them.
    EXPECT_EQ(bookedNumbersAndCounts(), QStringList{QStringLiteral("1001x1")});
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("4,99"));

    // The till books on afterwards.
    article(QStringLiteral("KURZ"), 1, 0, 0, 0, false);
    // The total grows by exactly 1,00 to 5,99, so nothing of the failed position was left in it.
    kasse.InsertBestellung();
    EXPECT_EQ(bookedNumbersAndCounts(), (QStringList{"1001x1", "KURZx1"}));
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("5,99"));
}

TEST_F(frmKasseBookingTest, VolumePriceInformationIsCutToFiftyCharacters)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    article(QStringLiteral("V1"), 2.5, 0, 0, 1, false);
    // The reference stays bound to the global record, so it can still be used after article() has
    // filled that record for V2.
    ArtikelRecordType &a = G().ArtikelRecord;
    a.VolumenAngabe = true;
    a.Einheit = QStringLiteral("Meter");
    a.PreisInfoMenge = 2.5;
    a.PreisInfoPreis = money(1);
    kasse.InsertBestellung();
    EXPECT_EQ(lastRow().preisInfo, QStringLiteral("2,5 Meter=1,00"));

    article(QStringLiteral("V2"), 2.5, 0, 0, 1, false);
    a.VolumenAngabe = true;
    // Quantity, unit and price come to 52 characters.
    a.Einheit = QStringLiteral("Kilogramm-Gebinde-XL");
    // Count of the full text: 16 for the quantity, 1 blank, 20 for the unit, 1 equals sign and 14
    // for "12345678901,50" make 52. The last two characters are lost, so the cut falls into the
    // price and the beginning stays intact.
    a.PreisInfoMenge = 123456789.123456;
    a.PreisInfoPreis = money(12345678901.5);
    kasse.InsertBestellung();
    const QString info = lastRow().preisInfo;
    EXPECT_EQ(info.size(), 50);
    EXPECT_TRUE(info.startsWith(QStringLiteral("123456789,123456 Kilogramm-Gebinde-XL=")));
    // Without the flag the column must stay empty, whatever quantity and price were given before.
    a.VolumenAngabe = false;
    kasse.InsertBestellung();
    EXPECT_TRUE(lastRow().preisInfo.isEmpty());
}

TEST_F(frmKasseBookingTest, LinkedArticlesOneLevelDeep)
{
    addArtikel(QStringLiteral("HAUPT"), QStringLiteral("Getränkekiste"), 10);
    addArtikel(QStringLiteral("PFAND"), QStringLiteral("Flaschenpfand"), 0.15);
    addArtikel(QStringLiteral("KASTEN"), QStringLiteral("Kastenpfand"), 1.5);
    addArtikel(QStringLiteral("SELBST"), QStringLiteral("Ring"), 1);
    // Stores one row that makes booking "from" also book "to", anzahl times for each piece.
    auto link = [&](const char *from, const char *to, int anzahl) {
        db().execute(QStringLiteral("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, Anzahl) "
                                    "VALUES (?, ?, ?)"),
                     {QString::fromLatin1(from), QString::fromLatin1(to), anzahl});
    };
    link("HAUPT", "PFAND", 2);
    link("HAUPT", "KASTEN", 1);
    link("PFAND", "HAUPT", 1);   // back to the main article: not followed
    link("SELBST", "SELBST", 1); // linked to itself

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The typed quantity multiplies the links: 3 HAUPT bring 3 x 2 = 6 PFAND and 3 x 1 = 3 KASTEN,
    // booked after the main article.
    kasse.txtMal->setText(QStringLiteral("3"));
    kasse.txtInput->setText(QStringLiteral("HAUPT"));
    kasse.cmdEnter_Click();
    EXPECT_EQ(bookedNumbersAndCounts(), (QStringList{"HAUPTx3", "PFANDx6", "KASTENx3"}));
    // VerbundAktiv must be off again after the links are done, or the next article would be booked
    // as if it were a link itself.
    EXPECT_FALSE(kasse.VerbundAktiv);
    EXPECT_TRUE(kasse.txtInput->text().isEmpty());
    EXPECT_TRUE(kasse.txtMal->text().isEmpty());

    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    kasse.txtInput->setText(QStringLiteral("SELBST"));
    // The self-link adds one more position and then ends. Following links of links would never
    // stop here. The quantity field is empty, which counts as 1.
    kasse.cmdEnter_Click();
    EXPECT_EQ(bookedNumbersAndCounts(), (QStringList{"SELBSTx1", "SELBSTx1"}));

    // A failure while reading the links books nothing more and says nothing.
    db().execute(QStringLiteral("DELETE FROM Bestellung"));
    // Removing the table makes the link lookup fail after HAUPT itself has been stored, so the
    // main position has to survive.
    db().deleteTableDef(QStringLiteral("VerbundArtikel"));
    kasse.txtInput->setText(QStringLiteral("HAUPT"));
    kasse.cmdEnter_Click();
    EXPECT_EQ(bookedNumbersAndCounts(), (QStringList{"HAUPTx1"}));
    EXPECT_FALSE(kasse.VerbundAktiv);
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join('|').toStdString();
}

TEST_F(frmKasseBookingTest, StockLineOfTheBookedPosition)
{
    // The last three arguments are the stock, the target stock and whether stock is kept at all.
    addArtikel(QStringLiteral("S1"), QStringLiteral("Schrauben"), 1, 10, 5, true);
    addArtikel(QStringLiteral("S2"), QStringLiteral("Dübel"), 1, 10, 5, true);
    addArtikel(QStringLiteral("S3"), QStringLiteral("Dienstleistung"), 1, 0, 5, false);
    // Four pieces of S1 are open at another till.
    addBestellung(QStringLiteral("ANDERE-KASSE"), QStringLiteral("S1"), QStringLiteral("Schrauben"), 4, 1);

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // Needed for the isVisible() checks: Qt reports a child widget as invisible while its window
    // is not shown.
    kasse.show();
    struct Case {
        const char *nummer, *count;
        const char *text;
        bool red;
    };
    // Text and colour follow different sums. The text subtracts the open positions of all tills,
    // the colour looks at the present booking alone. S1 therefore shows 4, below the target of 5,
    // yet stays black because 10 - 2 = 8. S2 shows -1 in black because 10 - 5 = 5, and -7 (10 - 6
    // - 5 - 6) in red because 10 - 6 = 4.
    const Case cases[] = {
        // 10 - 2 is not below 5: black; shown 10 - 2 - 4.
        {"S1", "2", " aktueller Bestand: 4 Stk", false},
        // 10 - 6 is below 5: red and bold.
        {"S2", "6", " aktueller Bestand: 4 Stk", true},
        {"S3", "1", " keine Lagerhaltung...", false},
        // Equal to the target stock is not below it; S2 now holds 6 + 5.
        {"S2", "5", " aktueller Bestand: -1 Stk", false},
        {"S2", "6", " aktueller Bestand: -7 Stk", true},
        {"GIBTESNICHT", "1", " keine Lagerhaltung...", false},
    };
    for (const Case &c : cases) {
        // There is no article row for this number, so the record is filled by hand and booked
        // directly, past the lookup of the Enter path.
        if (QString::fromLatin1(c.nummer) == QLatin1String("GIBTESNICHT")) {
            article(QStringLiteral("GIBTESNICHT"), 1, 0, 0, 0, false);
            kasse.InsertBestellung();
        } else {
            kasse.txtMal->setText(QString::fromLatin1(c.count));
            kasse.txtInput->setText(QString::fromLatin1(c.nummer));
            kasse.cmdEnter_Click();
        }
        EXPECT_TRUE(kasse.lblBestand->isVisible()) << c.nummer;
        EXPECT_EQ(kasse.lblBestand->text(), QString::fromUtf8(c.text)) << c.nummer << " " << c.count;
        const QColor color = kasse.lblBestand->palette().color(QPalette::WindowText);
        EXPECT_EQ(color, c.red ? QColor(255, 0, 0) : QColor(0, 0, 0)) << c.nummer << " " << c.count;
        EXPECT_EQ(kasse.lblBestand->font().bold(), c.red) << c.nummer << " " << c.count;
    }

    // Only the stock line depends on this setting; the picture area still gets its replacement
    // text.
    G().ShowLagerBestand = false;
    kasse.txtInput->setText(QStringLiteral("S1"));
    kasse.cmdEnter_Click();
    EXPECT_FALSE(kasse.lblBestand->isVisible());
    EXPECT_EQ(kasse.sspArtBild->text(), QStringLiteral("Kein Artikelbild verfügbar"));
}

TEST_F(frmKasseBookingTest, PictureOfTheSelectedPosition)
{
    addArtikel(QStringLiteral("B1"), QStringLiteral("Mit Bild"), 1);
    addArtikel(QStringLiteral("B2"), QStringLiteral("Ohne Bild"), 1);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture belongs to the article through its file name, artimg_ followed by the number. B2
    // has no such file at first.
    picture.save(folder + QStringLiteral("artimg_B1.bmp"), "BMP");

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.txtInput->setText(QStringLiteral("B1"));
    kasse.cmdEnter_Click();
    // Picture and text exclude each other: B1 clears the text, and B2 must clear the picture left
    // by B1.
    EXPECT_TRUE(kasse.sspArtBild->text().isEmpty());
    EXPECT_FALSE(kasse.sspArtBild->pixmap().isNull());
    kasse.txtInput->setText(QStringLiteral("B2"));
    kasse.cmdEnter_Click();
    EXPECT_EQ(kasse.sspArtBild->text(), QStringLiteral("Kein Artikelbild verfügbar"));
    EXPECT_TRUE(kasse.sspArtBild->pixmap().isNull());

    // Clicking the first line makes it the current row and shows its picture.
    kasse.ShowPositionInfo(kasse.lvwBestellung->topLevelItem(0));
    // Checked before it is dereferenced, because there may be no shown position.
    ASSERT_TRUE(kasse.ShownPosition());
    EXPECT_EQ(kasse.ShownPosition()->ArtikelNummer, QStringLiteral("B1"));
    EXPECT_FALSE(kasse.sspArtBild->pixmap().isNull());

    // A picture file that cannot be read: the error box, nothing else.
    vtr::test::writeFileBytes(folder + QStringLiteral("artimg_B2.bmp"), "kein Bild");
    // B2 now has a file, but its bytes are no bitmap. That is reported as an error, whereas a
    // missing file only led to the replacement text.
    kasse.ShowPositionInfo(kasse.lvwBestellung->topLevelItem(1));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
}

TEST_F(frmKasseBookingTest, PositionDeletedMeanwhileIsReportedAndTheListRebuilt)
{
    addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Kaffee"), 1, 4.99);
    addBestellung(maschine, QStringLiteral("1002"), QStringLiteral("Tee"), 1, 2.99);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // Taken before the row is deleted behind the form's back, so the list still shows a position
    // the table no longer has. The item is not used after ShowPositionInfo, which rebuilds the
    // list.
    QTreeWidgetItem *first = kasse.lvwBestellung->topLevelItem(0);
    db().execute(QStringLiteral("DELETE FROM Bestellung WHERE ArtikelNummer = '1001'"));
    kasse.ShowPositionInfo(first);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    const auto &m = ui.ui().messages[0];
    EXPECT_EQ(m.title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
    EXPECT_EQ(m.text, QStringLiteral("Das System konnte die angeforderten Daten nicht finden. Wahrscheinlich wurden "
                                     "diese durch einen anderen Benutzer gelöscht, oder es liegt ein Datenbankproblem "
                                     "vor."));
    // Only 1002 is left; it becomes the current row, and the total falls from 7,98 to 2,99.
    ASSERT_EQ(kasse.lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse.lvwBestellung->currentItem()->text(0), QStringLiteral("1002"));
    EXPECT_EQ(kasse.lblGesamt->text(), QStringLiteral("2,99"));
}

TEST_F(frmKasseBookingTest, ArticleInformationCard)
{
    addArtikel(QStringLiteral("I1"), QStringLiteral("Kaffee Crema"), 12.99, 30, 5, true);
    db().execute(QStringLiteral("UPDATE Artikel SET LangText = 'Ganze Bohne' WHERE Nummer = 'I1'"));
    vtr::ui::ModalScriptGuard modal;
    QString shownName, shownText, shownPrice;
    // The label texts are copied while the dialog is running, so the checks after it do not need
    // the dialog any more.
    modal.on(QStringLiteral("frmKasseArtikelInfo"), [&](QDialog &d) {
        shownName = d.findChild<QLabel *>(QStringLiteral("lblName"))->text();
        shownPrice = d.findChild<QLabel *>(QStringLiteral("lblPreisInfo"))->text();
        shownText = d.findChild<QLabel *>(QStringLiteral("sspArtikelBild"))->text();
    });

    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.ShowArtikelInfo(); // empty order: nothing
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseArtikelInfo")), 0);

    kasse.txtInput->setText(QStringLiteral("I1"));
    kasse.cmdEnter_Click();
    // Emptied so that the details checked below can only come from a fresh read of the selected
    // position's article.
    G().ArtikelRecord = ArtikelRecordType();
    kasse.ShowArtikelInfo();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseArtikelInfo")), 1);
    EXPECT_EQ(shownName, QStringLiteral("Kaffee Crema"));
    EXPECT_EQ(shownPrice, QStringLiteral("12,99 a  1 Stk"));
    EXPECT_EQ(shownText, QStringLiteral("Kein Artikelbild verfügbar"));
    EXPECT_EQ(G().ArtikelRecord.LangText, QStringLiteral("Ganze Bohne"));
    // The stock is the stored value 30; the one piece in the open order is not taken off.
    EXPECT_DOUBLE_EQ(G().ArtikelRecord.IstBestand, 30);

    // Neither the switched-off setting nor the deleted article may open the card, so the run count
    // stays at 1, and both cases pass without a message.
    G().ArtikelInfo = false;
    kasse.ShowArtikelInfo();
    G().ArtikelInfo = true;
    db().execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = 'I1'"));
    kasse.ShowArtikelInfo();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseArtikelInfo")), 1);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(frmKasseBookingTest, CustomerDisplayFollowsTheSelectionAndTheEmptyOrder)
{
    // Stands in for the display's serial line, so the test can read the bytes the form sends.
    vtr::serial::PseudoTerminal pty;
    G().KundenLCDPort = 1;
    G().ClearCode = 12;
    addArtikel(QStringLiteral("K1"), QStringLiteral("Käsewürfel"), 1.99);

    frmKasse kasse;
    vtr::serial::DeviceMap map;
    map.setComPath(1, pty.devicePath());
    // The mapping has to be set before Form_Load, which already opens port 1 and sends the idle
    // text.
    kasse.mainCom.setDeviceMap(map);
    ASSERT_TRUE(kasse.Form_Load());
    // The display text is framed in several parts, but the terminal delivers one stream, so the
    // parts are joined for comparison.
    auto joined = [](const QList<QByteArray> &parts) { return parts.join(); };
    // The empty order at opening: the idle text.
    EXPECT_EQ(pty.takeOutput(), joined(CustomerDisplay::Frame(CustomerDisplay::IdleText(), 12, false)));

    kasse.txtMal->setText(QStringLiteral("2"));
    kasse.txtInput->setText(QStringLiteral("K1"));
    kasse.cmdEnter_Click();
    // The display gets the quantity 2 and the unit price 1,99, not the line total 3,98.
    // takeOutput() yields only what came since the last call, so the idle text is not repeated
    // here.
    EXPECT_EQ(pty.takeOutput(),
              joined(CustomerDisplay::Frame(CustomerDisplay::PositionText(QStringLiteral("Käsewürfel"), "2",
                                                                          "1 Stk", "1,99"),
                                            12, false)));
    // Closing the till (its position voided on the question) leaves the
    // idle text.
    kasse.close();
    EXPECT_EQ(pty.takeOutput(), joined(CustomerDisplay::Frame(CustomerDisplay::IdleText(), 12, false)));
    // The port can be opened again after closing the till, and is closed here by hand. Port 0 is
    // refused without a message, as the single question in the list below shows.
    EXPECT_TRUE(kasse.OpenComPort(1));
    kasse.mainCom.setPortOpen(false);
    EXPECT_FALSE(kasse.OpenComPort(0));
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Es sind noch nicht abgerechnete Buchungen vorhanden. "
                                                          "Möchten Sie diese jetzt stornieren?")});
}

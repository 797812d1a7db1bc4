/*
 * Checks how the serial number pad judges a number for the article in G().ArtikelRecord. A test
 * fills ArtikelSerienNummern and, where needed, the open order, and then open() runs the pad with
 * a callback that works it. An accepted number sets OK to 1 and lands in SNNummer, while a
 * cancelled entry leaves both as they were. Either way the pad closes, so the result of open()
 * only tells a closed pad from one that refused its input; OK, the messages and rows() tell the
 * rest.
 */
#include "TillFixture.h"

#include "app/till/dialogs/frmKasseSNAngabe.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Both refusals begin with this text, which is compared with the pad's wording character by
// character, blank line included.
const QString kInvalid = QStringLiteral("Seriennummer ungülig!\r\n\r\n");

} // namespace

class SerialNumberPad : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        G().SitzungRecord.Maschine = maschine;
        ArtikelRecordType &a = G().ArtikelRecord;
        a.Nummer = QStringLiteral("HANDY");
        a.SNNummer.clear();
        a.OK = 0;
    }

    // With the defaults the number counts as unsold. The fixed purchase date tells these rows from
    // one the pad adds, which carries today's date.
    void serial(const QString &artikel, const QString &sn, int rechnung = 0, const QString &vkDatum = {})
    {
        db().execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, RechnungID, VKDatum, "
                                    "EKDatum) VALUES (?, ?, ?, ?, '01.01.2024')"),
                     {artikel, sn, rechnung, vkDatum});
    }

    // Sorting makes the comparison independent of the order of insertion. An unsold number has an
    // empty sale date, as in ANDERS|N-1|0||01.01.2024.
    QStringList rows()
    {
        QStringList out;
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT ArtikelNummer, SNNummer, RechnungID, VKDatum, EKDatum FROM ArtikelSerienNummern "
                           "ORDER BY ArtikelNummer, SNNummer"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i)
                f << rs.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // Opens the pad; `drive` works it. Returns whether it was still open.
    bool open(const std::function<void(frmKasseSNAngabe &)> &drive)
    {
        bool stillOpen = false;
        // Capturing by reference holds because runModal returns before these locals end.
        // Visibility is read before the Escape, which ends a pad that is still open so that
        // runModal can return.
        vtr::ui::setModalHandler(QStringLiteral("frmKasseSNAngabe"), [&](QDialog &d) {
            auto &p = static_cast<frmKasseSNAngabe &>(d);
            drive(p);
            stillOpen = p.isVisible();
            if (stillOpen)
                QTest::keyClick(p.cboSN->lineEdit(), Qt::Key_Escape);
        });
        frmKasseSNAngabe pad;
        vtr::ui::runModal(pad);
        return stillOpen;
    }

    // Types on after whatever the field already holds; it does not clear a preset first.
    static void typeAndEnter(frmKasseSNAngabe &p, const QString &text)
    {
        QTest::keyClicks(p.cboSN->lineEdit(), text);
        QTest::keyClick(p.cboSN->lineEdit(), Qt::Key_Return);
    }
};

TEST_F(SerialNumberPad, UnknownNumberIsStoredAsUnsoldAndReturned)
{
    serial(QStringLiteral("ANDERS"), QStringLiteral("N-1"));
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) {
        EXPECT_EQ(p.cboSN->count(), 0);
        EXPECT_EQ(p.wizPane->HeaderTitle(), "Serien- Vertragsnummer...");
        typeAndEnter(p, QStringLiteral("  n-1 ")); // another article's number does not count
    }));
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.SNNummer, "n-1");
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The blanks are cut off and the typed case is kept. The new row has invoice 0, no sale date
    // and today as its purchase date.
    EXPECT_EQ(rows(), (QStringList{"ANDERS|N-1|0||01.01.2024", "HANDY|n-1|0||" + today}));
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}

TEST_F(SerialNumberPad, ListsTheUnsoldNumbersAndAcceptsOneWithoutAddingARow)
{
    serial(QStringLiteral("HANDY"), QStringLiteral("Z-1"));
    serial(QStringLiteral("HANDY"), QStringLiteral("ABC"));
    serial(QStringLiteral("HANDY"), QStringLiteral("S-9"), 17, QStringLiteral("01.02.2024"));
    const QStringList before = rows();
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) {
        QStringList listed;
        for (int i = 0; i < p.cboSN->count(); ++i)
            listed << p.cboSN->itemText(i);
        // Z-1 was stored first, so the list does its own sorting; S-9 is missing because it was
        // sold with invoice 17.
        EXPECT_EQ(listed, (QStringList{"ABC", "Z-1"}));
        typeAndEnter(p, QStringLiteral("abc")); // compared without regard to case
    }));
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    // The entry matches ABC, yet the record takes the number as it was typed.
    EXPECT_EQ(G().ArtikelRecord.SNNummer, "abc");
    EXPECT_EQ(rows(), before);

    // Chosen from the list and confirmed with the Enter key.
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) {
        p.cboSN->setCurrentIndex(1);
        QTest::mouseClick(p.cmdEnter, Qt::LeftButton);
    }));
    EXPECT_EQ(G().ArtikelRecord.SNNummer, "Z-1");
    EXPECT_EQ(rows(), before);
}

TEST_F(SerialNumberPad, SoldNumberAndNumberInTheOpenOrderAreRefused)
{
    serial(QStringLiteral("HANDY"), QStringLiteral("S-9"), 17, QStringLiteral("01.02.2024"));
    serial(QStringLiteral("HANDY"), QStringLiteral("Z-1"));
    addBestellung(maschine, QStringLiteral("HANDY"), QStringLiteral("Handy"), 1, 99);
    // Without a WHERE this changes every order row, so it must run before the other till's row is
    // added.
    db().execute(QStringLiteral("UPDATE Bestellung SET SNNummer = 'Z-1'"));
    // Another till's open order does not count.
    serial(QStringLiteral("HANDY"), QStringLiteral("Z-2"));
    addBestellung(QStringLiteral("ANDERE-KASSE"), QStringLiteral("HANDY"), QStringLiteral("Handy"), 1, 99);
    db().execute(QStringLiteral("UPDATE Bestellung SET SNNummer = 'Z-2' WHERE Maschine = 'ANDERE-KASSE'"));
    const QStringList before = rows();

    QStringList fields;
    EXPECT_TRUE(open([&](frmKasseSNAngabe &p) {
        // A refusal empties the field and leaves the focus in it, so the second number can be
        // typed without clearing the first.
        typeAndEnter(p, QStringLiteral("s-9"));
        fields << p.cboSN->currentText();
        typeAndEnter(p, QStringLiteral(" Z-1"));
        fields << p.cboSN->currentText();
        EXPECT_TRUE(p.cboSN->hasFocus());
    }));
    EXPECT_EQ(fields, (QStringList{"", ""}));
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    // The number s-9 fails because its row carries a sale. Z-1 is unsold, but this till's order
    // already holds it.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[0].text,
              kInvalid + "Diese Serien- Vertragsnummer wurde bereits am 01.02.2024 mit der Beleg-Nr. 17 verkauft.");
    EXPECT_EQ(ui.ui().messages[1].text,
              kInvalid + "Diese Serien- Vertragsnummer ist bereits auf der aktiven Bestellung vorhanden.");
    for (const auto &m : ui.ui().messages) {
        EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
        EXPECT_EQ(m.title, "Systemmeldung...");
    }
    // Z-2 is in stock and unsold, so it is accepted and no row is added.
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) { typeAndEnter(p, QStringLiteral("Z-2")); }));
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(rows(), before);
}

TEST_F(SerialNumberPad, PresetKeysEmptyEntryAndEscape)
{
    G().ArtikelRecord.SNNummer = QStringLiteral("12");
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) {
        QLineEdit *field = p.cboSN->lineEdit();
        EXPECT_EQ(field->text(), "12");
        // With the cursor at the end and nothing selected, new characters extend the preset: 12,
        // the button 3 and the keys -x give 123-x.
        EXPECT_EQ(field->cursorPosition(), 2);
        EXPECT_FALSE(field->hasSelectedText());
        QTest::mouseClick(p.cmdNumber[3], Qt::LeftButton);
        QTest::keyClicks(field, "-x");
        EXPECT_EQ(field->text(), "123-x"); // letters and signs are allowed
        p.grab().save(vtr::test::reviewDir() + "/till_pad_seriennummer.png");
        QTest::mouseClick(p.cmdClear, Qt::LeftButton);
        EXPECT_EQ(field->text(), "");
        QTest::keyClicks(field, "   ");
        QTest::keyClick(field, Qt::Key_Return); // blanks only: as a cancel
    }));
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    EXPECT_EQ(G().ArtikelRecord.SNNummer, "12");
    EXPECT_FALSE(open([](frmKasseSNAngabe &p) {
        QTest::keyClicks(p.cboSN->lineEdit(), "77");
        QTest::keyClick(p.cboSN->lineEdit(), Qt::Key_Escape);
    }));
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(ui.ui().texts().isEmpty());

    // Keys that reach the window's focus widget, as the keyboard's do.
    EXPECT_FALSE(open([](frmKasseSNAngabe &) {
        QWidget *focus = QApplication::focusWidget();
        // A failed ASSERT leaves only the lambda; open() then presses Escape and returns true, so
        // the outer check fails as well.
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, "k-7");
        QTest::keyClick(focus, Qt::Key_Return);
    }));
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    // The 12 in front shows that neither of the cancelled pads changed the record.
    EXPECT_EQ(G().ArtikelRecord.SNNummer, "12k-7");
}

TEST_F(SerialNumberPad, NumberLongerThanTheColumnShowsTheErrorBox)
{
    // A number of 51 characters cannot be stored: the pad stays open behind the error box, OK
    // stays 0 and no row is left.
    EXPECT_TRUE(open([](frmKasseSNAngabe &p) { typeAndEnter(p, QString(51, QLatin1Char('9'))); }));
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, "Unerwarteter Fehler...");
    EXPECT_TRUE(rows().isEmpty());
}

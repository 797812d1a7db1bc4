/*
 * Drives the till's entry pads for discount, credit note, free price, price and long text with key
 * strokes and button clicks, and checks what each leaves behind. A test seeds a record under G(),
 * gives openPad a callback that works the pad, then reads the record's OK flag and value, the
 * messages shown and whether the pad was still open. OK is 1 after an accepted entry and 0 after a
 * cancelled or refused one. The records are global, so a value left by one pad is what the next
 * pad in the same test starts from.
 */
#include "PadFixture.h"

#include "app/till/dialogs/frmKasseFreierPreis.h"
#include "app/till/dialogs/frmKasseGutschrift.h"
#include "app/till/dialogs/frmKasseLangText.h"
#include "app/till/dialogs/frmKassePreisAngabe.h"
#include "app/till/dialogs/frmKasseRabatt.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace padtest;
using vtr::ui::Answer;
using vtr::ui::Buttons;
using vtr::ui::Icon;

namespace {

// Expected from both the credit note pad and the free price pad, so a change of wording in either
// shows up here.
const QString kInvalidPrice = QStringLiteral("Bitte geben Sie ein gültigen Verkaufspreis für diesen Artikel ein.");
const QString kInvalidDiscount = QStringLiteral("Sie müssen ein gültigen Rabatt eingeben.");

} // namespace

class InputPads : public PadFixture {};

TEST_F(InputPads, DiscountReadsAWholePercentOfAtMostTwoCharacters)
{
    // prozent is compared only in rows where ok is 1. open and field describe the pad after Enter,
    // so a refused entry is a row with open set and the field back at its preset.
    struct Case {
        const char *typed; // typed over the selected preset "0"; "\b" deletes it
        qint64 prozent;
        qint32 ok;
        bool open;
        const char *field;
    };
    const Case cases[] = {
        {"5", 5, 1, false, "5"},
        {"99", 99, 1, false, "99"},
        {"123", 12, 1, false, "12"}, // only two characters fit
        {"\b", 0, 1, false, "0"},    // empty: 0 percent, the field shows "0"
        {"5,", 5, 1, false, "5,"},
        {",5", 0, 1, false, ",5"},   // a half rounds to the even 0
        {"2,5", 2, 1, false, "2,"},  // the third character does not fit
        {"7.-a", 7, 1, false, "7"},  // ".", "-" and letters do not pass this pad's filter
        {",", 0, 0, true, "0"},      // no number: notice, the field back to "0"
    };
    for (const Case &c : cases) {
        ui.ui().messages.clear();
        // Both seeds have to be overwritten: the pad must open with "0" and not with 33, and in
        // the "," row the 0 in OK can only come from the pad, since it starts at 1.
        G().RabattRecord = {money(33), 1};
        bool open = false;
        QString field;
        bool selected = false;
        openPad<frmKasseRabatt>(
            [&](frmKasseRabatt &p) {
                EXPECT_EQ(p.txtInput->text(), "0");
                EXPECT_TRUE(wholeTextSelected(p.txtInput));
                type(p.txtInput, QString::fromUtf8(c.typed));
                enter(p.txtInput);
                // The pad is only at hand inside the callback, so its field and selection are
                // copied out here and compared with the row afterwards.
                field = p.txtInput->text();
                selected = wholeTextSelected(p.txtInput);
            },
            &open);
        EXPECT_EQ(G().RabattRecord.OK, c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(G().RabattRecord.Prozent, vtr::Currency::fromUnits(c.prozent)) << c.typed;
        }
        EXPECT_EQ(open, c.open) << c.typed;
        EXPECT_EQ(field, QString::fromUtf8(c.field)) << c.typed;
        // A notice is expected exactly when the pad stays open; an accepted entry, an empty one
        // included, must be silent.
        EXPECT_EQ(messages(), c.open ? QStringList{kInvalidDiscount} : QStringList{}) << c.typed;
        if (c.open) {
            EXPECT_TRUE(selected) << c.typed;
            EXPECT_EQ(ui.ui().messages.front().title, "Systemmeldung...");
            EXPECT_EQ(ui.ui().messages.front().icon, Icon::Information);
        }
    }
}

TEST_F(InputPads, DiscountKeysTypeThroughTheFieldAndClearSetsZero)
{
    openPad<frmKasseRabatt>([&](frmKasseRabatt &p) {
        // This pad has no comma or minus key, yet a comma typed on the keyboard still reaches its
        // field, as the rows above show.
        EXPECT_EQ(p.cmdDecimal, nullptr);
        EXPECT_EQ(p.cmdMinus, nullptr);
        EXPECT_EQ(p.lblRabatt->text(), "% Rabatt auf Artikel");
        // Keys are key strokes: the first replaces the selected preset, the
        // field's length limit holds for them too.
        for (int d : {4, 2, 7})
            QTest::mouseClick(p.cmdNumber[size_t(d)], Qt::LeftButton);
        EXPECT_EQ(p.txtInput->text(), "42");
        // A click on a key must not keep the focus, otherwise the next key stroke would miss the
        // field.
        EXPECT_EQ(p.focusWidget(), p.txtInput);
        QTest::mouseClick(p.cmdClear, Qt::LeftButton);
        // Clear puts "0" here, whereas on the price pad it empties the field. Enter therefore
        // confirms a discount of 0 percent with OK 1 and does not cancel.
        EXPECT_EQ(p.txtInput->text(), "0");
        QTest::mouseClick(p.cmdEnter, Qt::LeftButton);
    });
    EXPECT_EQ(G().RabattRecord.OK, 1);
    EXPECT_EQ(G().RabattRecord.Prozent, vtr::Currency());
}

TEST_F(InputPads, CreditNoteAbove9999AsksOnce)
{
    // The question quotes the amount with two decimals and a decimal comma, so typing 10000 must
    // give 10000,00.
    const QString question =
        QStringLiteral("Sind Sie sicher, dass Sie eine Gutschrift über 10000,00 EUR erstellen möchten?");
    // 9999 is not asked.
    G().ArtikelRecord.VKPreis = vtr::Currency();
    openPad<frmKasseGutschrift>([&](frmKasseGutschrift &p) {
        EXPECT_EQ(p.txtInput->text(), "0");
        type(p.txtInput, "9999");
        enter(p.txtInput);
    });
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.VKPreis, money(9999));

    // 10000: No empties the field and keeps the pad; Yes takes the amount.
    G().ArtikelRecord.VKPreis = vtr::Currency();
    // The answers are taken in order, one for each question, and must be queued before the pad
    // opens because the questions come up during enter().
    ui.ui().answers = {Answer::No, Answer::Yes};
    bool open = false;
    QString afterNo;
    bool stillOpen = false;
    openPad<frmKasseGutschrift>(
        [&](frmKasseGutschrift &p) {
            type(p.txtInput, "10000");
            enter(p.txtInput);
            afterNo = p.txtInput->text();
            stillOpen = p.isVisible();
            // Checked between the two attempts: after No the record must not yet count as
            // confirmed. At the end OK is 1, so a later check could not show this.
            EXPECT_EQ(G().ArtikelRecord.OK, 0);
            type(p.txtInput, "10000");
            enter(p.txtInput);
        },
        &open);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(afterNo, "");
    EXPECT_FALSE(open);
    // Each press of Enter on 10000 asks once, which makes two equal questions. The assertion is
    // fatal because front() below needs a message to read.
    ASSERT_EQ(messages(), (QStringList{question, question}));
    const auto &m = ui.ui().messages.front();
    EXPECT_EQ(m.title, "Systemmeldung...");
    EXPECT_EQ(m.icon, Icon::Question);
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.VKPreis, money(10000));
}

TEST_F(InputPads, CreditNoteEntries)
{
    struct Case {
        const char *typed;
        qint32 ok;
        double amount;
        bool open;
        QString message; // the start of the one message shown
    };
    const Case cases[] = {
        {"-5", 1, -5, false, {}},     // a sign typed on the keyboard
        {"12.5", 1, 12.5, false, {}}, // "." becomes ","
        {"\b", 0, 0, false, {}},      // empty: the same as a cancel
        {"1,2,3", 0, 0, true, kInvalidPrice},
        // Beyond the money type: the common error box, the pad stays.
        {"9999999999999999999", 0, 0, true, "Bei der Programmausführung"},
    };
    for (const Case &c : cases) {
        ui.ui().messages.clear();
        G().ArtikelRecord.VKPreis = vtr::Currency();
        // Starts at 1 so that the 0 expected for empty and refused entries proves that the pad
        // itself reset the flag.
        G().ArtikelRecord.OK = 1;
        bool open = false;
        openPad<frmKasseGutschrift>(
            [&](frmKasseGutschrift &p) {
                type(p.txtInput, QString::fromUtf8(c.typed));
                enter(p.txtInput);
                if (c.open) {
                    // After a refusal the whole entry is selected, so the next key stroke replaces
                    // it.
                    EXPECT_TRUE(wholeTextSelected(p.txtInput)) << c.typed;
                }
            },
            &open);
        EXPECT_EQ(G().ArtikelRecord.OK, c.ok) << c.typed;
        EXPECT_EQ(open, c.open) << c.typed;
        if (c.ok) {
            EXPECT_EQ(G().ArtikelRecord.VKPreis, money(c.amount)) << c.typed;
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(messages().size(), 1) << c.typed;
            EXPECT_TRUE(messages()[0].startsWith(c.message)) << c.typed;
        }
    }
}

TEST_F(InputPads, FreePriceOpensWithThePositionsPriceSelected)
{
    // The flag comes first in these braces and the price second, the reverse of RabattRecord
    // above.
    G().FreierPreisRecord = {1, money(3.99)};
    openPad<frmKasseFreierPreis>([&](frmKasseFreierPreis &p) {
        EXPECT_EQ(p.txtInput->text(), "3,99");
        EXPECT_TRUE(wholeTextSelected(p.txtInput));
        type(p.txtInput, "12,5");
        enter(p.txtInput);
    });
    EXPECT_EQ(G().FreierPreisRecord.OK, 1);
    EXPECT_EQ(G().FreierPreisRecord.Preis, money(12.5));

    // Two minus signs from the keyboard are no number.
    bool open = false;
    openPad<frmKasseFreierPreis>(
        [&](frmKasseFreierPreis &p) {
            type(p.txtInput, "--5");
            enter(p.txtInput);
            EXPECT_EQ(p.txtInput->text(), "--5");
            EXPECT_TRUE(wholeTextSelected(p.txtInput));
        },
        &open);
    EXPECT_TRUE(open);
    // The first pad left OK at 1, so this 0 comes from the refused entry.
    EXPECT_EQ(G().FreierPreisRecord.OK, 0);
    EXPECT_EQ(messages(), QStringList{kInvalidPrice});

    // The minus key gives a negative price; a second press does nothing.
    openPad<frmKasseFreierPreis>([&](frmKasseFreierPreis &p) {
        // The preset is still selected, so the minus replaces it: "-", then "-2", and the second
        // minus leaves "-2" as it is.
        QTest::mouseClick(p.cmdMinus, Qt::LeftButton);
        QTest::mouseClick(p.cmdNumber[2], Qt::LeftButton);
        QTest::mouseClick(p.cmdMinus, Qt::LeftButton);
        EXPECT_EQ(p.txtInput->text(), "-2");
        enter(p.txtInput);
    });
    EXPECT_EQ(G().FreierPreisRecord.OK, 1);
    EXPECT_EQ(G().FreierPreisRecord.Preis, money(-2));
}

TEST_F(InputPads, PricePadCommaKeyOnceAndEmptyEntryCancels)
{
    G().ArtikelRecord.VKPreis = money(2.5);
    openPad<frmKassePreisAngabe>([&](frmKassePreisAngabe &p) {
        EXPECT_EQ(p.txtInput->text(), "2,5");
        // The clicks 7, comma, comma, 5 give "7,5": the second comma is dropped because the field
        // already holds one.
        QTest::mouseClick(p.cmdNumber[7], Qt::LeftButton); // replaces the selection
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton);
        QTest::mouseClick(p.cmdDecimal, Qt::LeftButton);
        QTest::mouseClick(p.cmdNumber[5], Qt::LeftButton);
        EXPECT_EQ(p.txtInput->text(), "7,5");
        EXPECT_EQ(p.focusWidget(), p.txtInput);
        QTest::mouseClick(p.cmdEnter, Qt::LeftButton);
    });
    EXPECT_EQ(G().ArtikelRecord.OK, 1);
    EXPECT_EQ(G().ArtikelRecord.VKPreis, money(7.5));

    // Starts at true so that the false expected below must have been written by openPad.
    bool open = true;
    openPad<frmKassePreisAngabe>(
        [&](frmKassePreisAngabe &p) {
            QTest::mouseClick(p.cmdClear, Qt::LeftButton);
            EXPECT_EQ(p.txtInput->text(), "");
            QTest::mouseClick(p.cmdEnter, Qt::LeftButton);
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(G().ArtikelRecord.OK, 0);
    // The cancelled entry leaves the price confirmed by the first pad in place; only OK tells the
    // two outcomes apart.
    EXPECT_EQ(G().ArtikelRecord.VKPreis, money(7.5));
}

TEST_F(InputPads, EscapeCancelsEveryKeypadPad)
{
    // The null pointer only carries the pad's type into the lambda and is never dereferenced. ok
    // refers to the flag of that pad's own record and is set to 1 before each run, which matters
    // because two of the pads share ArtikelRecord.
    const auto cancels = [&](auto *tag, qint32 &ok) {
        using Pad = std::remove_pointer_t<decltype(tag)>;
        ok = 1;
        bool open = true;
        const int result = openPad<Pad>(
            [&](Pad &p) {
                // Something is typed first, so Escape has a valid entry to discard.
                type(p.txtInput, "5");
                escape(p.txtInput);
            },
            &open);
        EXPECT_FALSE(open) << typeid(Pad).name();
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(ok, 0) << typeid(Pad).name();
    };
    cancels(static_cast<frmKasseGutschrift *>(nullptr), G().ArtikelRecord.OK);
    cancels(static_cast<frmKasseRabatt *>(nullptr), G().RabattRecord.OK);
    cancels(static_cast<frmKasseFreierPreis *>(nullptr), G().FreierPreisRecord.OK);
    cancels(static_cast<frmKassePreisAngabe *>(nullptr), G().ArtikelRecord.OK);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(InputPads, LongTextTrimsBlanksKeepsLineBreaksAndEscapeKeepsTheText)
{
    // The record separates lines with "\r\n" and the edit field with "\n"; these two helpers
    // convert between them, and blanks are trimmed only on the way to the record.
    EXPECT_EQ(LangTextOfField("  Zeile 1\nZeile 2  "), "Zeile 1\r\nZeile 2");
    EXPECT_EQ(LangTextOfField("   "), "");
    EXPECT_EQ(LangTextForField("a\r\nb"), "a\nb");

    G().LangTextRecord = {QStringLiteral("alt\r\ntext"), 1};
    openPad<frmKasseLangText>([&](frmKasseLangText &p) {
        EXPECT_EQ(p.txtLangText->toPlainText(), "alt\ntext");
        // The whole text is selected on opening: 3 characters of "alt", 1 for the line break and 4
        // of "text" make 8. The typing below therefore replaces the old text.
        EXPECT_EQ(p.txtLangText->textCursor().selectedText().size(), 8);
        QTest::keyClicks(p.txtLangText, "  neu");
        QTest::keyClick(p.txtLangText, Qt::Key_Return); // a new line, not a confirmation
        QTest::keyClicks(p.txtLangText, "zwei  ");
        EXPECT_TRUE(p.isVisible());
        // Return belongs to the text here, so the entry is confirmed with the button.
        p.cmdOK->click();
    });
    EXPECT_EQ(G().LangTextRecord.OK, 1);
    EXPECT_EQ(G().LangTextRecord.Text, "neu\r\nzwei");

    bool open = true;
    openPad<frmKasseLangText>(
        [&](frmKasseLangText &p) {
            QTest::keyClicks(p.txtLangText, "weg");
            QTest::keyClick(p.txtLangText, Qt::Key_Escape);
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(G().LangTextRecord.OK, 0);
    // Escape drops "weg": the text confirmed before stays and only OK goes to 0.
    EXPECT_EQ(G().LangTextRecord.Text, "neu\r\nzwei");
}

TEST_F(InputPads, CreditNotePadRenderedForReview)
{
    G().ArtikelRecord.VKPreis = vtr::Currency();
    openPad<frmKasseGutschrift>([&](frmKasseGutschrift &p) {
        EXPECT_EQ(p.wizPane->HeaderTitle(), "Gutschrift...");
        EXPECT_EQ(p.wizPane->HeaderDescription(), "Bitte geben Sie einen Preis für die Gutschrift ein.");
        // There is no minus key on this pad, although a sign typed on the keyboard is accepted.
        EXPECT_EQ(p.cmdMinus, nullptr);
        ASSERT_NE(p.cmdDecimal, nullptr);
        EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
        type(p.txtInput, "25,9");
        // The picture is taken before Escape, while the pad still shows the typed amount.
        p.grab().save(vtr::test::reviewDir() + "/till_pad_gutschrift.png");
        escape(p.txtInput);
    });
}

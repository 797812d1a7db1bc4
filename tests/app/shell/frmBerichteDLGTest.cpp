/*
 * Tests the small dialog that asks for a value, a date or a date range before a report runs. Each
 * test calls AskBerichteDialog with a mode, and a scripted handler fills the fields and presses a
 * button while the dialog is open. The answer comes back as a record, or as nothing when the
 * dialog was cancelled. The global data is reset around every test because the dialog also keeps
 * its record there.
 */
#include "app/core/GlobalData.h"
#include "app/kit/frmBerichteDLG.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class BerichteDLG : public ::testing::Test {
protected:
    void SetUp() override { resetGlobalData(); }
    void TearDown() override { resetGlobalData(); }

    // Runs the dialog in `modus`; `drive` works it and presses a button.
    std::optional<BerichteDialogRecordType> ask(int modus, std::function<void(frmBerichteDLG &)> drive)
    {
        // The handler has to be registered before the call below, which returns only once the
        // dialog is closed. Each `drive` must therefore press a button or reject the dialog.
        vtr::ui::ModalScriptGuard guard;
        guard.on("frmBerichteDLG", [&](QDialog &d) { drive(static_cast<frmBerichteDLG &>(d)); });
        return AskBerichteDialog(modus, nullptr);
    }
};

} // namespace

TEST_F(BerichteDLG, EachModeShowsItsFieldsAndHeader)
{
    // The three flags give the expected visibility of the value field and the two date fields. The
    // second label follows the second date.
    struct Case {
        int modus;
        const char *title;
        const char *description;
        bool wert, von, bis;
        const char *label0;
    };
    const Case cases[] = {
        {0, "Wert eingeben...", "Bitte wählen Sie ein gültigen Wert.", true, false, false, "Wert"},
        {1, "Datum auswählen...", "Bitte wählen Sie ein Datum aus.", false, true, false, "Datum"},
        {2, "Datumsbereich auswählen...", "Bitte wählen Sie ein Startdatum und ein Enddatum aus.", false, true, true,
         "Startdatum"},
    };
    for (const Case &c : cases) {
        ask(c.modus, [&](frmBerichteDLG &d) {
            EXPECT_EQ(d.windowTitle(), "Abfrageoption");
            EXPECT_EQ(d.wizPane->HeaderTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(d.wizPane->HeaderDescription(), QString::fromUtf8(c.description));
            EXPECT_EQ(d.txtWert->isVisible(), c.wert) << c.modus;
            EXPECT_EQ(d.dtVon->isVisible(), c.von) << c.modus;
            EXPECT_EQ(d.dtBis->isVisible(), c.bis) << c.modus;
            EXPECT_EQ(d.lblBezeichnung[1]->isVisible(), c.bis) << c.modus;
            EXPECT_EQ(d.lblBezeichnung[0]->text(), QString::fromUtf8(c.label0));
            EXPECT_TRUE(d.txtWert->text().isEmpty());
            EXPECT_EQ(d.dtVon->date(), QDate::currentDate());
            EXPECT_EQ(d.dtBis->date(), QDate::currentDate());
            if (c.modus == 2)
                d.grab().save(vtr::test::reviewDir() + "/frmBerichteDLG.png");
            // Typed and then cancelled, so that the check for an empty field in the next mode
            // proves that no old text is carried over.
            d.txtWert->setText("stale");
            d.cmdCancel->click();
        });
    }
}

TEST_F(BerichteDLG, OkWritesJetDatesWhateverTheShortDateForm)
{
    const auto r = ask(1, [](frmBerichteDLG &d) {
        d.dtVon->setDate(QDate(2024, 3, 5));
        d.cmdOK->click();
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Ok, 1);
    // The date for the statement has the month first: 5 March 2024 becomes #03/05/2024#. The
    // period shown to the user has the day first, 05.03.2024.
    EXPECT_EQ(r->DatumVon, "#03/05/2024#");
    const QDate today = QDate::currentDate();
    // Mode 1 hides the end date, but its field still holds today, and that day is returned and
    // appears in the period.
    EXPECT_EQ(r->DatumBis, frmBerichteDLG::JetDate(today));
    EXPECT_EQ(r->Zeitraum, "05.03.2024 - " + today.toString("dd.MM.yyyy"));
    EXPECT_TRUE(r->Wert.isEmpty());

    const auto range = ask(2, [](frmBerichteDLG &d) {
        d.dtVon->setDate(QDate(2024, 3, 31));
        d.dtBis->setDate(QDate(2024, 3, 1)); // not checked against each other
        d.cmdOK->click();
    });
    ASSERT_TRUE(range);
    EXPECT_EQ(range->DatumVon, "#03/31/2024#");
    EXPECT_EQ(range->DatumBis, "#03/01/2024#");
}

TEST_F(BerichteDLG, ValueModeTrimsBlanksAndTakesAnEmptyValueAsCancel)
{
    // Types a text in value mode and presses OK, so an empty result comes from the text and not
    // from the Cancel button.
    auto typed = [&](const QString &text) {
        return ask(0, [&](frmBerichteDLG &d) {
            d.txtWert->setText(text);
            d.cmdOK->click();
        });
    };
    const auto r = typed("  4711 ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Wert, "4711");
    EXPECT_FALSE(typed("    "));
    // Four blanks trim to an empty value, and the record stays marked as not confirmed although OK
    // was pressed.
    EXPECT_EQ(G().BerichteDialogRecord.Ok, 0);

    // Closing by the frame leaves the caller's 0.
    EXPECT_FALSE(ask(0, [](frmBerichteDLG &d) {
        // A usable value is typed first, so the empty result can only come from closing the
        // dialog.
        d.txtWert->setText("1");
        d.reject();
    }));
}

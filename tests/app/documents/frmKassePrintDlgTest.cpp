/*
 * Runs the print-target dialog under scripted user input and checks what it leaves behind: the
 * chosen target in DruckModus, the copies in Kopies and the same number in konfig.ini. A script is
 * registered under the dialog's name before the modal call, acts while the dialog is up, and the
 * globals are read once the call has returned. In these tests 1 stands for the receipt printer, 2
 * for the form printer and 0 for no print.
 */
#include "app/documents/frmKassePrintDlg.h"
#include "tests/support/ScriptedUi.h"

#include "app/till/window/Settlement.h"
#include "tests/app/till/TillFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class PrintDlgTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // Both printer names only have to be non-empty: F4 gives 2 without a message although its
        // printer is installed nowhere.
        G().Kopies = 1;
        G().BonDrucker = QStringLiteral("Bon");
        G().FormularDrucker = QStringLiteral("Nirgendwo installiert");
    }
    void TearDown() override
    {
        // A question registered by one test would otherwise still be in place for the next.
        setPrintTargetQuestion({});
        TillFixture::TearDown();
    }

    QString konfig() const { return folder + QStringLiteral("konfig.ini"); }

    // Opens the dialog over a caller in `modus`, sends `key` to the copies
    // field and gives the dialog's DruckModus; `open` tells whether the
    // dialog was still open after the key.
    qint32 pressKey(int key, bool *open = nullptr)
    {
        // The run count starts again with each guard, so it is 1 after every call of this helper.
        vtr::ui::ModalScriptGuard modal;
        modal.on(QStringLiteral("frmKassePrintDlg"), [&](QDialog &d) {
            auto &f = static_cast<frmKassePrintDlg &>(d);
            // The caller's 3 is already gone when the dialog appears, so leaving without a choice
            // cannot bring it back.
            EXPECT_EQ(G().DruckModus, 0);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                            key == Qt::Key_Return ? QStringLiteral("\r") : QString());
            // The key goes to the edit field, not to the dialog, because the shortcuts must work
            // while a child has the focus.
            QApplication::sendEvent(f.txtKopie, &press);
            if (open)
                *open = f.isVisible() && f.result() == 0;
        });
        // No key yields 3, so a dialog that never wrote its answer would be noticed.
        G().DruckModus = 3;
        ShowKassePrintDlg(nullptr);
        EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKassePrintDlg")), 1);
        return G().DruckModus;
    }
};

TEST_F(PrintDlgTest, KeysChooseTheTargetWhicheverControlHasTheFocus)
{
    // F5 and Escape run with default 1, so their 0 cannot come from the default. Return takes over
    // defaults 0, 1 and 2; with 3 it chooses nothing and the dialog stays.
    const struct {
        int key;
        qint16 defaultModus;
        qint32 expected;
        bool staysOpen;
    } cases[] = {
        {Qt::Key_F3, 0, 1, false},     {Qt::Key_F4, 0, 2, false},     {Qt::Key_F5, 1, 0, false},
        {Qt::Key_Escape, 1, 0, false}, {Qt::Key_Return, 1, 1, false}, {Qt::Key_Return, 2, 2, false},
        {Qt::Key_Return, 0, 0, false}, {Qt::Key_Return, 3, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " Default " << c.defaultModus);
        vtr::ui::ScriptedUiGuard ui;
        G().DefaultDruckModus = c.defaultModus;
        bool open = false;
        EXPECT_EQ(pressKey(c.key, &open), c.expected);
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_TRUE(ui.ui().messages.empty());
    }
}

TEST_F(PrintDlgTest, AnEmptyPrinterSettingTurnsTheChoiceIntoNoPrint)
{
    {
        vtr::ui::ScriptedUiGuard ui;
        // Only the chosen printer's setting matters: the receipt printer is still set here, and
        // one message appears.
        G().FormularDrucker.clear();
        EXPECT_EQ(pressKey(Qt::Key_F4), 0);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
        EXPECT_EQ(ui.ui().messages[0].text,
                  QStringLiteral("Es ist kein Formulardrucker in der Konfiguration eingerichtet. Sie können den Beleg "
                                 "aber zu einem späteren Zeitpunkt erneut drucken."));
    }
    {
        vtr::ui::ScriptedUiGuard ui;
        G().BonDrucker.clear();
        EXPECT_EQ(pressKey(Qt::Key_F3), 0);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
        EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("Bondrucker")));
    }
}

TEST_F(PrintDlgTest, EachSpinStepStoresTheCopiesAtOnce)
{
    G().Kopies = 2;
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKassePrintDlg"), [&](QDialog &d) {
        auto &f = static_cast<frmKassePrintDlg &>(d);
        EXPECT_EQ(f.txtKopie->text(), QStringLiteral("2"));
        f.mainSpin->stepUp();
        EXPECT_EQ(f.txtKopie->text(), QStringLiteral("3"));
        // Read while the dialog is still open: the step from 2 to 3 is in the file before any
        // button is pressed.
        EXPECT_EQ(CSystem().ReadProfileString(QStringLiteral("DRUCKER"), QStringLiteral("Kopies"), konfig()),
                  QStringLiteral("3"));
        f.txtKopie->setText(QStringLiteral("5"));
        // setText does not emit textEdited, so the signal is sent by hand to stand for typing.
        emit f.txtKopie->textEdited(QStringLiteral("5"));
        f.cmdNone->click();
    });
    ShowKassePrintDlg(nullptr);
    // Kept, although no print was chosen.
    EXPECT_EQ(G().Kopies, 5);
    EXPECT_EQ(CSystem().ReadProfileString(QStringLiteral("DRUCKER"), QStringLiteral("Kopies"), konfig()),
              QStringLiteral("5"));
    EXPECT_EQ(G().DruckModus, 0);

    // A second dialog starts from the stored 5, not from the 2 set at the top.
    modal.on(QStringLiteral("frmKassePrintDlg"), [&](QDialog &d) {
        EXPECT_EQ(static_cast<frmKassePrintDlg &>(d).txtKopie->text(), QStringLiteral("5"));
    });
    ShowKassePrintDlg(nullptr);
}

TEST_F(PrintDlgTest, TheSettlementsQuestionUsesTheDialog)
{
    // Connects AskPrintTarget with the dialog; TearDown undoes it.
    RegisterPrintTargetDialog();
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmKassePrintDlg"), [](QDialog &d) { static_cast<frmKassePrintDlg &>(d).cmdA5->click(); });
    G().DruckModus = 3;
    AskPrintTarget(nullptr);
    EXPECT_EQ(G().DruckModus, 2);
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKassePrintDlg")), 1);
}

TEST_F(PrintDlgTest, Review)
{
    G().Kopies = 2;
    frmKassePrintDlg dlg;
    dlg.adjustSize();
    dlg.show();
    // The picture is saved for viewing, and the four controls are looked up in that same picture.
    const QImage picture = dlg.grab().toImage();
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/documents_print_dlg.png")));
    for (const char *child : {"txtKopie", "cmdBon", "cmdA5", "cmdNone"})
        EXPECT_TRUE(vtr::test::showsChild(dlg, picture, QString::fromLatin1(child)));
    EXPECT_EQ(dlg.findChild<QLineEdit *>("txtKopie")->text(), QStringLiteral("2"));
}

} // namespace

#include "platform/base/AppError.h"
#include "tests/support/ScriptedUi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vtr::ui;

TEST(Messages, ScriptedServiceRecordsEveryBoxAndAnswersFromItsScript)
{
    ScriptedUiGuard guard;
    guard.ui().answers = {Answer::No};
    EXPECT_EQ(msgBox("Löschen?", Buttons::YesNo, Icon::Question, "Frage", 2), Answer::No);
    // Script empty: the default button answers.
    EXPECT_EQ(msgBox("Weiter?", Buttons::YesNoCancel, Icon::Question, "Frage", 3), Answer::Cancel);
    ASSERT_EQ(guard.ui().messages.size(), 2u);
    const auto &m = guard.ui().messages[0];
    EXPECT_EQ(m.title, "Frage");
    EXPECT_EQ(m.text, "Löschen?");
    EXPECT_EQ(m.icon, Icon::Question);
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, 2);
}

TEST(Messages, InputBoxGivesTheEmptyTextWhenCancelled)
{
    ScriptedUiGuard guard;
    guard.ui().inputAnswers = {QString("12"), std::nullopt};
    EXPECT_EQ(inputBox("Menge", "Eingabe", "1"), "12");
    EXPECT_EQ(inputBox("Menge", "Eingabe", "1"), "");
    EXPECT_EQ(inputBox("Menge", "Eingabe", "1"), "1"); // script dry: default text
    EXPECT_EQ(guard.ui().inputs.size(), 3u);
}

TEST(Messages, CancelledFileDialogRaises32755)
{
    ScriptedUiGuard guard;
    guard.ui().fileAnswers = {QString("/data/VTRNTLRA.mdb")};
    FileRequest r;
    r.title = "Datenbank auswählen";
    EXPECT_EQ(fileDialog(r), "/data/VTRNTLRA.mdb");
    try {
        fileDialog(r);
        FAIL() << "no error";
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), vtr::err::DialogCancelled);
    }
    EXPECT_EQ(guard.ui().files.size(), 2u);
}

TEST(Messages, DefaultAndEscapeAnswersFollowTheButtonSet)
{
    struct Case { Buttons b; int def; Answer expDefault; Answer expEscape; };
    const Case cases[] = {
        {Buttons::OK, 1, Answer::OK, Answer::OK},
        {Buttons::OKCancel, 2, Answer::Cancel, Answer::Cancel},
        {Buttons::YesNo, 1, Answer::Yes, Answer::No},
        {Buttons::YesNoCancel, 2, Answer::No, Answer::Cancel},
        {Buttons::AbortRetryIgnore, 3, Answer::Ignore, Answer::Abort},
        {Buttons::RetryCancel, 9, Answer::Retry, Answer::Cancel},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(defaultAnswer(c.b, c.def), c.expDefault);
        EXPECT_EQ(escapeAnswer(c.b), c.expEscape);
    }
}

TEST(Modal, HandlerDrivesTheDialogByItsObjectName)
{
    ModalScriptGuard script;
    QDialog dlg;
    dlg.setObjectName("frmTest");
    auto *ok = new QPushButton("OK", &dlg);
    ok->setObjectName("cmdOK");
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    script.on("frmTest", [](QDialog &d) {
        EXPECT_TRUE(d.isVisible());
        d.findChild<QPushButton *>("cmdOK")->click();
    });
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(modalRunCount("frmTest"), 1);

    // A handler that leaves the dialog open: it is closed as cancelled.
    script.on("frmTest", [](QDialog &) {});
    EXPECT_EQ(runModal(dlg), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());

    QDialog other;
    other.setObjectName("frmOther");
    EXPECT_THROW(runModal(other), std::logic_error);
}

TEST(Messages, QtBoxShowsTitleTextIconAndButtons)
{
    setService(nullptr);
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttonCount = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(msgBox("Wirklich?", Buttons::YesNoCancel, Icon::Exclamation, "Frage", 2), Answer::Yes);
    EXPECT_EQ(seenTitle, "Frage");
    EXPECT_EQ(seenText, "Wirklich?");
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
    EXPECT_EQ(buttonCount, 3);

    // Escape answers as the set's cancel.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(msgBox("Wirklich?", Buttons::YesNoCancel, Icon::Question, "Frage"), Answer::Cancel);

    // Without a default button neither Escape nor Enter answers; a click does.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Return);
        box->close();
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(msgBox("Bezahlt?", Buttons::YesNo, Icon::Question, "Frage", NoDefaultButton), Answer::No);
}

TEST(Events, HourglassIsOneStateNotAStack)
{
    setPointer(Pointer::Hourglass);
    setPointer(Pointer::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    setPointer(Pointer::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(pointer(), Pointer::Normal);
}

TEST(Events, EnterIsAPressOfReturnOrTheKeypadEnter)
{
    const QKeyEvent returnPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    const QKeyEvent keypadPress(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    const QKeyEvent returnRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    const QKeyEvent spacePress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    const QEvent focus(QEvent::FocusIn);
    EXPECT_TRUE(isEnterKey(&returnPress));
    EXPECT_TRUE(isEnterKey(&keypadPress));
    EXPECT_FALSE(isEnterKey(&returnRelease));
    EXPECT_FALSE(isEnterKey(&spacePress));
    EXPECT_FALSE(isEnterKey(&focus));
}

TEST(FileFilter, PatternsInTheDescriptionReachTheQtDialogSeparatedByBlanks)
{
    EXPECT_EQ(vtr::ui::qtFileFilter(QStringLiteral("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp")),
              QStringLiteral("GIF, JPEG, BMP    (*.gif *.jpg *.bmp)"));
    EXPECT_EQ(vtr::ui::qtFileFilter(QStringLiteral("Textdatei|*.txt|Alle|*.*")),
              QStringLiteral("Textdatei (*.txt);;Alle (*.*)"));
}

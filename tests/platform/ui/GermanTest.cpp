#include "platform/base/AppError.h"
#include "platform/ui/Language.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtr::ui;

namespace {

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    texts.sort();
    return texts;
}

QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

// The program speaks German whatever the machine's locale; this test also
// runs as "GermanUnderLangC" with LANG=C and LC_ALL=C (see CMakeLists.txt).
TEST(German, StandardDialogsAndOurBoxesSpeakGerman)
{
    if (qgetenv("LC_ALL") == "C") {
        ASSERT_NE(QLocale::system().language(), QLocale::German);
    }
    ASSERT_TRUE(useGermanLanguage()) << "qt6-translations-l10n missing";
    EXPECT_EQ(QLocale().language(), QLocale::German);
    setService(nullptr);
    const QString review = vtr::test::reviewDir();

    QStringList question;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        question = buttonTexts(box);
        box->grab().save(review + QStringLiteral("/german_yes_no.png"));
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Möchten Sie die Kasse wirklich schließen?"), Buttons::YesNo, Icon::Question,
                     QStringLiteral("Systemmeldung...")),
              Answer::Yes);
    EXPECT_EQ(question, (QStringList{"&Ja", "&Nein"}));

    QStringList retry;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        retry = buttonTexts(box);
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Drucker nicht bereit."), Buttons::RetryCancel), Answer::Cancel);
    EXPECT_EQ(retry, (QStringList{"&Wiederholen", "Abbrechen"}));

    QStringList input;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        input = buttonTexts(box);
        box->grab().save(review + QStringLiteral("/german_input_box.png"));
        box->reject();
    });
    EXPECT_EQ(inputBox(QStringLiteral("Bitte geben Sie den Kassenbestand ein:"), QStringLiteral("Kassenbestand"),
                       QStringLiteral("0,00")),
              QString());
    EXPECT_EQ(input, (QStringList{"Abbrechen", "OK"}));

    // Qt's own file dialog, as the program shows it (no desktop dialog in
    // the offscreen tests): its texts come from Qt's German translation.
    QString lookIn, fileName;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->resize(640, 400);
        lookIn = labelText(dialog, "lookInLabel");
        fileName = labelText(dialog, "fileNameLabel");
        dialog->grab().save(review + QStringLiteral("/german_file_dialog.png"));
        dialog->reject();
    });
    FileRequest open;
    open.title = QStringLiteral("Datenbank öffnen");
    open.filter = QStringLiteral("Kassen-Datenbank (*.mdb)|*.mdb");
    EXPECT_THROW(fileDialog(open), vtr::AppError);
    EXPECT_EQ(lookIn, QStringLiteral("Suchen in:"));
    EXPECT_EQ(fileName, QStringLiteral("Datei&name:"));
}

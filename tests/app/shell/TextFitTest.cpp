// Every text of every window and dialog has its room: opened offscreen with
// the delivered fonts, no label, button, group title, list header or list
// row shows its text cut off. Each page of a wizard and each tab counts. An
// article group with a capital umlaut ("Öle") stands in the lists of groups:
// a row as high as the font's line cut off its dots.
#include "EveryWindow.h"
#include "tests/app/ShopFixture.h"
#include "tests/support/TestSupport.h"

class TextFit : public shoptest::BackOfficeFixture {};

TEST_F(TextFit, EveryTextOfEveryWindowHasItsRoom)
{
    db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name) VALUES ('1', 'Öle', 'Öl Ägäis')"), {},
               vtr::db::ExecuteMode::FailOnError);
    shoptest::EveryWindow every;
    QStringList report;
    every.openEach([&](const char *name, QWidget &w) {
        QStringList found;
        shoptest::EveryWindow::onEveryPage(w, [&] { found << vtr::test::clippedTexts(w); });
        found.removeDuplicates();
        for (const QString &cut : found)
            report << QString::fromLatin1(name) + QStringLiteral(" / ") + cut;
    });
    EXPECT_TRUE(report.isEmpty()) << report.join(QLatin1Char('\n')).toStdString();
}

// Pictures of the article window's small dialogs for review, each with rows
// in its list.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/frmArtikelAktionsPreis.h"
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/frmArtikelSuche.h"
#include "app/articles/frmArtikelVerbund.h"

#include <QDate>
#include <QImage>
#include <QPushButton>

using namespace articlestest;
using namespace sidetest;

namespace {
// Saves the dialog's picture; true when it shows more than one colour where
// its list or buttons stand.
bool saveAndCheck(QDialog &d, QWidget *content, const QString &file)
{
    // The dialog must be shown before its picture is taken, as its layout gives the content widget
    // its final place and size.
    showWindow(&d);
    const QImage picture = d.grab().toImage();
    // Saved before the check, so that a picture that fails it can still be looked at.
    picture.save(vtr::test::reviewDir() + QLatin1Char('/') + file);
    // Turns the content's own corner into the dialog's coordinates, which needs the content to be
    // a child of the dialog at some depth.
    const QRect area(content->mapTo(&d, QPoint(0, 0)), content->size());
    const QImage part = picture.copy(area);
    // The top left pixel is the reference. Every second pixel in both directions is compared with
    // it, and the first different one ends the search.
    const QRgb first = part.pixel(0, 0);
    for (int y = 0; y < part.height(); y += 2)
        for (int x = 0; x < part.width(); x += 2)
            if (part.pixel(x, y) != first)
                return true;
    return false;
}
} // namespace

class SideDialogPicturesTest : public ArtikelFixture {};

// The dialogs take their article from the window and the global record, so the order matters: fill
// the tables, build the window, click the article, then construct the dialogs.
TEST_F(SideDialogPicturesTest, FiveDialogsWithTheirRows)
{
    // This article owns the serial number and the bundle; 4711 is the bundle's part and carries
    // the promotional price.
    addArtikel(QStringLiteral("4006381333931"), QStringLiteral("Obst"), QStringLiteral("Apfel Elstar"), 2.49);
    addArtikel(QStringLiteral("4711"), QStringLiteral("Obst"), QStringLiteral("Kiwi"), 0.59);
    db.execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer, ArtikelName, VKPreis, Von, Bis, "
                              "AktionsPreis) VALUES ('4711', 'Kiwi', 0.59, ?, ?, 0.45)"),
               {QDate(2026, 12, 1), QDate(2026, 12, 24)});
    db.execute(QStringLiteral("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, ArtikelName, "
                              "Anzahl) VALUES ('4006381333931', '4711', 'Kiwi', 2)"));
    // The dates go in as text here, whereas the promotional prices above get theirs as bound date
    // values.
    db.execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, EKDatum, VKDatum, "
                              "RechnungID) VALUES ('4006381333931', 'SN-000123', '01.12.2026', '05.12.2026', 42)"));
    frmArtikel window;
    window.resize(1200, 800);
    window.FillArtikelList(true, QString(), 0, QString());
    showWindow(&window);
    const auto row = window.lvwDetail->findItems(QStringLiteral("4006381333931"), Qt::MatchExactly);
    // The click below takes the first hit, so the test must stop when there is none.
    ASSERT_EQ(row.size(), 1);
    clickRow(window.lvwDetail, row.first());

    frmArtikelSerienNummer serien(&window);
    ASSERT_EQ(column(serien.lvwDetail, 0), QStringList{"SN-000123"});
    EXPECT_TRUE(saveAndCheck(serien, serien.lvwDetail, QStringLiteral("frmArtikelSerienNummer.png")));
    // Set before the input dialog is built, since its constructor receives nothing but the window.
    G().SerienNummerRecord = {true, 0, QStringLiteral("SN-000124"), QStringLiteral("19.12.2026")};
    frmArtikelSerienNummerInput input(&window);
    EXPECT_TRUE(saveAndCheck(input, input.txtSNNummer, QStringLiteral("frmArtikelSerienNummerInput.png")));
    frmArtikelAktionsPreis aktion(&window);
    ASSERT_EQ(column(aktion.lvwDetail, 5), QStringList{"0,45"});
    EXPECT_TRUE(saveAndCheck(aktion, aktion.lvwDetail, QStringLiteral("frmArtikelAktionsPreis.png")));
    frmArtikelVerbund verbund(&window);
    ASSERT_EQ(column(verbund.lvwDetail, 0), QStringList{"4711"});
    EXPECT_TRUE(saveAndCheck(verbund, verbund.lvwDetail, QStringLiteral("frmArtikelVerbund.png")));
    // With the name emptied, the search dialog is expected to list both articles.
    G().ArtikelRecord.Name = QString();
    frmArtikelSuche suche(&window);
    ASSERT_EQ(suche.lvwArtikel->topLevelItemCount(), 2);
    EXPECT_TRUE(saveAndCheck(suche, suche.lvwArtikel, QStringLiteral("frmArtikelSuche.png")));
    frmArtikelShortCut keys(&window);
    // This dialog has buttons instead of a list, so the area around the first button is checked.
    EXPECT_TRUE(saveAndCheck(keys, keys.cmdArtikel[0]->parentWidget(), QStringLiteral("frmArtikelShortCut.png")));
}

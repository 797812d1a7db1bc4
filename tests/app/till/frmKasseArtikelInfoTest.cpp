// The article information card shows ArtikelRecord as the till filled it.
#include "app/till/dialogs/frmKasseArtikelInfo.h"
#include "tests/app/till/TillFixture.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>

namespace {

using frmKasseArtikelInfoTest = TillFixture;

TEST_F(frmKasseArtikelInfoTest, ShowsNamePriceLineLongTextAndPicture)
{
    // A reference to the global record; the card reads it while being built, so the fields must be
    // filled first.
    ArtikelRecordType &a = G().ArtikelRecord;
    a.Name = QStringLiteral("Bio-Äpfel");
    a.VKPreis = vtr::Currency::fromDouble(3.98);
    a.Menge = 0.5;
    a.Einheit = QStringLiteral("kg");
    a.LangText = QString();
    {
        // The inner scope ends the first card before the record changes for the second.
        frmKasseArtikelInfo card;
        EXPECT_EQ(card.lblName->text(), QStringLiteral("Bio-Äpfel"));
        // Price 3.98 and quantity 0.5 appear with a decimal comma, followed by the unit.
        EXPECT_EQ(card.lblPreisInfo->text(), QStringLiteral("3,98 a  0,5 kg"));
        EXPECT_TRUE(card.lblLangText->toPlainText().isEmpty());
        EXPECT_EQ(card.sspArtikelBild->text(), QStringLiteral("Kein Artikelbild verfügbar"));
        EXPECT_EQ(card.cmdCancel->text(), QStringLiteral("&Schließen"));
    }
    QPixmap picture(200, 150);
    picture.fill(Qt::darkGreen);
    a.Bild = picture;
    a.LangText = QStringLiteral("Knackig und süß,\naus der Region.");
    frmKasseArtikelInfo card;
    // The placeholder text gives way once the record holds a picture.
    EXPECT_TRUE(card.sspArtikelBild->text().isEmpty());
    EXPECT_FALSE(card.sspArtikelBild->pixmap().isNull());
    EXPECT_EQ(card.lblLangText->toPlainText(), a.LangText);
    card.show();
    // Saved for viewing; no check compares the image.
    card.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKasseArtikelInfo.png"));
    card.cmdCancel->click();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(ui.ui().messages.empty());
}

} // namespace

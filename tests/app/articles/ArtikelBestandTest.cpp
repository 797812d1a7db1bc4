// Stock-taking and order proposals as staff use them: counting, booking,
// correcting, proposing, editing and printing.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelBestand.h"
#include "app/articles/frmArtikelBestellVorschlag.h"
#include "app/articles/frmArtikelInventur.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace articlestest;

class ArtikelBestandTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        RegisterArtikelBestandDialogs();
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
        vtr::print::setPrinters(
            std::make_unique<vtr::print::FixedPrinterCatalog>(QStringList{"PDF"}, QStringLiteral("PDF")));
        vtr::ui::installPrintDialog();
        dialogs.on(QStringLiteral("PrintDialog"), [](QDialog &d) {
            QTest::mouseClick(static_cast<vtr::ui::PrintDialog &>(d).cmdOK, Qt::LeftButton);
        });
    }
    void TearDown() override
    {
        vtr::print::PrintSurface::setPrintDialogHandler({});
        vtr::print::setPrintSink(nullptr);
        vtr::print::setPrinters(nullptr);
        setArtikelDialog(QStringLiteral("FileInventur"), {});
        setArtikelDialog(QStringLiteral("FileBestellVorschlag"), {});
        ArtikelFixture::TearDown();
    }
    // An article with stock keeping, target and current stock, gross prices and tax rate.
    void add(const char *n, const char *gruppe, const char *name, double soll, double ist, double vk, double ek,
             double steuer = 19, bool lager = true)
    {
        addArtikel(QString::fromLatin1(n), QString::fromUtf8(gruppe), QString::fromUtf8(name), vk, ist, ek);
        db.execute(QStringLiteral("UPDATE Artikel SET SollBestand = ?, SteuerSatz = ?, LagerAktiv = ? WHERE Nummer = ?"),
                   {soll, steuer, lager, QString::fromLatin1(n)}, vtr::db::ExecuteMode::FailOnError);
    }
    double stock(const char *n)
    {
        return cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"), {QString::fromLatin1(n)})
            .toDouble();
    }
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    const vtr::print::Document &lastPrint()
    {
        EXPECT_FALSE(recorder->jobs.empty());
        return recorder->jobs.back().document;
    }
    vtr::print::RecordingSink *recorder = nullptr;
};

TEST_F(ArtikelBestandTest, StockTakingSetsAndAddsCountsAndKeepsSalesBookedMeanwhile)
{
    add("1", "Obst", "Apfel", 0, 10, 2.32, 1.16, 16);
    add("2", "Obst", "Birne", 5, 4, 1.19, 0.595);
    add("3", "Obst", "Nicht gelagert", 0, 1, 1, 1, 19, false);
    add("9", "Zucker", "Kandis", 0, 1, 1, 1);
    frmArtikel w;
    dialogs.on(QStringLiteral("frmArtikelInventur"), [&](QDialog &d) {
        auto &f = static_cast<frmArtikelInventur &>(d);
        EXPECT_EQ(f.cboWarenGruppe->itemText(0), "Alle Warengruppen");
        EXPECT_EQ(f.cboWarenGruppe->currentText(), "Obst");
        EXPECT_EQ(rows(f.lvwArtikel, 1), (QStringList{"Apfel", "Birne"}));
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(4), "20,00");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(1)->text(3), "4");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(1)->text(4), "4,00");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(1)->text(5), "2,00");
        EXPECT_EQ(f.txtWW->text(), "24,00");
        EXPECT_EQ(f.txtMenge->text(), "10");

        // "." becomes ",", a sign or letter is dropped, Enter books with "Verbuchen".
        retype(f.txtMenge, QStringLiteral("12-a.5"));
        EXPECT_EQ(f.txtMenge->text(), "12,5");
        QTest::keyClick(f.txtMenge, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(stock("1"), 12.5);
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(3), "12,5");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(4), "25,00");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(5), "12,50");
        EXPECT_EQ(f.txtWW->text(), "29,00");

        // A till sells 2 after the list was read; "Dazu Buchen" adds to what is stored.
        db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - 2 WHERE Nummer = '1'"),
                   vtr::db::ExecuteMode::FailOnError);
        retype(f.txtMenge, QStringLiteral("12,5"));
        QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(stock("1"), 23);
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(3), "23");
        EXPECT_EQ(f.txtMenge->text(), "23");

        // An empty count writes nothing and shows the stock again.
        retype(f.txtMenge, QString());
        QTest::mouseClick(f.cmdBuchen, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(stock("1"), 23);
        EXPECT_EQ(f.txtMenge->text(), "23");

        // Search among the listed rows only.
        for (const char *typed : {"2", "9", "3"}) {
            f.txtArtikelNummer->setFocus();
            QTest::keyClicks(f.txtArtikelNummer, QString::fromLatin1(typed));
            QTest::keyClick(f.txtArtikelNummer, Qt::Key_Return);
            EXPECT_TRUE(f.txtArtikelNummer->text().isEmpty());
        }
        EXPECT_EQ(f.lvwArtikel->currentItem()->text(0), "2");

        // Another PC deletes the selected article: the message and a full reload.
        db.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = '1'"), vtr::db::ExecuteMode::FailOnError);
        f.lvwArtikel->setCurrentItem(f.lvwArtikel->topLevelItem(0));
        QApplication::processEvents();
        EXPECT_EQ(rows(f.lvwArtikel, 1), (QStringList{"Birne"}));
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileInventur"));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelInventur")), 1);
    const QString notFound = QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden.");
    EXPECT_EQ(messageTexts(),
              (QStringList{"Sie müssen eine gültige Menge eingeben.", notFound, notFound,
                           "Das System kann den angeforderten Datensatz nicht finden. Wahrscheinlich wurde dieser "
                           "durch einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."}));
}

TEST_F(ArtikelBestandTest, StockTakingCorrectsEveryNegativeStockAndPrintsWithoutValues)
{
    add("1", "Zucker", "Kandis", 0, 3, 1.19, 1.19);
    add("2", "Obst", "Apfel", 0, -4, 1.19, 1.19);
    add("3", "Leer", "Ungelagert", 0, -2, 1, 1, 19, false);
    frmArtikel w;
    frmArtikelInventur f(w);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmArtikelInventur.png")));
    // The first group holds only a not stock-kept article.
    EXPECT_EQ(f.cboWarenGruppe->currentText(), "Leer");
    EXPECT_EQ(f.lvwArtikel->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdBuchen->isEnabled());
    EXPECT_FALSE(f.cmdKorrektur->isEnabled());
    EXPECT_FALSE(f.cmdPrint->isEnabled());
    EXPECT_FALSE(f.txtMenge->isEnabled());
    EXPECT_TRUE(f.cmdAdd->isEnabled());

    f.cboWarenGruppe->setCurrentIndex(0);
    emit f.cboWarenGruppe->activated(0);
    EXPECT_EQ(rows(f.lvwArtikel), (QStringList{"2", "1"}));
    QTest::mouseClick(f.cmdKorrektur, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(stock("2"), 0);
    EXPECT_DOUBLE_EQ(stock("3"), 0);
    EXPECT_DOUBLE_EQ(stock("1"), 3);
    EXPECT_EQ(f.cboWarenGruppe->currentText(), "Leer");

    f.cboWarenGruppe->setCurrentIndex(0);
    emit f.cboWarenGruppe->activated(0);
    f.chkVK->setChecked(true);
    f.chkEK->setChecked(true);
    QTest::mouseClick(f.cmdPrint, Qt::LeftButton);
    const vtr::print::Document &doc = lastPrint();
    EXPECT_EQ(doc.name, "Inventurliste");
    EXPECT_EQ(doc.margins.left, 600);
    const QStringList texts = doc.texts();
    EXPECT_TRUE(texts.contains("Inventurliste - Alle Warengruppen  " + QDate::currentDate().toString("dd.MM.yyyy")))
        << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("Kandis"));
    EXPECT_TRUE(texts.contains("WW VK Netto"));
    EXPECT_FALSE(texts.contains("3,00")); // the value of Kandis and the totals are blank
    EXPECT_EQ(f.txtWW->text(), "3,00");  // while the screen still shows them
}

TEST_F(ArtikelBestandTest, OrderProposalsByAllOrOneSupplierEditedRemovedAndPrinted)
{
    add("1", "Obst", "Apfel", 10, 7.5, 3, 2);
    add("2", "Obst", "Birne", 5, 5, 3, 2);           // at target: not proposed
    add("3", "Obst", "Lager aus", 9, 0, 3, 2, 19, false);
    for (const char *n : {"4", "5", "6"})
        add(n, "Obst", (QStringLiteral("Zwetschge ") + n).toUtf8().constData(), 1, 0, 1, 0.3333);
    const int id = addLieferant(QStringLiteral("Grosso"));
    link(QStringLiteral("1"), id, QStringLiteral("B-1"), 1.5);
    link(QStringLiteral("1"), id, QStringLiteral("B-2"), 1);
    G().FirmaRecord.Kopf1 = QStringLiteral("Bau && Garten");
    G().FirmaRecord.Kopf2 = QStringLiteral("Haus && Hof");
    frmArtikel w;
    dialogs.on(QStringLiteral("frmArtikelBestellVorschlag"), [&](QDialog &d) {
        auto &f = static_cast<frmArtikelBestellVorschlag &>(d);
        EXPECT_EQ(f.cboLieferant->itemText(0), "Alle Einträge");
        EXPECT_EQ(rows(f.lvwArtikel), (QStringList{"1", "4", "5", "6"}));
        EXPECT_EQ(rows(f.lvwArtikel, 1).first(), "nicht verfügbar");
        EXPECT_EQ(rows(f.lvwArtikel, 5), (QStringList{"2,5", "1", "1", "1"}));
        EXPECT_EQ(rows(f.lvwArtikel, 7), (QStringList{"5,00", "0,33", "0,33", "0,33"}));
        EXPECT_EQ(f.lblWert->text(), "Gesamter Bestellwert: 5,99");
        EXPECT_EQ(f.txtMenge->text(), "2,5");

        // Typed quantity kept as typed, a blank-padded unit trimmed, Enter in the unit applies.
        retype(f.txtMenge, QStringLiteral("2.50"));
        QTest::keyClick(f.txtMenge, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.txtEinheit);
        retype(f.txtEinheit, QStringLiteral("  Karton "));
        QTest::keyClick(f.txtEinheit, Qt::Key_Return);
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(5), "2,50");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(6), "Karton");
        retype(f.txtMenge, QStringLiteral("3"));
        retype(f.txtEinheit, QStringLiteral("  "));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(6), "Karton");
        EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(7), "6,00");
        EXPECT_EQ(f.lblWert->text(), "Gesamter Bestellwert: 6,99");

        QTest::mouseClick(f.cmdPrint, Qt::LeftButton);
        const QStringList texts = lastPrint().texts();
        EXPECT_TRUE(texts.contains("Bau & Garten")) << texts.join('\n').toStdString();
        EXPECT_TRUE(texts.contains("Haus && Hof"));
        EXPECT_TRUE(texts.contains("Lieferant: Alle Einträge"));
        EXPECT_TRUE(texts.contains("Karton"));
        EXPECT_FALSE(texts.contains("6,00")); // no prices

        // The supplier rebuilds the list (edits dropped): one line per link, the link's price.
        f.cboLieferant->setCurrentIndex(1);
        emit f.cboLieferant->activated(1);
        EXPECT_EQ(rows(f.lvwArtikel, 1), (QStringList{"B-1", "B-2"}));
        EXPECT_EQ(rows(f.lvwArtikel, 6), (QStringList{"Stück", "Stück"}));
        EXPECT_EQ(rows(f.lvwArtikel, 7), (QStringList{"3,75", "2,50"}));

        ui.ui().answers = {vtr::ui::Answer::No, vtr::ui::Answer::Yes, vtr::ui::Answer::Yes};
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(f.lvwArtikel->topLevelItemCount(), 0);
        EXPECT_EQ(f.lblWert->text(), "Gesamter Bestellwert: 0,00");
        for (QWidget *c : {static_cast<QWidget *>(f.txtMenge), static_cast<QWidget *>(f.txtEinheit),
                           static_cast<QWidget *>(f.cmdOK), static_cast<QWidget *>(f.cmdDelete),
                           static_cast<QWidget *>(f.cmdPrint)})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileBestellVorschlag"));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelBestellVorschlag")), 1);
}

TEST_F(ArtikelBestandTest, OrderProposalRendersAndRefusesAQuantityThatIsNoNumber)
{
    add("1", "Obst", "Apfel", 10, 7.5, 3, 2);
    frmArtikel w;
    frmArtikelBestellVorschlag f(w);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmArtikelBestellVorschlag.png")));
    retype(f.txtMenge, QStringLiteral(",,"));
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(f.lvwArtikel->topLevelItem(0)->text(5), "2,5");
    EXPECT_EQ(messageTexts().size(), 1);
}

// The customer operations through a small host: the two lists, the picture
// panel, the tools by key and the selected tab.
#include "KundenFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <map>

using namespace contactstest;
using vtr::ui::Answer;

namespace {

// Stands in for the customer dialog: changes the record and confirms, or
// cancels.
void dialogSaves(std::function<void(KundenRecordType &)> change)
{
    // change is captured by value because the opener outlives this function. The caller's lambda
    // may itself refer to local variables, so it must be used within the same test.
    SetKundenDetailOpener([change](QWidget *) {
        change(G().KundenRecord);
        G().KundenRecord.OK = 1;
    });
}
// Only OK is set to 0. The record stays as the operation filled it, so a cancelled save must be
// decided by OK alone.
void dialogCancels()
{
    SetKundenDetailOpener([](QWidget *) { G().KundenRecord.OK = 0; });
}

} // namespace

// Tests of the lower list, whose rows depend on the selected customer and the tab. Receipts are
// written before showTab loads the view.
class KundenHistoryTest : public KundenFixture {};

TEST_F(KundenHistoryTest, ArticleViewsSumPerPackSizeWithTheGroupsOwnPackSizeAndATotalsRow)
{
    const int k = addKunde(QStringLiteral("Adler"), QStringLiteral("1"));
    // Three receipts on 1, 2 and 3 March, each with one pack of 6. The receipt amount of 6 differs
    // from the line price of 5 on purpose of no view here: the article sums come from the lines.
    for (int i = 0; i < 3; ++i)
        addReceipt(k, QStringLiteral("2026-03-0%1").arg(i + 1), QStringLiteral("BAR"), 6,
                   {{QStringLiteral("A1"), QStringLiteral("Wasser"), 6, 1, 4.2017, 5.0}});
    // The same article in another pack size on a day that already has a receipt, so grouping by
    // article or by day alone would merge the two.
    addReceipt(k, QStringLiteral("2026-03-01"), QStringLiteral("BAR"), 1,
               {{QStringLiteral("A1"), QStringLiteral("Wasser"), 1, 2, 0.8403, 1.0}});
    Host h;
    h.ops.LoadKunden();
    h.showTab(QStringLiteral("Artikel"));
    ASSERT_EQ(h.status->topLevelItemCount(), 3);
    // One row per pack size, each with its own pack size in the quantity.
    EXPECT_EQ(row(h.status, 0), (QStringList{"A1", "Wasser", "2 x 1 Stück", "1,68 EUR", "0,32 EUR", "2,00 EUR"}));
    // The price counts per pack and not per piece: 3 x 4.2017 is 12.6051, shown as 12,61, and 3 x
    // 5.00 is 15,00. The tax is the difference, 2.3949, shown as 2,39.
    EXPECT_EQ(row(h.status, 1), (QStringList{"A1", "Wasser", "3 x 6 Stück", "12,61 EUR", "2,39 EUR", "15,00 EUR"}));
    EXPECT_EQ(row(h.status, 2), (QStringList{"", "", "", "14,29 EUR", "2,71 EUR", "17,00 EUR"}));
    // The totals row of the article view is tagged SUMM and has no key, while the receipt views
    // use SUMME and the key ID_0. Code that looks for totals rows has to know both.
    EXPECT_EQ(tag(h.status, 2), QStringLiteral("SUMM"));
    EXPECT_TRUE(key(h.status, 2).isEmpty());
    EXPECT_TRUE(h.status->topLevelItem(2)->font(5).bold());
    EXPECT_FALSE(h.status->topLevelItem(1)->font(5).bold());
    EXPECT_EQ(h.status->topLevelItem(1)->textAlignment(5) & Qt::AlignRight, Qt::AlignRight);

    h.showTab(QStringLiteral("ArtikelDatum"));
    // Per day and pack size, latest day first.
    ASSERT_EQ(h.status->topLevelItemCount(), 5);
    // 1 March appears twice, once for each pack size. With the totals row, whose date is empty,
    // that makes five rows.
    EXPECT_EQ(texts(h.status), (QStringList{"03.03.2026", "02.03.2026", "01.03.2026", "01.03.2026", ""}));
    EXPECT_EQ(row(h.status, 0)[3], QStringLiteral("1 x 6 Stück"));
}

TEST_F(KundenHistoryTest, ReceiptViewsSplitOpenFromBookedAndMarkingPaidMovesTheInvoice)
{
    const int k = addKunde(QStringLiteral("Adler"), QStringLiteral("1"));
    const int bar = addReceipt(k, QStringLiteral("2026-03-01"), QStringLiteral("BAR"), 10);
    // A return is stored with a negative amount and simply added, so the booked total is 10 - 4 =
    // 6.
    const int back = addReceipt(k, QStringLiteral("2026-03-02"), QStringLiteral("RUECKGABE"), -4);
    const int open1 = addReceipt(k, QStringLiteral("2026-03-03"), QStringLiteral("RECHNUNG_OFFEN"), 25.5);
    const int open2 = addReceipt(k, QStringLiteral("2026-03-04"), QStringLiteral("RECHNUNG_OFFEN"), 4.5);
    Host h;
    h.ops.LoadKunden();
    h.showTab(QStringLiteral("Reg_Gebucht"));
    EXPECT_EQ(texts(h.status), (QStringList{QString::number(bar), QString::number(back), ""}));
    EXPECT_EQ(row(h.status, 1), (QStringList{QString::number(back), "02.03.2026 - 14:05:09", "Kunde", "RUECKGABE",
                                             "-4,00 EUR"}));
    EXPECT_EQ(row(h.status, 2).last(), QStringLiteral("6,00 EUR"));
    // Receipt keys have an underscore, as in ID_0 for the totals row, while customer and vehicle
    // keys are ID and the number without one.
    EXPECT_EQ(key(h.status, 2), QStringLiteral("ID_0"));
    EXPECT_EQ(tag(h.status, 2), QStringLiteral("SUMME"));

    h.showTab(QStringLiteral("Reg_Offen"));
    // The two open invoices appear only here and not among the booked receipts. Their total is
    // 25.5 + 4.5 = 30.
    EXPECT_EQ(texts(h.status), (QStringList{QString::number(open1), QString::number(open2), ""}));
    EXPECT_EQ(key(h.status, 0), QStringLiteral("ID_%1").arg(open1));
    EXPECT_EQ(row(h.status, 2).last(), QStringLiteral("30,00 EUR"));

    // The totals row is left alone.
    h.status->setCurrentItem(h.status->topLevelItem(2));
    h.ops.MarkPaid();
    EXPECT_EQ(h.status->topLevelItemCount(), 3);
    // An invoice settled elsewhere meanwhile is not changed again.
    db.execute(QStringLiteral("UPDATE Rechnung SET ZahlArt='BAR' WHERE RechnungID = ?;"), {open2});
    // The view was loaded before the update, so the settled invoice is still listed as open and
    // can be selected.
    h.status->setCurrentItem(h.status->topLevelItem(1));
    h.ops.MarkPaid();
    // MarkPaid may change only an invoice that is still open. Without that condition BAR would
    // become RECHNUNG here.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung WHERE RechnungID = ?;"), {open2}).toString(),
              QStringLiteral("BAR"));
    // The view is loaded again even though nothing was written, so the row that is no longer open
    // disappears.
    ASSERT_EQ(texts(h.status), (QStringList{QString::number(open1), ""}));
    h.status->setCurrentItem(h.status->topLevelItem(0));
    h.ops.MarkPaid();
    // With the last open invoice gone the totals row goes as well: the view is empty and does not
    // show a total of 0.
    EXPECT_EQ(h.status->topLevelItemCount(), 0);
    h.showTab(QStringLiteral("Reg_Gebucht"));
    // Row 2 is the first open invoice, after the cash receipt and the return. Paying moves it here
    // by changing its payment type from RECHNUNG_OFFEN to RECHNUNG.
    EXPECT_EQ(h.status->topLevelItem(2)->text(3), QStringLiteral("RECHNUNG"));
}

TEST_F(KundenHistoryTest, MonthlyViewCountsOpenInvoicesAndKeepsYearsApartLatestFirst)
{
    const int k = addKunde(QStringLiteral("Adler"), QStringLiteral("1"));
    const Line l{QStringLiteral("A1"), QStringLiteral("Brot"), 1, 1, 1.0, 1.19};
    addReceipt(k, QStringLiteral("2025-03-10"), QStringLiteral("BAR"), 1.19, {l});
    addReceipt(k, QStringLiteral("2026-03-10"), QStringLiteral("RECHNUNG_OFFEN"), 1.19, {l});
    // Two equal lines on one receipt: 2 x 1.00 net and 2 x 1.19 gross give 2,00 and 2,38 with 0,38
    // tax. The receipt amount of 1.19 plays no part.
    addReceipt(k, QStringLiteral("2026-01-10"), QStringLiteral("BAR"), 1.19, {l, l});
    // Replaces the symbol from SetUp, and must come before the view is loaded because the amounts
    // are turned into text there.
    G().WaehrungsSymbol.clear();
    Host h;
    h.ops.LoadKunden();
    h.showTab(QStringLiteral("MonatsUmsatz"));
    // March 2026 holds nothing but an open invoice and is still listed. March 2025 stays a row of
    // its own, so grouping needs the year as well as the month.
    EXPECT_EQ(texts(h.status), (QStringList{"März 2026", "Januar 2026", "März 2025", ""}));
    // An empty currency symbol keeps the blank after the amount.
    EXPECT_EQ(row(h.status, 1), (QStringList{"Januar 2026", "2,00 ", "0,38 ", "2,38 "}));
    EXPECT_EQ(tag(h.status, 3), QStringLiteral("SUMME"));
}

TEST_F(KundenHistoryTest, EmptyCasesAndTheVehicleViewSwitchingItsTools)
{
    Host h;
    // Switched on by hand, since an untouched tool reads as off and the check below could not tell
    // the two apart.
    h.tools[QStringLiteral("EditKFZEdit")] = true;
    h.ops.LoadKunden();
    h.showTab(QStringLiteral("KFZInfo"));
    EXPECT_TRUE(h.tool("EditKFZEdit")) << "an empty customer list leaves the vehicle tools";

    const int a = addKunde(QStringLiteral("Adler"), QStringLiteral("1"));
    const int b = addKunde(QStringLiteral("Berg"), QStringLiteral("2"));
    const int v1 = addVehicle(b, QStringLiteral("B-AB 1"));
    addVehicle(b, QStringLiteral("B-AB 2"));
    // Loading selects the first row, Adler, who has neither receipts nor vehicles. Both vehicles
    // belong to Berg.
    h.ops.LoadKunden();
    // KFZInfo has to stay last: the two tool checks after the loop look at the state this tab
    // leaves behind.
    for (const char *tab : {"Artikel", "ArtikelDatum", "MonatsUmsatz", "Reg_Gebucht", "Reg_Offen", "KFZInfo"}) {
        h.showTab(QString::fromLatin1(tab));
        EXPECT_EQ(h.status->topLevelItemCount(), 0) << tab << ": a customer without receipts shows no row";
    }
    EXPECT_FALSE(h.tool("EditKFZEdit"));
    EXPECT_FALSE(h.tool("EditKFZDelete"));

    h.detail->setCurrentItem(h.detail->topLevelItem(1));
    // The small host does not react to a change of selection, so the test makes the call that
    // shows the new customer's rows.
    h.ops.ShowKundenStatus(h.detail->currentItem());
    EXPECT_EQ(texts(h.status), (QStringList{"B-AB 1", "B-AB 2"}));
    EXPECT_EQ(key(h.status, 0), QStringLiteral("ID%1").arg(v1));
    EXPECT_EQ(h.status->topLevelItem(0)->text(10), QStringLiteral("04.05.2020"));
    // The first vehicle is selected on loading, so editing and deleting have a row to act on.
    EXPECT_EQ(h.status->currentItem(), h.status->topLevelItem(0));
    EXPECT_TRUE(h.tool("EditKFZEdit"));
    EXPECT_TRUE(h.tool("EditKFZDelete"));
    (void)a;

    // Rows but none selected: an empty view.
    h.detail->setCurrentItem(nullptr);
    h.ops.LoadStatusKFZInfo();
    EXPECT_EQ(h.status->topLevelItemCount(), 0);
    // The tools stay as they were, on from Berg's vehicles. Only a selected customer without
    // vehicles switches them off.
    EXPECT_TRUE(h.tool("EditKFZEdit"));
}

// Tests of the customer list and its records: loading, editing, adding, deleting and jumping to a
// customer. Rows, selection, tools, table and picture files are checked against each other.
class KundenRecordsTest : public KundenFixture {};

TEST_F(KundenRecordsTest, AnEmptyTableDisablesTheRecordToolsAndABlockedCustomerShowsItsIcon)
{
    Host h;
    h.ops.LoadKunden();
    for (const char *k : {"FileOpen", "FileEMail", "EditDelete", "EditDeleteAll", "EditDeleteGrafik", "EditAddGrafik"})
        EXPECT_FALSE(h.tool(k)) << k;
    EXPECT_EQ(h.picture->text(), QStringLiteral("Kein Kundenbild verfügbar"));

    // Zander is added first but listed second, so the list does not simply follow the order of
    // insertion.
    const int z = addKunde(QStringLiteral("Zander"), QStringLiteral("200"), QStringLiteral("z@z.example"), true);
    addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    h.ops.LoadKunden();
    EXPECT_EQ(texts(h.detail), (QStringList{"Adler", "Zander"}));
    // The three empty cells are columns that addKunde leaves out. The row's key comes from the
    // KundenID and its tag from the customer number, which are different values.
    EXPECT_EQ(row(h.detail, 1), (QStringList{"Zander", "200", "Weg 1", "12345", "Ort", "", "", "", "z@z.example"}));
    EXPECT_EQ(key(h.detail, 1), QStringLiteral("ID%1").arg(z));
    EXPECT_EQ(tag(h.detail, 1), QStringLiteral("200"));
    EXPECT_EQ(h.detail->topLevelItem(1)->data(0, kunden::IconRole).toString(), QStringLiteral("Gesperrt"));
    EXPECT_EQ(h.detail->topLevelItem(0)->data(0, kunden::IconRole).toString(), QStringLiteral("Kontakt"));
    EXPECT_EQ(h.detail->currentItem(), h.detail->topLevelItem(0));
    EXPECT_TRUE(h.tool("EditDeleteAll"));
    // The picture tool depends on the selected customer having a picture file, and Adler has none.
    EXPECT_FALSE(h.tool("EditDeleteGrafik"));

    // Unblocking through the dialog switches the icon back.
    h.detail->setCurrentItem(h.detail->topLevelItem(1));
    // The two checks run while the dialog would be open, so they see the record as it was loaded,
    // before the change.
    dialogSaves([](KundenRecordType &r) {
        EXPECT_TRUE(r.Gesperrt);
        EXPECT_FALSE(r.New);
        r.Gesperrt = false;
        r.Name_1 = QStringLiteral("Zander GmbH");
    });
    h.ops.EditKunde(false);
    // The row is changed in place and keeps its position and its key.
    EXPECT_EQ(h.detail->topLevelItem(1)->text(0), QStringLiteral("Zander GmbH"));
    EXPECT_EQ(h.detail->topLevelItem(1)->data(0, kunden::IconRole).toString(), QStringLiteral("Kontakt"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Gesperrt FROM Kunden WHERE KundenID = ?;"), {z}).toInt(), 0);
}

TEST_F(KundenRecordsTest, ANewCustomerProposesItsNumberAndCountryAndComesLastCancelLeavesNothing)
{
    addKunde(QStringLiteral("Zander"), QStringLiteral("200"));
    Host h;
    h.ops.LoadKunden();
    int proposed = 0;
    dialogSaves([&](KundenRecordType &r) {
        EXPECT_TRUE(r.New);
        // The ID is already known while the dialog is open, and the proposed customer number is
        // the same number as text.
        proposed = r.KundenID;
        EXPECT_EQ(r.KundenNummer, QString::number(r.KundenID));
        EXPECT_EQ(r.Land, QStringLiteral("Deutschland"));
        r.Name_1 = QStringLiteral("Adler");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        r.Bild = QPixmap::fromImage(image);
    });
    h.ops.EditKunde(true);
    // The new row is put at the end although Adler would come before Zander in a freshly loaded
    // list.
    EXPECT_EQ(texts(h.detail), (QStringList{"Zander", "Adler"}));
    EXPECT_EQ(key(h.detail, 1), QStringLiteral("ID%1").arg(proposed));
    EXPECT_EQ(h.detail->currentItem(), h.detail->topLevelItem(1));
    // The picture travels in the record and is written to a file named after the ID, so that ID
    // must be the one the row is stored under.
    EXPECT_TRUE(QFileInfo::exists(kunden::PictureFile(proposed)));
    EXPECT_TRUE(h.tool("EditDeleteGrafik"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Land FROM Kunden WHERE KundenID = ?;"), {proposed}).toString(),
              QStringLiteral("Deutschland"));

    dialogCancels();
    h.ops.EditKunde(true);
    // Zander and the saved Adler. The cancelled customer leaves no row in the table, so none is
    // written before the dialog is confirmed.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kunden;")).toInt(), 2);
    EXPECT_EQ(h.detail->topLevelItemCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(kunden::PictureFile(proposed + 1)));
}

TEST_F(KundenRecordsTest, TheFirstCustomerFillsTheListAnew)
{
    Host h;
    h.ops.LoadKunden();
    dialogSaves([](KundenRecordType &r) { r.Name_1 = QStringLiteral("Adler"); });
    h.ops.EditKunde(true);
    EXPECT_EQ(texts(h.detail), (QStringList{"Adler"}));
    // Loading the empty table left the record tools off. The first customer has to switch them on
    // again, not just add a row.
    EXPECT_TRUE(h.tool("FileOpen"));
}

TEST_F(KundenRecordsTest, ACustomerDeletedElsewhereGivesTheVanishedMessageAndAFreshList)
{
    const int a = addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    addKunde(QStringLiteral("Berg"), QStringLiteral("200"));
    Host h;
    h.ops.LoadKunden();
    // Deleted by SQL after loading, as another PC would do it, so the selected row stands for a
    // customer that no longer exists.
    db.execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID = ?;"), {a});
    // This local variable hides the fixture's member of the same name, the list of links handed to
    // the desktop.
    bool opened = false;
    SetKundenDetailOpener([&](QWidget *) { opened = true; });
    h.ops.EditKunde(false);
    // The record is read before the dialog opens, so nobody types into a customer that is already
    // gone.
    EXPECT_FALSE(opened);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().front(),
              QStringLiteral("Das System konnte die angeforderten Daten nicht finden. Wahrscheinlich wurden diese durch "
                             "einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."));
    EXPECT_EQ(texts(h.detail), (QStringList{"Berg"}));
}

TEST_F(KundenRecordsTest, DeletingOneCustomerTakesItsPictureButKeepsItsVehiclesAndNoKeepsAll)
{
    const int a = addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    const int b = addKunde(QStringLiteral("Berg"), QStringLiteral("200"));
    addVehicle(a, QStringLiteral("B-X 1"));
    writeImage(kunden::PictureFile(a), Qt::red, "BMP");
    writeImage(kunden::PictureFile(b), Qt::blue, "BMP");
    Host h;
    h.ops.LoadKunden();
    // The scripted box takes its answer from this list, so it has to be set before the call that
    // asks.
    ui.ui().answers = {Answer::No};
    h.ops.DeleteKunden(false);
    EXPECT_EQ(h.detail->topLevelItemCount(), 2);
    EXPECT_EQ(ui.ui().messages.back().text,
              QStringLiteral("Möchten Sie diesen Kunden wirklich löschen?\r\n\r\nACHTUNG: Diese Aktion kann unerwünschte "
                             "Auswirkungen bei den Berichten haben.Wenn Sie sich nicht sicher sind, deaktivieren Sie "
                             "diesen Kunden."));
    ui.ui().answers = {Answer::Yes};
    h.ops.DeleteKunden(false);
    EXPECT_EQ(texts(h.detail), (QStringList{"Berg"}));
    EXPECT_FALSE(QFileInfo::exists(kunden::PictureFile(a)));
    // The vehicle row outlives its customer. Reports or clean-up code must therefore expect
    // vehicles whose KundenID has no match.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KundenKFZInfo WHERE KundenID = ?;"), {a}).toInt(), 1);

    ui.ui().answers = {Answer::Yes};
    h.ops.DeleteKunden(true);
    EXPECT_TRUE(ui.ui().messages.back().text.startsWith(
        QStringLiteral("Sind Sie sicher, dass Sie alle Kunden löschen möchten?")));
    EXPECT_EQ(h.detail->topLevelItemCount(), 0);
    // Unlike deleting a single customer, which removes the picture file with it, deleting all
    // touches only the records.
    EXPECT_TRUE(QFileInfo::exists(kunden::PictureFile(b))) << "deleting all leaves the pictures";
    // The number of boxes so far. The messages add up over the test, so only an unchanged count
    // shows that no question was asked.
    const size_t shown = ui.ui().messages.size();
    h.ops.DeleteKunden(true);
    EXPECT_EQ(ui.ui().messages.size(), shown) << "an empty list asks nothing";
}

TEST_F(KundenRecordsTest, GotoKundeSelectsTheCustomerOrReportsAnUnknownKey)
{
    addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    const int b = addKunde(QStringLiteral("Berg"), QStringLiteral("200"));
    Host h;
    h.ops.LoadKunden();
    // The key has the same form as in the list, ID and the number, so a key read from a row can be
    // passed on as it is.
    h.ops.GotoKunde(QStringLiteral("ID%1").arg(b));
    EXPECT_EQ(h.detail->currentItem(), h.detail->topLevelItem(1));
    h.ops.GotoKunde(QStringLiteral("ID99999"));
    EXPECT_EQ(messageTexts(), (QStringList{"Der von Ihnen angeforderte Datensatz konnte nicht gefunden werden. "
                                           "Wahrscheinlich wurde dieser durch einen anderen Benutzer gelöscht."}));
    // An unknown key gives the message and leaves the selection on Berg.
    EXPECT_EQ(h.detail->currentItem(), h.detail->topLevelItem(1));
}

// Tests of what hangs on a customer besides the record: the picture file, the e-mail link and the
// vehicles with their own dialog.
class KundenPicturesVehiclesTest : public KundenFixture {};

TEST_F(KundenPicturesVehiclesTest, AJpegIsStoredAsABitmapOverTheOldPictureCancelAndNoChangeNothing)
{
    const int a = addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    writeImage(kunden::PictureFile(a), Qt::red, "BMP");
    const QString jpeg = dir.filePath(QStringLiteral("neu.jpg"));
    writeImage(jpeg, Qt::blue, "JPG");
    Host h;
    h.ops.LoadKunden();
    // An empty answer stands for a cancelled file dialog. It must come back without a message and
    // with the old red picture in place.
    ui.ui().fileAnswers = {std::nullopt};
    h.ops.AddKundenBild();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(QImage(kunden::PictureFile(a)).pixelColor(5, 5), QColor(Qt::red));

    ui.ui().fileAnswers = {jpeg};
    h.ops.AddKundenBild();
    const auto &request = ui.ui().files.back();
    EXPECT_EQ(request.title, QStringLiteral("Grafik aus Datei einfügen"));
    EXPECT_EQ(request.filter, QStringLiteral("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp"));
    EXPECT_EQ(request.initDir, G().DBPfad);
    QFile stored(kunden::PictureFile(a));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // BM is the signature at the start of a bitmap file. It shows that the JPEG was converted and
    // not just copied under the new name.
    EXPECT_EQ(stored.read(2), QByteArray("BM"));
    stored.close();
    // JPEG changes colours slightly, so the pixel is not compared with exact blue. Red below 40 is
    // enough to tell it from the old picture, where it was 255.
    EXPECT_LT(QColor(QImage(kunden::PictureFile(a)).pixel(5, 5)).red(), 40);
    EXPECT_FALSE(h.picture->pixmap().isNull());
    EXPECT_TRUE(h.tool("EditDeleteGrafik"));

    // An unreadable file is reported and the stored picture stays.
    const QString junk = dir.filePath(QStringLiteral("kaputt.jpg"));
    ASSERT_TRUE(vtr::test::writeFileBytes(junk, QByteArray("kein Bild")));
    ui.ui().fileAnswers = {junk};
    h.ops.AddKundenBild();
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Unerwarteter Fehler..."));
    // The new file has to be read successfully before the stored one is replaced. Otherwise a
    // broken file would cost the customer the existing picture.
    EXPECT_TRUE(QFileInfo::exists(kunden::PictureFile(a)));

    ui.ui().answers = {Answer::No};
    h.ops.DeleteKundenBild();
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Löschen..."));
    EXPECT_TRUE(QFileInfo::exists(kunden::PictureFile(a)));
    ui.ui().answers = {Answer::Yes};
    h.ops.DeleteKundenBild();
    EXPECT_FALSE(QFileInfo::exists(kunden::PictureFile(a)));
    EXPECT_EQ(h.picture->text(), QStringLiteral("Kein Kundenbild verfügbar"));
    EXPECT_FALSE(h.tool("EditDeleteGrafik"));
}

TEST_F(KundenPicturesVehiclesTest, EMailGoesAsAUrlToTheShellOrGivesTheNoAddressMessage)
{
    // An address of blanks alone must count as none, so the text is trimmed before it is tested
    // for being empty.
    addKunde(QStringLiteral("Adler"), QStringLiteral("100"), QStringLiteral("   "));
    // Blanks around the address stay out of the link; those inside are encoded.
    addKunde(QStringLiteral("Berg"), QStringLiteral("200"), QStringLiteral("  max müller@laden.example  "));
    Host h;
    h.ops.LoadKunden();
    h.ops.SendKundenEMail();
    EXPECT_EQ(messageTexts(), (QStringList{"Für diesen Kunden ist keine E-Mail Adresse eingetragen."}));
    EXPECT_TRUE(opened.isEmpty());
    h.detail->setCurrentItem(h.detail->topLevelItem(1));
    h.ops.SendKundenEMail();
    // The inner blank becomes %20 and the ü its two UTF-8 bytes, %C3%BC, while the @ stays as it
    // is.
    EXPECT_EQ(opened, (QStringList{"mailto:max%20m%C3%BCller@laden.example"}));
}

TEST_F(KundenPicturesVehiclesTest, VehiclesAreCreatedEditedAndDeletedThroughTheVehicleDialog)
{
    Host h;
    h.ops.LoadKunden();
    // No customer exists yet and no opener is set: the message has to come before any dialog, as a
    // vehicle needs a KundenID.
    h.ops.EditKFZInfo(true);
    EXPECT_EQ(messageTexts(),
              (QStringList{"Sie müssen zuerst ein Kunden anlegen, bevor Sie diese Aktion ausführen können."}));

    const int a = addKunde(QStringLiteral("Adler"), QStringLiteral("100"));
    h.ops.LoadKunden();
    h.showTab(QStringLiteral("KFZInfo"));
    kunden::SetKundenKFZInfoOpener([](QWidget *) {
        KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
        EXPECT_TRUE(r.New);
        // A new vehicle starts with today's date as its first registration, so the dialog does not
        // open with an empty date.
        EXPECT_EQ(r.Erstzulassung.date(), QDate::currentDate());
        r.Kennzeichen = QStringLiteral("B-NEU 1");
        r.OK = 1;
    });
    h.ops.EditKFZInfo(true);
    EXPECT_EQ(texts(h.status), (QStringList{"B-NEU 1"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KundenID FROM KundenKFZInfo;")).toInt(), a);

    kunden::SetKundenKFZInfoOpener([](QWidget *) { G().KundenKFZInfoRecord.OK = 0; });
    h.ops.EditKFZInfo(true);
    // Still the one vehicle saved before: as with customers, cancelling leaves no row behind.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KundenKFZInfo;")).toInt(), 1);

    // A row with Null columns opens with empty fields and can be saved.
    db.execute(QStringLiteral("UPDATE KundenKFZInfo SET Marke = NULL, Erstzulassung = NULL;"));
    h.ops.LoadStatusKFZInfo();
    kunden::SetKundenKFZInfoOpener([](QWidget *) {
        KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
        EXPECT_FALSE(r.New);
        // A Null Marke reaches the dialog as an empty text, and New is off, so saving changes the
        // row and adds none.
        EXPECT_TRUE(r.Marke.isEmpty());
        r.Marke = QStringLiteral("VW");
        r.Erstzulassung = QDateTime(QDate(2019, 2, 1), QTime(0, 0));
        r.OK = 1;
    });
    h.ops.EditKFZInfo(false);
    EXPECT_EQ(row(h.status, 0)[5], QStringLiteral("VW"));
    EXPECT_EQ(row(h.status, 0)[10], QStringLiteral("01.02.2019"));

    // Deleting acts only on the vehicles tab.
    h.tab = QStringLiteral("Artikel");
    const size_t shown = ui.ui().messages.size();
    // The tab was set directly and not through showTab, so the vehicle row is still listed and
    // selected. Only the tab name stops the delete, before any question is asked.
    h.ops.DeleteKFZInfo();
    EXPECT_EQ(ui.ui().messages.size(), shown);
    h.showTab(QStringLiteral("KFZInfo"));
    ui.ui().answers = {Answer::Yes};
    h.ops.DeleteKFZInfo();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KundenKFZInfo;")).toInt(), 0);
    // Deleting the last vehicle empties the list and switches the delete tool off in the same
    // step, so no tool is left on without a row.
    EXPECT_EQ(h.status->topLevelItemCount(), 0);
    EXPECT_FALSE(h.tool("EditKFZDelete"));
}

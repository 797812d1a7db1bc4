// Deleting articles, goods groups and every article; article pictures.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelStore.h"
#include "platform/ui/ToolBar.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace articlestest;
using vtr::ui::Answer;

namespace {

// ASSERT_TRUE inside a void helper leaves just the helper, so a failed save marks the test as
// failed but the caller carries on. The format is passed explicitly and the file extension plays
// no part.
void writePicture(const QString &path, QColor colour, const char *format = "BMP")
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, format));
}

// Samples a single pixel, which is enough because writePicture fills the whole 8 x 6 area with one
// colour. For a file that is gone or unreadable QImage is null and pixelColor gives an invalid
// colour, which compares unequal to red and so fails the check.
QColor pictureColour(const QString &path)
{
    return QImage(path).pixelColor(2, 2);
}

} // namespace

// The tests work in three steps: rows and pictures are written straight to the database and the
// data folder, a tool of frmArtikel is clicked, and then rows, files, message boxes and the tree
// are compared. The helpers write nothing through the window, so it has to be created after the
// data it should show.
class ArtikelDeleteTest : public ArtikelFixture {
protected:
    // An article with everything that hangs on it.
    void addFull(const QString &n, const QString &gruppe, int lieferant)
    {
        // Writes one row each to Artikel, ArtikelSerienNummern, AktionsPreise and
        // ArtikelLieferanten plus one picture file, so the expected counts are simply the number
        // of calls. For "B2" the name is "Name B2" and the order number "BB2". VerbundArtikel and
        // ShortCut are left to verbund() and quickKey().
        addArtikel(n, gruppe, QStringLiteral("Name ") + n);
        db.execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer) VALUES (?, 'S1')"), {n},
                   vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer, ArtikelName) VALUES (?, 'x')"), {n},
                   vtr::db::ExecuteMode::FailOnError);
        link(n, lieferant, QStringLiteral("B") + n, 1.0);
        writePicture(ArtikelBildPfad(n), Qt::red);
    }
    // Fills an existing slot by UPDATE and never inserts one. A page and key without a row would
    // match nothing, which SQL does not treat as an error, so use positions that the fresh
    // database has.
    void quickKey(int page, int key, const QString &n)
    {
        db.execute(QStringLiteral("UPDATE ShortCut SET Name = ?, ArtikelNummer = ? WHERE GroupNumber = ? AND "
                                  "[Number] = ?"),
                   {QStringLiteral("Taste ") + n, n, page, key}, vtr::db::ExecuteMode::FailOnError);
    }
    // The link has a direction and no mirrored row is written. Tests that need both directions
    // call this twice.
    void verbund(const QString &from, const QString &to)
    {
        db.execute(QStringLiteral("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer) VALUES (?, ?)"),
                   {from, to}, vtr::db::ExecuteMode::FailOnError);
    }
    // Table and condition become part of the SQL text, so pass fixed strings there and hand values
    // over in p. The default 1=1 keeps the WHERE clause valid when the whole table is counted.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &p = {})
    {
        return cell(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, p).toInt();
    }
    // Rows of every table a deletion touches, for "nothing changed" checks.
    QList<int> snapshot()
    {
        // The order matters to the literal lists in the tests: articles, serial numbers, article
        // links, promotion prices, supplier links, occupied quick keys, named quick key groups.
        // The last two count filled entries because clearing a key empties its slot and leaves the
        // row. These are counts, so a changed value inside a row goes unnoticed here.
        return {count("Artikel"), count("ArtikelSerienNummern"), count("VerbundArtikel"), count("AktionsPreise"),
                count("ArtikelLieferanten"), count("ShortCut", "ArtikelNummer <> ''"),
                count("ShortCutGroup", "GroupName <> ''")};
    }
    void select(frmArtikel &w, const QString &nodeText, const QString &row = {})
    {
        QTreeWidgetItem *node = nodeByText(w.tvwGruppe, nodeText);
        ASSERT_TRUE(node) << nodeText.toStdString();
        // Making a node current from code is not a click, so the click handler is called by hand
        // as well to have the list filled for that node.
        w.tvwGruppe->setCurrentItem(node);
        w.tvwGruppe_NodeClick(node);
        // An empty row skips the loop and leaves the list's own selection alone. A number that is
        // not listed is passed over silently, and the checks that follow have to reveal it.
        for (int i = 0; !row.isEmpty() && i < w.lvwDetail->topLevelItemCount(); ++i)
            if (w.lvwDetail->topLevelItem(i)->text(0) == row)
                w.lvwDetail->setCurrentItem(w.lvwDetail->topLevelItem(i));
    }
    void tool(frmArtikel &w, const char *key) { w.mainToolBar->click(QStringLiteral("popEdit"), QString::fromLatin1(key)); }
};

TEST_F(ArtikelDeleteTest, OneArticleTakesItsSideRowsQuickKeysAndPictureAndNothingElse)
{
    // The apostrophe in A'1 is deliberate: a statement that pastes the number into its text
    // instead of binding it would break or miss the row.
    const int lief = addLieferant(QStringLiteral("Grosso"));
    addFull(QStringLiteral("A'1"), QStringLiteral("Obst"), lief);
    addFull(QStringLiteral("B2"), QStringLiteral("Obst"), lief);
    verbund(QStringLiteral("A'1"), QStringLiteral("B2"));
    verbund(QStringLiteral("B2"), QStringLiteral("A'1")); // points to the deleted one: stays
    // Two keys on different pages point to the same article, so clearing just the first match
    // would leave one behind. The key of B2 is the control that has to survive.
    quickKey(0, 0, QStringLiteral("A'1"));
    quickKey(1, 3, QStringLiteral("A'1"));
    quickKey(0, 1, QStringLiteral("B2"));

    frmArtikel w;
    select(w, QStringLiteral("Obst"), QStringLiteral("A'1"));
    // No answer is scripted, so the box takes its default button. That is button 1 here, and the
    // deletion goes ahead.
    tool(w, "EditDeleteArtikel");

    // An ASSERT, because the next lines index messages[0] and would read past the end if no
    // question had been asked.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, "Möchten Sie diesen Artikel wirklich löschen?");
    EXPECT_EQ(ui.ui().messages[0].title, "Löschen...");
    EXPECT_EQ(ui.ui().messages[0].defaultButton, 1);
    const QVariantList a{QStringLiteral("A'1")};
    EXPECT_EQ(count("Artikel", "Nummer = ?", a), 0);
    for (const char *t : {"ArtikelSerienNummern", "AktionsPreise", "ArtikelLieferanten"})
        EXPECT_EQ(count(QString::fromLatin1(t), "ArtikelNummer = ?", a), 0) << t;
    // Of the two opposite links, the one with A'1 as its source is gone. The other starts at B2
    // and remains although its target no longer exists.
    EXPECT_EQ(count("VerbundArtikel"), 1);
    EXPECT_EQ(cell("SELECT SourceArtikelNummer FROM VerbundArtikel").toString(), "B2");
    // The doubled quote is SQL's way of writing Taste A'1. Testing number OR name also catches a
    // key that was cleared halfway.
    EXPECT_EQ(count("ShortCut", "ArtikelNummer = ? OR Name = 'Taste A''1'", a), 0);
    EXPECT_EQ(count("ShortCut", "GroupNumber = 1 AND [Number] = 3"), 1); // the slot stays
    EXPECT_EQ(cell("SELECT Name FROM ShortCut WHERE ArtikelNummer = 'B2'").toString(), "Taste B2");
    EXPECT_EQ(count("Artikel"), 1);
    EXPECT_EQ(count("ArtikelSerienNummern"), 1);
    EXPECT_FALSE(QFile::exists(ArtikelBildPfad(QStringLiteral("A'1"))));
    EXPECT_TRUE(QFile::exists(ArtikelBildPfad(QStringLiteral("B2"))));
    // The noted node is selected again and lists what is left.
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "Obst");
    EXPECT_EQ(rows(w.lvwDetail), QStringList{"B2"});
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);

    // The last article of a group: its node is gone and the first node stays.
    tool(w, "EditDeleteArtikel");
    EXPECT_EQ(count("Artikel"), 0);
    EXPECT_FALSE(nodeByText(w.tvwGruppe, QStringLiteral("Obst")));
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "alle Lieferanten");

    // No article left: no question at all.
    ui.ui().messages.clear();
    // The same command is reached through the default tool bar here instead of the edit menu. With
    // zero articles it has to return before the box appears.
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("EditDeleteArtikel"));
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(ArtikelDeleteTest, AGroupGoesWithItsArticlesSideRowsAndPictures)
{
    const int lief = addLieferant(QStringLiteral("Grosso"));
    // Three articles share the group to be deleted and a fourth sits in another group as the
    // control. Keys are given to one of each, so both clearing and keeping are covered.
    for (const char *n : {"1", "2", "3"})
        addFull(QString::fromLatin1(n), QStringLiteral("Obst"), lief);
    addFull(QStringLiteral("9"), QStringLiteral("Gemüse"), lief);
    quickKey(0, 0, QStringLiteral("2"));
    quickKey(0, 1, QStringLiteral("9"));

    frmArtikel w;
    select(w, QStringLiteral("Obst"));
    tool(w, "EditDeleteGruppe");
    EXPECT_EQ(ui.ui().messages.back().text,
              "Möchten Sie diese Artikelgruppe und alle darin befindlichen Artikel wirklich löschen?");
    // Four calls of addFull gave four rows in the article, serial number, promotion and supplier
    // link tables, and the three of Obst are gone, which leaves 1. VerbundArtikel is 0 because the
    // test writes no links. Of two occupied keys the one for 9 remains, and the five group names
    // are untouched.
    EXPECT_EQ(snapshot(), (QList<int>{1, 1, 0, 1, 1, 1, 5}));
    for (const char *n : {"1", "2", "3"})
        EXPECT_FALSE(QFile::exists(ArtikelBildPfad(QString::fromLatin1(n)))) << n;
    EXPECT_TRUE(QFile::exists(ArtikelBildPfad(QStringLiteral("9"))));
    EXPECT_FALSE(nodeByText(w.tvwGruppe, QStringLiteral("Obst")));
    // With another goods group left, the selection moves there. In the test before, no group was
    // left and the selection fell to the first node of the tree.
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "Gemüse");
}

TEST_F(ArtikelDeleteTest, OnlyGoodsGroupNodesCanBeDeleted)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    // With the supplier also called Obst, a deletion that went by the node's text alone would wipe
    // out the goods group of that name.
    link(QStringLiteral("1"), addLieferant(QStringLiteral("Obst")), QStringLiteral("X"), 1); // same name as the group
    frmArtikel w;
    const QTreeWidgetItem *supplier = nullptr;
    // nodeByText cannot be used for this one, since it returns the first Obst in display order,
    // whichever kind that is. The parent's text tells the supplier apart.
    for (QTreeWidgetItemIterator it(w.tvwGruppe); *it; ++it)
        if ((*it)->parent() && (*it)->parent()->text(0) == QLatin1String("alle Lieferanten"))
            supplier = *it;
    ASSERT_TRUE(supplier);
    // The element type is spelled out because the list mixes const and non-const pointers, from
    // which the compiler could not deduce a common type.
    for (const QTreeWidgetItem *node :
         std::initializer_list<const QTreeWidgetItem *>{nodeByText(w.tvwGruppe, QStringLiteral("alle Warengruppen")),
          nodeByText(w.tvwGruppe, QStringLiteral("alle Lieferanten")), supplier}) {
        ui.ui().messages.clear();
        w.tvwGruppe->setCurrentItem(const_cast<QTreeWidgetItem *>(node));
        tool(w, "EditDeleteGruppe");
        // Comparing the whole list also proves that no question was asked before the refusal.
        EXPECT_EQ(messageTexts(), QStringList{"Dieses Element kann nicht gelöscht werden."}) << node->text(0).toStdString();
        EXPECT_EQ(ui.ui().messages.back().title, "Systemmeldung...");
    }
    // One article and its one supplier link, both still there. The zeros are tables this test
    // never fills, and the five group names are those of the fresh database.
    EXPECT_EQ(snapshot(), (QList<int>{1, 0, 0, 0, 1, 0, 5}));
}

TEST_F(ArtikelDeleteTest, DeletingEverythingAsksWithNoAsDefaultAndKeepsThePictures)
{
    const int lief = addLieferant(QStringLiteral("Grosso"));
    addFull(QStringLiteral("1"), QStringLiteral("Obst"), lief);
    // An article linked to itself is enough to give VerbundArtikel a row, so that the later zero
    // means something.
    verbund(QStringLiteral("1"), QStringLiteral("1"));
    quickKey(0, 0, QStringLiteral("1"));
    frmArtikel w;
    const QList<int> before = snapshot();

    tool(w, "EditDeleteAll"); // the script runs dry: Enter takes the default button
    EXPECT_EQ(ui.ui().messages.back().text, "Möchten Sie wirklich alle Artikel löschen?");
    EXPECT_EQ(ui.ui().messages.back().title, "Artikel löschen...");
    // Button 2 is No, unlike the deletion of a single article where button 1 is preset. Pressing
    // Enter must not empty the shop.
    EXPECT_EQ(ui.ui().messages.back().defaultButton, 2);
    EXPECT_EQ(snapshot(), before);

    // The scripted Yes overrides the default button. Without it the second click would end like
    // the first.
    ui.ui().answers = {Answer::Yes};
    tool(w, "EditDeleteAll");
    // Here the five quick key group names are cleared too, which deleting one article or one goods
    // group does not do.
    EXPECT_EQ(snapshot(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(count("ShortCut", "Name <> ''"), 0);
    EXPECT_GT(count("ShortCut"), 0); // the slots stay
    EXPECT_TRUE(QFile::exists(ArtikelBildPfad(QStringLiteral("1"))));
    EXPECT_EQ(rows(w.lvwDetail), QStringList{});
}

// A failure in the middle of each deletion: every row and picture as before.
TEST_F(ArtikelDeleteTest, AFailedDeletionChangesNeitherRowsNorPictures)
{
    const int lief = addLieferant(QStringLiteral("Grosso"));
    addFull(QStringLiteral("1"), QStringLiteral("Obst"), lief);
    quickKey(0, 0, QStringLiteral("1"));
    // The trigger stops deletes on Artikel alone, so statements on the side tables can still
    // succeed. In SQLite, ABORT undoes just the failing statement. Side rows deleted before it
    // come back only through a rollback of the whole transaction, and that is what the snapshot
    // comparison checks.
    db.execute(QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON Artikel BEGIN SELECT RAISE(ABORT, 'locked'); END;"),
               vtr::db::ExecuteMode::FailOnError);
    const QList<int> before = snapshot();
    const struct {
        const char *tool;
        // An empty message means the wording is not compared for that case. The number of boxes,
        // the rows, the picture and the pointer are checked all the same.
        QString message;
    } cases[] = {
        {"EditDeleteArtikel", QStringLiteral("Beim Löschen des Artikel ist ein Datenbankfehler aufgetreten.")},
        {"EditDeleteGruppe", QStringLiteral("Beim Löschen der Warengruppen ist ein Datenbankfehler aufgetreten.")},
        {"EditDeleteAll", QString()},
    };
    frmArtikel w;
    for (const auto &c : cases) {
        select(w, QStringLiteral("Obst"), QStringLiteral("1"));
        ui.ui().messages.clear();
        // Needed for EditDeleteAll, whose default is No: without a scripted Yes the deletion would
        // never reach the trigger and the test would pass for the wrong reason.
        ui.ui().answers = {Answer::Yes};
        tool(w, c.tool);
        // The question and then the error box. As an ASSERT it also guards the access to
        // messages[1].
        ASSERT_EQ(ui.ui().messages.size(), 2u) << c.tool;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.ui().messages[1].text, c.message);
            EXPECT_EQ(ui.ui().messages[1].icon, vtr::ui::Icon::Exclamation);
        }
        EXPECT_EQ(snapshot(), before) << c.tool;
        // A file is not covered by a database rollback, so the picture may be removed only once
        // the rows are safely deleted.
        EXPECT_TRUE(QFile::exists(ArtikelBildPfad(QStringLiteral("1")))) << c.tool;
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    }
}

TEST_F(ArtikelDeleteTest, PicturesAreShownLoadedAsBitmapsReplacedSafelyAndDeleted)
{
    // The slash would act as a folder separator in a file name and the apostrophe is the SQL
    // quote, so these two numbers test the path building as well as the queries.
    for (const char *n : {"1", "7/8", "O'Neil"})
        addArtikel(QString::fromUtf8(n), QStringLiteral("Obst"), QString::fromUtf8(n));
    writePicture(ArtikelBildPfad(QStringLiteral("1")), Qt::red);
    const QString jpeg = dir.filePath(QStringLiteral("neu.JPG"));
    writePicture(jpeg, Qt::blue, "JPEG");
    const QString broken = dir.filePath(QStringLiteral("kaputt.jpg"));
    // The extension fits the dialog's filter while the content is plain text, so the failure has
    // to come from loading the picture and not from the name.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture");
    f.close();

    frmArtikel w;
    select(w, QStringLiteral("Obst"), QStringLiteral("1"));
    EXPECT_TRUE(w.mainToolBar->toolEnabled(QStringLiteral("EditDeleteGrafik")));
    EXPECT_FALSE(w.sspArtBild->pixmap().isNull());

    // Cancel: silence, nothing changed.
    tool(w, "EditAddGrafik");
    // No file answer is scripted yet, which stands for Cancel. The request is still recorded, so
    // title, start folder and filter can be checked.
    ASSERT_EQ(ui.ui().files.size(), 1u);
    EXPECT_EQ(ui.ui().files[0].title, "Grafik aus Datei einfügen");
    EXPECT_EQ(ui.ui().files[0].initDir, G().DBPfad);
    EXPECT_TRUE(ui.ui().files[0].filter.startsWith("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|"));
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(pictureColour(ArtikelBildPfad(QStringLiteral("1"))), QColor(Qt::red));

    // A file that holds no picture: the error box, the old picture stays.
    ui.ui().fileAnswers = {broken};
    tool(w, "EditAddGrafik");
    // The list was empty after Cancel, so this one message belongs to the broken file.
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(pictureColour(ArtikelBildPfad(QStringLiteral("1"))), QColor(Qt::red));
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);

    // A JPEG replaces it as a bitmap under the same name.
    ui.ui().fileAnswers = {jpeg};
    tool(w, "EditAddGrafik");
    QFile bmp(ArtikelBildPfad(QStringLiteral("1")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // BMP files begin with the letters BM. A JPEG that was merely copied under the new name would
    // fail here, even though QImage could still read it.
    EXPECT_EQ(bmp.read(2), "BM");
    // JPEG is lossy, so pure blue may come back slightly off: 236 still passes with a difference
    // of 19, while 235 fails.
    EXPECT_LT(qAbs(pictureColour(bmp.fileName()).blue() - 255), 20);
    EXPECT_TRUE(w.mainToolBar->toolEnabled(QStringLiteral("EditDeleteGrafik")));

    // Numbers with "/" and "'" keep their pictures inside the data folder.
    for (const char *n : {"7/8", "O'Neil"}) {
        select(w, QStringLiteral("Obst"), QString::fromUtf8(n));
        EXPECT_EQ(w.sspArtBild->text(), "Kein Artikelbild verfügbar");
        EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("EditDeleteGrafik")));
        ui.ui().fileAnswers = {jpeg};
        tool(w, "EditAddGrafik");
        const QFileInfo stored(ArtikelBildPfad(QString::fromUtf8(n)));
        EXPECT_TRUE(stored.exists()) << n;
        // absolutePath() is the folder that holds the file. A raw slash from 7/8 would put the
        // picture one level deeper and the two folders would differ.
        EXPECT_EQ(stored.absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << n;
    }

    // Deleting the picture asks first; afterwards the panel says there is none.
    select(w, QStringLiteral("Obst"), QStringLiteral("1"));
    ui.ui().messages.clear();
    // Again no answer is scripted, and the file is gone afterwards, so the preset button of this
    // question is the one that deletes.
    tool(w, "EditDeleteGrafik");
    EXPECT_EQ(messageTexts(), QStringList{"Möchten Sie die Artikelabbildung wirklich löschen?"});
    EXPECT_FALSE(QFile::exists(ArtikelBildPfad(QStringLiteral("1"))));
    EXPECT_EQ(w.sspArtBild->text(), "Kein Artikelbild verfügbar");
    EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("EditDeleteGrafik")));
}

TEST_F(ArtikelDeleteTest, RendersTheLoadedPictureInItsPanel)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    const QString jpeg = dir.filePath(QStringLiteral("apfel.jpg"));
    writePicture(jpeg, Qt::blue, "JPEG");
    frmArtikel w;
    w.resize(1280, 760);
    w.show();
    // The window has to be on screen with its layout settled, because the position of the picture
    // panel is read from it below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    select(w, QStringLiteral("Obst"), QStringLiteral("1"));
    ui.ui().fileAnswers = {jpeg};
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("EditAddGrafik"));
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(vtr::test::reviewDir() + QStringLiteral("/frmArtikel_Bild.png")));
    const QPoint centre = w.sspArtBild->mapTo(&w, w.sspArtBild->rect().center());
    // The grab is in device pixels while mapTo() works in logical ones. At a ratio of 2 the point
    // (500, 300) is read at (1000, 600).
    const QColor shown = shot.pixelColor(centre * shot.devicePixelRatio());
    // The limits leave room for JPEG loss and scaling but still tell the blue picture from a grey
    // or white panel, whose red would be well above 60.
    EXPECT_GT(shown.blue(), 200);
    EXPECT_LT(shown.red(), 60);
}

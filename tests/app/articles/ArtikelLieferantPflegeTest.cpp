// Suppliers in the article window: new, edit, delete and the press report's start.
#include "ArtikelFixture.h"

#include "app/contacts/frmLieferantDetail.h"
#include "platform/ui/ToolBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace articlestest;
using vtr::ui::Answer;

// Covers the supplier commands of the article window. Dialog handlers are registered before the
// tool is clicked, since the click opens a modal dialog and the handler is what operates it.
class ArtikelLieferantPflegeTest : public ArtikelFixture {
protected:
    void tool(frmArtikel &w, const char *key)
    {
        w.mainToolBar->click(QStringLiteral("popLieferant"), QString::fromLatin1(key));
    }
    // Selects the node whose text is `text`; a supplier of that name wins
    // over a goods group when `supplier` is set.
    void select(frmArtikel &w, const QString &text, bool supplier = false)
    {
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(w.tvwGruppe); *it; ++it)
            if ((*it)->text(0) == text && (!found || supplier))
                found = *it;
        ASSERT_TRUE(found) << text.toStdString();
        // Only the current item is set and the click handler is not called, so these tests also
        // show that the supplier tools work from the tree's current node.
        w.tvwGruppe->setCurrentItem(found);
    }
    QString column(const char *c, const QString &name)
    {
        // A column name cannot be bound as a parameter, so it is put into the text and must come
        // from a literal in the test. The supplier's name is bound.
        return cell(QStringLiteral("SELECT %1 FROM Lieferanten WHERE Name_1 = ?").arg(QString::fromLatin1(c)), {name})
            .toString();
    }
};

TEST_F(ArtikelLieferantPflegeTest, NewSupplierFromEveryNodeKindAndCancel)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addLieferant(QStringLiteral("Grosso"));
    // One goods group, one top node and one supplier, because a new supplier may be started from
    // each kind. The names differ so that column() finds the row written in its own round.
    const struct {
        const char *node;
        bool supplier;
        const char *name;
    } cases[] = {{"Obst", false, "Neu 1"}, {"alle Warengruppen", false, "Neu 2"}, {"Grosso", true, "Neu 3"}};
    frmArtikel w;
    for (const auto &c : cases) {
        select(w, QString::fromUtf8(c.node), c.supplier);
        // Registered anew in each round, because the handler types the name of the current case.
        // Capturing c by reference is fine since the dialog opens and closes within the same
        // round.
        dialogs.on(QStringLiteral("frmLieferantDetail"), [&c](QDialog &dlg) {
            auto &f = static_cast<frmLieferantDetail &>(dlg);
            // The handler does not touch these two presets, yet they are compared with the stored
            // row below, so a preset that is shown but not saved would be noticed.
            EXPECT_EQ(f.cboAnrede->currentText(), "Firma");
            EXPECT_EQ(f.cboLand->currentText(), "Deutschland");
            f.txtKundenNummer->setText(QStringLiteral("K-7"));
            f.txtName_1->setText(QString::fromUtf8(c.name));
            f.txtInternet->setText(QStringLiteral("www.neu.example"));
            f.txtKonto->setText(QStringLiteral("123"));
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        });
        tool(w, "LieferantNew");
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(column("Internet", name), "www.neu.example") << c.node;
        EXPECT_EQ(column("Konto", name), "123");
        EXPECT_EQ(column("Anrede", name), "Firma");
        EXPECT_EQ(column("Land", name), "Deutschland");
        ASSERT_TRUE(nodeByText(w.tvwGruppe, name)); // listed, but the noted node is selected again
        // The tree was rebuilt to list the new supplier, so the old selection has to be found
        // again by what the node stands for and not by its pointer.
        EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), QString::fromUtf8(c.node));
        // Obst and Grosso hang below a top node and must have a parent, while alle Warengruppen is
        // a top node itself and must have none.
        EXPECT_EQ(w.tvwGruppe->currentItem()->parent() != nullptr, QString::fromUtf8(c.node) != "alle Warengruppen");
    }
    // Cancel: no row and the tree is not rebuilt (the same node object stays).
    QTreeWidgetItem *before = w.tvwGruppe->currentItem();
    // Four rows by now, Grosso and the three new ones. The local name hides the fixture's rows()
    // in this test.
    const int rows = cell(QStringLiteral("SELECT COUNT(*) FROM Lieferanten")).toInt();
    dialogs.on(QStringLiteral("frmLieferantDetail"),
               [](QDialog &dlg) { QTest::mouseClick(static_cast<frmLieferantDetail &>(dlg).cmdCancel, Qt::LeftButton); });
    tool(w, "LieferantNew");
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Lieferanten")).toInt(), rows);
    // The pointers are only compared and never followed, because a rebuilt tree would have
    // destroyed the old item.
    EXPECT_EQ(w.tvwGruppe->currentItem(), before);
}

TEST_F(ArtikelLieferantPflegeTest, EditDeleteAndReportCases)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    const int id = addLieferant(QStringLiteral("Grosso"));
    // Name_2 is set to Null on purpose: the dialog has to show it as an empty text.
    db.execute(QStringLiteral("UPDATE Lieferanten SET Internet = 'www.grosso.example', EMail = 'info@grosso.example', Name_2 = Null WHERE "
                              "LieferantID = ?"),
               {id}, vtr::db::ExecuteMode::FailOnError);
    // Together with article 1 this makes five articles, and the next loop links all of them to
    // Grosso with the order numbers B1 to B5.
    for (int i = 2; i <= 5; ++i)
        addArtikel(QString::number(i), QStringLiteral("Obst"), QStringLiteral("A%1").arg(i));
    for (int i = 1; i <= 5; ++i)
        link(QString::number(i), id, QStringLiteral("B%1").arg(i), 1.0);
    frmArtikel w;
    const QString noSupplier = QStringLiteral("Wählen Sie ein Lieferant aus der Liste aus und wiederholen Sie den Vorgang.");

    // Edit and delete on the wrong nodes: the message, no dialog.
    select(w, QStringLiteral("Obst"));
    tool(w, "LieferantEdit");
    select(w, QStringLiteral("alle Lieferanten"));
    tool(w, "LieferantDelete");
    // Edit was tried on a goods group and delete on the top node of the suppliers. Two equal texts
    // and nothing else show that both were refused before any question.
    EXPECT_EQ(messageTexts(), (QStringList{noSupplier, noSupplier}));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmLieferantDetail")), 0);

    // The report on a group node: not found; on the supplier: its record.
    ui.ui().messages.clear();
    select(w, QStringLiteral("Obst"));
    tool(w, "LieferantNewVMP");
    EXPECT_EQ(messageTexts(), QStringList{"Die von Ihnen angeforderten Daten des Lieferanten konnten nicht gefunden "
                                          "werden. Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."});
    select(w, QStringLiteral("Grosso"), true);
    // Emptied first, so that the values compared below can only have been filled in by this click.
    G().VMPLieferantRecord = {};
    ui.ui().messages.clear();
    // The handler does nothing; it is enough that the dialog was run once. What counts is the
    // record handed over in G().
    dialogs.on(QStringLiteral("frmArtikelVMPMeldung"), [](QDialog &) {});
    tool(w, "LieferantNewVMP");
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelVMPMeldung")), 1);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(G().VMPLieferantRecord.LieferantID, id);
    EXPECT_EQ(G().VMPLieferantRecord.Name_1, "Grosso");
    EXPECT_EQ(G().VMPLieferantRecord.KundenNummer, "K1");
    EXPECT_EQ(G().VMPLieferantRecord.EMail, "info@grosso.example");

    // Edit shows the stored values; OK without changes keeps them.
    dialogs.on(QStringLiteral("frmLieferantDetail"), [](QDialog &dlg) {
        auto &f = static_cast<frmLieferantDetail &>(dlg);
        EXPECT_EQ(f.txtInternet->text(), "www.grosso.example");
        // The Null stored above.
        EXPECT_EQ(f.txtName_2->text(), "");
        EXPECT_EQ(f.txtKundenNummer->text(), "K1");
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    select(w, QStringLiteral("Grosso"), true);
    tool(w, "LieferantEdit");
    // Still 1 in total, because the refused attempts at the beginning opened no dialog.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmLieferantDetail")), 1);
    EXPECT_EQ(column("Internet", QStringLiteral("Grosso")), "www.grosso.example");
    EXPECT_EQ(column("KundenNummer", QStringLiteral("Grosso")), "K1");
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "Grosso");
    // The list is back to the five articles of Grosso after the edit, although the test did not
    // select the node again.
    EXPECT_EQ(rows(w.lvwDetail).size(), 5);

    // Delete: the question (default Yes), five links and the row gone, the
    // articles stay, "alle Lieferanten" selected.
    ui.ui().messages.clear();
    // Grosso is still the current node from the edit, and with no scripted answer the preset
    // button 1 confirms the deletion.
    tool(w, "LieferantDelete");
    EXPECT_EQ(messageTexts(),
              QStringList{"Möchten Sie diesen Lieferanten und alle zugehörigen Bestelldaten wirklich löschen?"});
    EXPECT_EQ(ui.ui().messages[0].defaultButton, 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM ArtikelLieferanten")).toInt(), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Lieferanten")).toInt(), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Artikel")).toInt(), 5);
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "alle Lieferanten");
    // All five articles are listed under the top node even though none has a supplier link any
    // more.
    EXPECT_EQ(rows(w.lvwDetail).size(), 5);
}

TEST_F(ArtikelLieferantPflegeTest, AVanishedSupplierIsReportedAndTheTreeRebuilt)
{
    const int id = addLieferant(QStringLiteral("Grosso"));
    frmArtikel w;
    select(w, QStringLiteral("Grosso"), true);
    // Deleted behind the window's back, as another workstation would do it. The tree still shows a
    // node whose ID no longer has a row.
    db.execute(QStringLiteral("DELETE FROM Lieferanten WHERE LieferantID = ?"), {id}, vtr::db::ExecuteMode::FailOnError);
    tool(w, "LieferantEdit");
    EXPECT_EQ(messageTexts(), QStringList{"Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                          "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\n"
                                          "Das System aktualisiert jetzt Ihre Ansicht..."});
    // The stale node is gone without any refresh from the test, so the command itself rebuilt the
    // tree after its message.
    EXPECT_FALSE(nodeByText(w.tvwGruppe, QStringLiteral("Grosso")));
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmLieferantDetail")), 0);
}

// The supplier's deletion is one transaction: a failing second statement
// keeps its order data.
TEST_F(ArtikelLieferantPflegeTest, AFailedDeletionKeepsTheOrderData)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    const int id = addLieferant(QStringLiteral("Grosso"));
    link(QStringLiteral("1"), id, QStringLiteral("B1"), 1.0);
    // The trigger blocks deletes on Lieferanten and leaves ArtikelLieferanten free, so the order
    // data can be deleted before the failure occurs.
    db.execute(QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON Lieferanten BEGIN SELECT RAISE(ABORT, 'x'); END;"),
               vtr::db::ExecuteMode::FailOnError);
    frmArtikel w;
    select(w, QStringLiteral("Grosso"), true);
    ui.ui().answers = {Answer::Yes};
    tool(w, "LieferantDelete");
    EXPECT_EQ(ui.ui().messages.size(), 2u); // the question, then the error box
    // The one link is back, or was never lost, which holds only if both deletes succeed or fail
    // together. Without a common transaction this would be 0 while the supplier still exists.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM ArtikelLieferanten")).toInt(), 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Lieferanten")).toInt(), 1);
}

/*
 * Drives the export wizards for articles, staff and customers as a user would, pressing buttons by
 * object name and checking panes, messages and the written file. The base fixture provides the
 * database, the temporary folder and the scripted dialogs. Next checks the current page before
 * moving on, and Finish runs the export and then puts the outcome into the heading of the last
 * pane. The article wizard has an extra page for choosing groups, so its last pane is number 3,
 * while the other two end at 2.
 */
#include "TransferFixture.h"

#include "app/transfer/ExportWizard.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ExportWizardTest : public TransferFixture {
protected:
    // Finds the button by object name, so renaming a button in a wizard breaks these tests. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void click(QWidget &w, const char *name)
    {
        QPushButton *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr);
        // Clicking a disabled button does nothing in Qt; without this check a refused step would
        // only show up later as a wrong pane.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }

    // Sets just the number and the group; the expected record shows what the export writes for
    // everything else.
    void article(const char *nummer, const char *gruppe)
    {
        G().Datenbank->execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe) VALUES (?, ?)"),
                               {nummer, gruppe});
    }
};

TEST_F(ExportWizardTest, ArticleWizardWalksThePagesAndWritesTheTickedGroups)
{
    // Both articles must exist before the wizard is created, since its group list is already
    // filled when the constructor returns.
    article("A1", "Obst");
    article("B1", "Brot");
    frmArtikelExport wizard;
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Exportassistent"));
    EXPECT_EQ(wizard.wizPane[0]->HeaderDescription(),
              QStringLiteral("Dieser Assistent hilft Ihnen beim Exportieren Ihrer Artikeldaten. Dabei werden Sie "
                             "aufgefordert, Artikelgruppen und Datenbankfelder der Tabelle Artikel auszuwählen.\r\n\r\n"));
    QTreeWidget *list = wizard.lvwArtikelGruppen;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The list is sorted: Brot is first although Obst was inserted first. So item 0 is Brot and
    // item 1 Obst in the steps below.
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Brot"));
    // Groups start out ticked, so the test has to untick them to provoke the message.
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);

    click(wizard, "cmdNext");
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    click(wizard, "cmdNext");
    // With nothing ticked, Next shows the message and the wizard stays on the group page.
    EXPECT_EQ(wizard.mainWizard->PaneNumber(), 1);
    EXPECT_EQ(ui.ui().texts(), QStringList{QStringLiteral("Sie müssen mindestens 1 Artikelgruppe auswählen.")});
    // Only Obst is ticked again, which is why B1 must be missing from the file.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    click(wizard, "cmdNext");
    ASSERT_EQ(wizard.mainWizard->PaneNumber(), 2);

    // Blanks alone do not count as a file name.
    wizard.txtFileName->setText(QStringLiteral("   "));
    click(wizard, "cmdNext");
    EXPECT_EQ(wizard.mainWizard->PaneNumber(), 2);
    // The message about the groups is still recorded, so the newest entry is the one to look at.
    EXPECT_EQ(ui.ui().messages.back().text, QStringLiteral("Sie müssen ein Dateinamen auswählen."));
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Systemmeldung..."));

    const QString out = dir.filePath(QStringLiteral("a.csv"));
    wizard.txtFileName->setText(out);
    // Without the header line the file has to begin directly with the article record.
    wizard.chkKopfZeile->setChecked(false);
    click(wizard, "cmdNext");
    ASSERT_EQ(wizard.mainWizard->PaneNumber(), 3);
    click(wizard, "cmdFinish");
    EXPECT_EQ(wizard.wizPane[3]->HeaderTitle(), QStringLiteral("Vorgang abgeschlossen..."));
    // The wizard is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the bar itself has been hidden.
    EXPECT_FALSE(wizard.mainProgressBar->isVisibleTo(&wizard));
    // Fields without a value come out in two ways: texts, quantity and VKPreis as empty strings,
    // VKPreis2, VKPreis3 and the flags as 0.
    EXPECT_EQ(vtr::test::readFileBytes(out).toStdString(),
              std::string("\"A1\";\"\";\"\";\"Obst\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"0\";\"0\";\"\";\"\";"
                         "\"0\";\"0\";\"0\";\"0\";\"0\";\"0\";\"\"\r\n"));
    QPushButton *cancel = wizard.findChild<QPushButton *>(QStringLiteral("cmdCancel"));
    // After the export the cancel button serves to close the wizard, so it has a new caption and
    // must be enabled.
    EXPECT_EQ(cancel->text(), QStringLiteral("&Schließen"));
    EXPECT_TRUE(cancel->isEnabled());
}

TEST_F(ExportWizardTest, StaffWizardBrowsesInTheDataFolderAndReportsAWriteFailure)
{
    frmPersonalExport wizard;
    EXPECT_EQ(wizard.wizPane[2]->HeaderDescription(),
              QStringLiteral("Der Assistent hat nun alle benötigten Daten.\r\n\r\nKlicken Sie auf Fertigstellen, "
                             "um Ihre Mitarbeiterdaten zu exportieren."));
    click(wizard, "cmdNext");
    ASSERT_EQ(wizard.mainWizard->PaneNumber(), 1);

    wizard.txtFileName->setText(QStringLiteral("alt"));
    // The first search is cancelled, the second returns a path in a folder that does not exist.
    ui.ui().fileAnswers = {std::nullopt, dir.filePath(QStringLiteral("fehlt/p.csv"))};
    click(wizard, "cmdSearch");
    // Cancelling the dialog keeps the name that was entered before.
    EXPECT_EQ(wizard.txtFileName->text(), QStringLiteral("alt"));
    click(wizard, "cmdSearch");
    ASSERT_EQ(ui.ui().files.size(), 2u);
    const vtr::ui::FileRequest &request = ui.ui().files.front();
    EXPECT_EQ(request.mode, vtr::ui::FileDialogMode::Save);
    EXPECT_EQ(request.title, QStringLiteral("Exportiern"));
    EXPECT_EQ(request.filter, QStringLiteral("CSV Datei    (*.csv)|*.csv"));
    EXPECT_EQ(request.fileName, QStringLiteral("unbenannt.csv"));
    // The save dialog starts in the data folder, whatever the name field holds.
    EXPECT_EQ(request.initDir, G().DBPfad);
    EXPECT_EQ(wizard.txtFileName->text(), dir.filePath(QStringLiteral("fehlt/p.csv")));

    // Next accepts the path although its folder is missing; the problem only surfaces when Finish
    // tries to write.
    click(wizard, "cmdNext");
    click(wizard, "cmdFinish");
    EXPECT_EQ(wizard.wizPane[2]->HeaderTitle(), QStringLiteral("Fehler..."));
    // The failure is described in the pane with its code. Only the beginning is compared, because
    // the rest of the error text is not fixed here.
    EXPECT_TRUE(wizard.wizPane[2]->HeaderDescription().startsWith(
        QStringLiteral("Beim Exportieren Ihrer Daten ist ein Fehler aufgetreten. \r\n\r\nFehlercode:\r\n75 - ")));
    // No message box may appear in addition to the text in the pane.
    EXPECT_TRUE(ui.ui().messages.empty());
    // The user must still be able to leave the wizard after a failure.
    EXPECT_TRUE(wizard.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled());
}

TEST_F(ExportWizardTest, CustomerWizardWritesTheCustomers)
{
    // Only number and name are stored, so the record below shows how the remaining customer fields
    // are written when nothing was entered.
    G().Datenbank->execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1) VALUES (?, ?)"),
                           {"K1", "Albers"});
    frmKundenExport wizard;
    EXPECT_EQ(wizard.wizPane[0]->HeaderDescription(),
              QStringLiteral("Dieser Assistent hilft Ihnen beim Exportieren Ihrer Kundendaten. Dabei werden Sie "
                             "aufgefordert, einen Dateinamen als Ziel auszuwählen.\r\n\r\n"));
    click(wizard, "cmdNext");
    const QString out = dir.filePath(QStringLiteral("k.csv"));
    wizard.txtFileName->setText(out);
    click(wizard, "cmdNext");
    click(wizard, "cmdFinish");
    // Checked before the file is read, so a failed export is reported through the heading as well
    // as through the content.
    EXPECT_EQ(wizard.wizPane[2]->HeaderTitle(), QStringLiteral("Vorgang abgeschlossen..."));
    const QByteArray text = vtr::test::readFileBytes(out);
    // The header check box is not touched here, so the header line is written by default.
    EXPECT_TRUE(text.startsWith("\"KundenNummer\";")) << text.constData();
    // No price group stored: the first, as the customer dialog shows it.
    EXPECT_TRUE(text.endsWith("\r\n\"K1\";\"\";\"Albers\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"1\";\"0\";"
                              "\"\";\"Deutschland\";\"\"\r\n"))
        << text.constData();
}

} // namespace

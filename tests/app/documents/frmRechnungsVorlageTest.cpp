/*
 * Exercises the dialog that chooses the closing text of an invoice from .rvl template files, and
 * the way that choice reaches the printer. The result travels through G().RechnungsVorlageRecord:
 * Auswahl is 0 when nothing was chosen, 1 for the layout's own text and 2 for the template text
 * held in Text. The first tests use the dialog directly and compare the files byte by byte. Two
 * later ones reach it through the hook set by RegisterSchlussTextDialog, which is global and is
 * therefore removed again at their end.
 */
#include "app/documents/frmRechnungsVorlage.h"

#include "app/documents/RechnungsVorlagen.h"
#include "app/layouts/FormularDruck.h"
#include "app/layouts/Vorlagen.h"
#include "app/till/window/frmKasse.h"
#include "platform/print/PrintSink.h"
#include "platform/text/Codec.h"
#include "tests/app/till/TillFixture.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class RechnungsVorlageTest : public TillFixture {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed write ends this helper but not the
    // calling test. The name is appended directly, so folder has to end in a separator.
    void write(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(vtr::test::writeFileBytes(folder + name, bytes));
    }
    // Gives the raw bytes, so comparisons also cover the encoding and the line ends.
    QByteArray read(const QString &name) { return vtr::test::readFileBytes(folder + name); }
    QStringList listed(frmRechnungsVorlage &f)
    {
        QStringList out;
        for (int i = 0; i < f.mainFile->count(); ++i)
            out << f.mainFile->item(i)->text();
        return out;
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(RechnungsVorlageTest, WithoutTemplatesOnlyTheLayoutsTextOrANewOne)
{
    // Stands for the choice of an earlier print. The constructor must clear it, or closing the
    // dialog would leave the old text in force.
    G().RechnungsVorlageRecord = {2, QStringLiteral("alt")};
    frmRechnungsVorlage f;
    EXPECT_EQ(G().RechnungsVorlageRecord.Auswahl, 0);
    EXPECT_TRUE(G().RechnungsVorlageRecord.Text.isEmpty());
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_FALSE(f.txtVorschau->isEnabled());
    // Without any template OK is locked, but the layout's own text can still be chosen, and that
    // accepts the dialog.
    click(f.cmdDefault);
    EXPECT_EQ(G().RechnungsVorlageRecord.Auswahl, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(RechnungsVorlageTest, NewTemplatesAndRefusedNames)
{
    frmRechnungsVorlage f;
    // The scripted answer is used up by the next input box, which cmdNew opens.
    ui.ui().inputAnswers = {QStringLiteral("Muster")};
    click(f.cmdNew);
    EXPECT_EQ(ui.ui().inputs.at(0).title, QStringLiteral("Vorlage erstellen..."));
    // The extension is added to the typed name. The new file starts with a default sentence whose
    // [SUMME] and DateAdd[10] marks are stored unreplaced.
    EXPECT_EQ(read(QStringLiteral("Muster.rvl")),
              vtr::text::encode(QStringLiteral("Bitte überweisen Sie den Betrag in Höhe von [SUMME] bis zum "
                                               "DateAdd[10] auf das nachfolgende Konto:\r\n")));
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("Muster.rvl")});
    // The new file is also selected, which unlocks OK and fills the preview.
    EXPECT_TRUE(f.cmdOK->isEnabled());
    EXPECT_TRUE(f.txtVorschau->toPlainText().startsWith(QStringLiteral("Bitte überweisen")));

    // The same name in any letter case exists already.
    for (const char *name : {"Muster", "muster"}) {
        ui.ui().messages.clear();
        ui.ui().inputAnswers = {QString::fromLatin1(name)};
        click(f.cmdNew);
        ASSERT_EQ(ui.ui().messages.size(), 1u) << name;
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Aktion nicht möglich..."));
        EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Critical);
        // The message quotes the name as typed, so the second round says "muster" although the
        // file is Muster.rvl.
        EXPECT_EQ(ui.ui().messages[0].text,
                  QStringLiteral("Es konnte keine Datei mit dem Namen %1'.rvl' erstellt werden, da diese bereits "
                                 "vorhanden ist. Benennen Sie diese um und wiederholen Sie den Vorgang.")
                      .arg(QString::fromLatin1(name)));
    }
    // Names that would leave the folder or that Windows refuses.
    for (const char *name : {"../x", "a/b", "a\\b", "a:b", "a?"}) {
        ui.ui().messages.clear();
        ui.ui().inputAnswers = {QString::fromLatin1(name)};
        click(f.cmdNew);
        ASSERT_EQ(ui.ui().messages.size(), 1u) << name;
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler...")) << name;
    }
    // Checks the parent folder as well as the template folder, since "../x" would have landed
    // there.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("../x.rvl")));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.rvl")}), QStringList{QStringLiteral("Muster.rvl")});
    // An empty or cancelled name does nothing.
    ui.ui().messages.clear();
    // Blanks count as an empty name, and nullopt is a cancelled input box. The two clicks take
    // these answers in turn.
    ui.ui().inputAnswers = {QStringLiteral("   "), std::nullopt};
    click(f.cmdNew);
    click(f.cmdNew);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(RechnungsVorlageTest, ChoosingEditingAndSaving)
{
    const QByteArray zahlbar = vtr::text::encode(QStringLiteral("  Zahlbar in [SUMME]\r\nDanke!\r\n\r\n"));
    // The upper-case extension must be listed as well, while c.txt must not.
    write(QStringLiteral("b.RVL"), zahlbar);
    write(QStringLiteral("A.rvl"), "Erste\r\n");
    write(QStringLiteral("c.txt"), "kein");
    frmRechnungsVorlage f;
    EXPECT_EQ(listed(f), (QStringList{QStringLiteral("A.rvl"), QStringLiteral("b.RVL")}));
    // The first entry is selected on opening, so its text shows without a click.
    EXPECT_EQ(f.txtVorschau->toPlainText(), QStringLiteral("Erste"));

    // A read-and-save cycle leaves the file as it was.
    f.mainFile->setCurrentRow(1);
    // Loading drops the two leading blanks and the last line end, and the editor holds the other
    // breaks as \n. The file ended in two line ends, so one remains in the preview.
    EXPECT_EQ(f.txtVorschau->toPlainText(), QStringLiteral("Zahlbar in [SUMME]\nDanke!\n"));
    click(f.cmdSave);
    // Saving turns \n back into \r\n and adds one final line end, which restores the closing blank
    // line. The leading blanks dropped on loading do not come back.
    EXPECT_EQ(read(QStringLiteral("b.RVL")), vtr::text::encode(QStringLiteral("Zahlbar in [SUMME]\r\nDanke!\r\n\r\n")));

    // An edit taken with OK is for this print only.
    f.txtVorschau->setPlainText(QStringLiteral(" Sofort zahlbar. "));
    click(f.cmdOK);
    EXPECT_EQ(G().RechnungsVorlageRecord.Auswahl, 2);
    // The edited text is trimmed at both ends before it is handed over.
    EXPECT_EQ(G().RechnungsVorlageRecord.Text, QStringLiteral("Sofort zahlbar."));
    EXPECT_EQ(read(QStringLiteral("b.RVL")), vtr::text::encode(QStringLiteral("Zahlbar in [SUMME]\r\nDanke!\r\n\r\n")));
}

TEST_F(RechnungsVorlageTest, AVanishedTemplateRefreshesTheList)
{
    write(QStringLiteral("A.rvl"), "Erste\r\n");
    write(QStringLiteral("B.rvl"), "Zweite\r\n");
    frmRechnungsVorlage f;
    // The file goes after the dialog has listed it, so selecting row 1 hits an entry without a
    // file. The list is then read again and the selection falls back to the remaining template.
    QFile::remove(folder + QStringLiteral("B.rvl"));
    f.mainFile->setCurrentRow(1);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Diese Datei konnte nicht gefunden werden. Wahrscheinlich wurde diese durch ein anderen "
                             "Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."));
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("A.rvl")});
    EXPECT_EQ(f.txtVorschau->toPlainText(), QStringLiteral("Erste"));
}

TEST_F(RechnungsVorlageTest, TheA4PrinterAsksThroughItAndCancelMeansNoPrint)
{
    write(QStringLiteral("A.rvl"), "Erste\r\n");
    RegisterSchlussTextDialog();
    // Fetched after the registration, as the settings take the dialog function from the global
    // state.
    const FormularDruckSettings s = FormularDruckSettings::fromGlobalData();
    ASSERT_TRUE(s.SchlussTextDialog);
    vtr::ui::ModalScriptGuard modal;
    // The handler runs when a dialog of this name opens modally. Without one, the call would wait
    // for a user.
    modal.on(QStringLiteral("frmRechnungsVorlage"), [](QDialog &d) { d.close(); });
    EXPECT_EQ(s.SchlussTextDialog(nullptr).Auswahl, 0);
    // Replaces the handler above for the same dialog name. OK without a selection takes the first
    // template.
    modal.on(QStringLiteral("frmRechnungsVorlage"), [](QDialog &d) {
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    const RechnungsVorlageRecordType r = s.SchlussTextDialog(nullptr);
    EXPECT_EQ(r.Auswahl, 2);
    EXPECT_EQ(r.Text, QStringLiteral("Erste"));
    setSchlussTextDialog(nullptr);
}

TEST_F(RechnungsVorlageTest, AnInvoicePrintedFromTheTillAsksAndCancelPrintsNothing)
{
    InstallVorlagen(folder);
    write(QStringLiteral("A.rvl"), "Zahlbar sofort.\r\n");
    GlobalData &g = G();
    g.FormularDrucker = QStringLiteral("Formulardrucker");
    g.Kopies = 1;
    g.AskSchlussText = true;
    RegisterSchlussTextDialog();
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    // setPrintSink takes over ownership, so a plain pointer is kept for reading the jobs. It is
    // valid as long as this sink stays installed.
    vtr::print::RecordingSink *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    db().execute(QStringLiteral("INSERT INTO Rechnung (Maschine, PersonalNummer, KundenNummer, Kunde, ZahlArt, "
                                "Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck, Abschluss) "
                                "VALUES ('KASSE1', 1, 0, 'x', 'RECHNUNG_OFFEN', 5, 5, 0, False)"));
    const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, Buchungs_Menge, "
                                "Menge, Einheit, VKPreis_Brutto, VKPreis_Netto, SteuerSatz) "
                                "VALUES (?, '1', 'Ware', 1, 1, 'Stk', 5, 4.2, 19)"),
                 {id});
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    vtr::ui::ModalScriptGuard modal;
    modal.on(QStringLiteral("frmRechnungsVorlage"), [](QDialog &d) {
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    kasse.Print_Formular(id, QStringLiteral("Rechnung.pld"), 0);
    // The count shows that the dialog really opened, so the empty job list is due to the cancel
    // and not to a print that never started.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmRechnungsVorlage")), 1);
    EXPECT_TRUE(recorder->jobs.empty());

    modal.on(QStringLiteral("frmRechnungsVorlage"), [](QDialog &d) {
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    kasse.Print_Formular(id, QStringLiteral("Rechnung.pld"), 0);
    // The cancelled attempt left no job, so the single one here belongs to the second call.
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_TRUE(recorder->jobs[0].document.texts().contains(QStringLiteral("Zahlbar sofort.")));
    // The sink and the hook are global, and later tests must not inherit them. After this line
    // recorder may no longer be used.
    vtr::print::setPrintSink(nullptr);
    setSchlussTextDialog(nullptr);
}

TEST_F(RechnungsVorlageTest, Review)
{
    write(QStringLiteral("Zahlungsziel.rvl"), vtr::text::encode(NeueVorlageText() + QStringLiteral("\r\n")));
    write(QStringLiteral("Barzahlung.rvl"), "Betrag dankend erhalten.\r\n");
    frmRechnungsVorlage f;
    // The dialog is never shown, so its layout size has to be applied before the picture is taken.
    f.adjustSize();
    const QImage picture = f.grab().toImage();
    ASSERT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/documents_rechnungsvorlage.png")));
    // Written second but listed first: the order follows the names and not the creation of the
    // files.
    EXPECT_EQ(listed(f).first(), QStringLiteral("Barzahlung.rvl"));
}

} // namespace

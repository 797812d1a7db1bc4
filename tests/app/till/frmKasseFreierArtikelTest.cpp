/*
 * Runs the dialog for a free article modally and checks what it shows and what it writes back. The
 * global FreierArtikelRecord is both input and output: a test fills it with a preset, the dialog
 * shows it, and after closing it holds the entries and the OK flag. The fixture's open() hands the
 * live dialog to a callback, notes whether the callback closed it, and closes it otherwise. The
 * record therefore has to be set before open() and read after it.
 */
#include "TillFixture.h"

#include "app/till/dialogs/frmKasseFreierArtikel.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

class FreeArticleDialog : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        G().VollerSteuerSatz = 19;
        G().HalberSteuerSatz = 7;
        // The values are, in order, the OK flag, the name, the article group and the tax rate. The
        // preset group is not among the rows in the table, so it also shows that the field can
        // hold a text missing from its list.
        G().FreierArtikelRecord = {0, QStringLiteral("Diverser Artikel"), QStringLiteral("Diverses"), 19};
    }

    // Opens the dialog; returns whether it was still open after `drive`.
    bool open(const std::function<void(frmKasseFreierArtikel &)> &drive)
    {
        bool stillOpen = false;
        vtr::ui::setModalHandler(QStringLiteral("frmKasseFreierArtikel"), [&](QDialog &d) {
            auto &f = static_cast<frmKasseFreierArtikel &>(d);
            drive(f);
            // Visibility is read before reject(), which hides the dialog and would make the answer
            // false every time.
            stillOpen = f.isVisible();
            if (stillOpen)
                f.reject();
        });
        frmKasseFreierArtikel dialog;
        // runModal comes back once the dialog is closed, either by the callback or by the reject()
        // in the handler. `stillOpen` has its final value by then.
        vtr::ui::runModal(dialog);
        return stillOpen;
    }
};

TEST_F(FreeArticleDialog, PresetConfirmedWithEnterAndTheListsItOffers)
{
    // The five rows hold one duplicate and one empty group. The list must offer "12", "Blumen" and
    // "Garten": sorted, each once and without the empty one.
    for (const char *g : {"12", "Garten", "", "Blumen", "Garten"})
        db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, WarenGruppe) VALUES (1, ?)"),
                     {QString::fromLatin1(g)});
    EXPECT_FALSE(open([](frmKasseFreierArtikel &f) {
        EXPECT_EQ(f.windowTitle(), "Eingabeaufforderung...");
        EXPECT_EQ(f.wizPane->HeaderTitle(), "Diverser Artikel...");
        EXPECT_EQ(f.txtName->maxLength(), 30);
        EXPECT_EQ(f.txtName->text(), "Diverser Artikel");
        EXPECT_EQ(f.cboWarenGruppe->currentText(), "Diverses");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "19,0");
        QStringList groups, rates;
        for (int i = 0; i < f.cboWarenGruppe->count(); ++i)
            groups << f.cboWarenGruppe->itemText(i);
        for (int i = 0; i < f.cboSteuerSatz->count(); ++i)
            rates << f.cboSteuerSatz->itemText(i);
        EXPECT_EQ(groups, (QStringList{"12", "Blumen", "Garten"}));
        EXPECT_EQ(rates, (QStringList{"19,0", "7,0"}));
        f.grab().save(vtr::test::reviewDir() + "/till_freier_artikel.png");
        // Name and rate select their whole text when they get the focus.
        for (QWidget *w : {static_cast<QWidget *>(f.cboSteuerSatz), static_cast<QWidget *>(f.txtName)}) {
            // Qt's line edit selects its text by itself on Tab focus but not on mouse focus. With
            // the mouse reason the selection has to come from the dialog.
            w->setFocus(Qt::MouseFocusReason);
            // The selection may be made by a queued call, so pending events are handled before it
            // is checked.
            QCoreApplication::processEvents();
            QLineEdit *e = qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w)
                                                        : static_cast<QComboBox *>(w)->lineEdit();
            EXPECT_EQ(e->selectedText(), e->text()) << w->objectName().toStdString();
        }
        // Return in the name field confirms the dialog. That is why open() must report false
        // although no button was clicked.
        QTest::keyClick(f.txtName, Qt::Key_Return);
    }));
    const FreierArtikelRecordType &r = G().FreierArtikelRecord;
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.Name, "Diverser Artikel");
    EXPECT_EQ(r.WarenGruppe, "Diverses");
    EXPECT_DOUBLE_EQ(r.SteuerSatz, 19);
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}

TEST_F(FreeArticleDialog, EntriesChecksAndCancel)
{
    // One entry attempt with the texts typed into the three fields, the expected outcome, and what
    // the record holds afterwards, whether or not the attempt was accepted.
    struct Case {
        const char *name, *gruppe, *satz;
        qint32 ok;
        const char *message; // "" none
        const char *focus;   // the field with the focus afterwards
        const char *storedName, *storedGruppe;
        double storedSatz;
    };
    // Accepted texts are trimmed: "  Blumen " is stored as "Blumen" and "7,0" as 7. The name is
    // checked and written first, so a bad rate leaves the new name beside the old group and rate,
    // while a blank name leaves the whole preset as it was.
    const Case cases[] = {
        {"  Blumen ", " Garten ", "7,0", 1, "", "", "Blumen", "Garten", 7},
        {"Blumen", "", "19", 1, "", "", "Blumen", "", 19}, // an empty group, a rate not listed
        {"   ", "Garten", "7", 0, "Sie müssen ein Namen für diesen Artikel eingeben.", "txtName",
         "Diverser Artikel", "Diverses", 19},
        {"Blumen", "Garten", "x", 0, "Sie müssen ein gültigen Steuersatz eingeben.", "cboSteuerSatz", "Blumen",
         "Diverses", 19}, // the name is already written
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case can leave part of its entries in the record, so each case starts from the
        // same preset.
        G().FreierArtikelRecord = {0, QStringLiteral("Diverser Artikel"), QStringLiteral("Diverses"), 19};
        ui.ui().messages.clear();
        QString focus;
        const bool stillOpen = open([&](frmKasseFreierArtikel &f) {
            f.txtName->setText(QString::fromUtf8(c.name));
            f.cboWarenGruppe->setEditText(QString::fromUtf8(c.gruppe));
            f.cboSteuerSatz->setEditText(QString::fromUtf8(c.satz));
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            // The focus is read while the dialog is still open. With an editable list it can sit
            // in the inner line edit, so the name is taken from the parent when that is a combo
            // box.
            if (QWidget *w = QApplication::focusWidget())
                focus = qobject_cast<QComboBox *>(w->parentWidget()) ? w->parentWidget()->objectName()
                                                                      : w->objectName();
        });
        const FreierArtikelRecordType &r = G().FreierArtikelRecord;
        EXPECT_EQ(r.OK, c.ok);
        EXPECT_EQ(stillOpen, c.ok == 0);
        EXPECT_EQ(r.Name, QString::fromUtf8(c.storedName));
        EXPECT_EQ(r.WarenGruppe, QString::fromUtf8(c.storedGruppe));
        EXPECT_DOUBLE_EQ(r.SteuerSatz, c.storedSatz);
        const QString m = QString::fromUtf8(c.message);
        // The whole list of messages is compared, so a second message after the first failed check
        // would be noticed.
        EXPECT_EQ(ui.ui().texts(), m.isEmpty() ? QStringList{} : QStringList{m});
        if (!m.isEmpty()) {
            EXPECT_EQ(ui.ui().messages.front().title, "Systemmeldung...");
            EXPECT_EQ(focus, QString::fromLatin1(c.focus));
        }
    }

    // Enter in a list field presses the OK button too.
    EXPECT_FALSE(open([](frmKasseFreierArtikel &f) {
        f.cboSteuerSatz->setFocus();
        f.cboSteuerSatz->setEditText(QStringLiteral("7"));
        QTest::keyClick(f.cboSteuerSatz, Qt::Key_Return);
    }));
    EXPECT_EQ(G().FreierArtikelRecord.OK, 1);
    EXPECT_DOUBLE_EQ(G().FreierArtikelRecord.SteuerSatz, 7);

    // Escape cancels.
    EXPECT_FALSE(open([](frmKasseFreierArtikel &f) { QTest::keyClick(f.txtName, Qt::Key_Escape); }));
    // The run before left OK at 1 and nothing resets it in between, so the zero must have been
    // written by the cancelled dialog.
    EXPECT_EQ(G().FreierArtikelRecord.OK, 0);
}

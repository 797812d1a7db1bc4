/*
 * Runs the voucher dialog modally and checks its preset, its checks and its filters for typed
 * characters. The global GutscheinRecord carries the values in and out: preset() fills it, the
 * dialog shows it, and the tests read it once the dialog has closed. open() passes the live dialog
 * to a callback and reports whether it was still open afterwards, which is how a refused entry is
 * told from an accepted one. A refused entry can leave earlier fields written, so the record has
 * to be preset again before the next attempt.
 */
#include "TillFixture.h"

#include "app/till/dialogs/frmKasseGutschein.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

class VoucherDataDialog : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        G().VollerSteuerSatz = 19;
        G().HalberSteuerSatz = 7;
        preset();
    }

    // The order is OK flag, group, name, tax rate and amount, so the group comes before the name
    // here. The default Currency is a zero amount, shown as "0,00".
    static void preset() { G().GutscheinRecord = {0, QStringLiteral("Gutschein"), QString(), 19, vtr::Currency()}; }

    // Opens the dialog; returns whether it was still open after `drive`.
    bool open(const std::function<void(frmKasseGutschein &)> &drive)
    {
        bool stillOpen = false;
        vtr::ui::setModalHandler(QStringLiteral("frmKasseGutschein"), [&](QDialog &d) {
            auto &f = static_cast<frmKasseGutschein &>(d);
            drive(f);
            // This has to be read before reject(), which hides the dialog.
            stillOpen = f.isVisible();
            if (stillOpen)
                f.reject();
        });
        frmKasseGutschein dialog;
        vtr::ui::runModal(dialog);
        return stillOpen;
    }
};

TEST_F(VoucherDataDialog, ShowsThePresetAndTheArticleGroups)
{
    addArtikel(QStringLiteral("A"), QStringLiteral("A"), 1); // group "Allgemein"
    // Article A gets a group of one blank, which the list must leave out. B keeps "Allgemein" and
    // C gets "Bücher", so two entries remain.
    db().execute(QStringLiteral("UPDATE Artikel SET WarenGruppe = ' ' WHERE Nummer = 'A'"));
    addArtikel(QStringLiteral("B"), QStringLiteral("B"), 1);
    addArtikel(QStringLiteral("C"), QStringLiteral("C"), 1);
    db().execute(QStringLiteral("UPDATE Artikel SET WarenGruppe = 'Bücher' WHERE Nummer = 'C'"));
    EXPECT_FALSE(open([](frmKasseGutschein &f) {
        EXPECT_EQ(f.windowTitle(), "Gutschein");
        EXPECT_EQ(f.wizPane->HeaderTitle(), "Gutschein erstellen...");
        EXPECT_EQ(f.cmdOK->text(), "&Gutschein erstellen");
        // The preset group is shown although no article belongs to it, so the field takes texts
        // that are not in its list.
        EXPECT_EQ(f.cboWarenGruppe->currentText(), "Gutschein");
        EXPECT_EQ(f.txtName->text(), "");
        EXPECT_EQ(f.txtBetrag->text(), "0,00");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "19,0");
        EXPECT_EQ(f.lblWaehrung->text(), "€");
        QStringList groups;
        for (int i = 0; i < f.cboWarenGruppe->count(); ++i)
            groups << f.cboWarenGruppe->itemText(i);
        EXPECT_EQ(groups, (QStringList{"Allgemein", "Bücher"}));
        // Enter presses no button.
        f.txtName->setText(QStringLiteral("Geburtstag"));
        f.txtBetrag->setText(QStringLiteral("25"));
        // Name and amount are filled in first, so an OK pressed by Return would have passed the
        // checks and closed the dialog. Staying open shows that Return pressed nothing.
        QTest::keyClick(f.txtBetrag, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        f.grab().save(vtr::test::reviewDir() + "/till_gutschein_daten.png");
        // Escape closes the dialog from inside the callback, so open() reports false, and OK stays
        // 0.
        QTest::keyClick(f.txtName, Qt::Key_Escape);
    }));
    EXPECT_EQ(G().GutscheinRecord.OK, 0);
    EXPECT_TRUE(ui.ui().texts().isEmpty());
}

TEST_F(VoucherDataDialog, ChecksInOrderAndStoresTheValues)
{
    struct Case {
        const char *gruppe, *name, *betrag, *satz;
        qint32 ok;
        const char *message;
        const char *storedGruppe, *storedName;
        double storedBetrag, storedSatz;
    };
    // The checks go group, name, amount, rate, and the record is filled in stages. A blank name
    // leaves even the new group "G" unwritten, a bad amount comes after group and name are stored,
    // and a bad rate comes after the amount 10 is stored too. The name is trimmed, but the group
    // keeps its trailing blank: "Gutschein " is stored as typed.
    const Case cases[] = {
        {"Gutschein ", " Geburtstag ", "25", "19", 1, "", "Gutschein ", "Geburtstag", 25, 19},
        {"  ", "X", "25", "19", 0, "Sie müssen eine Warengruppe für diesen Gutschein eingeben.", "Gutschein", "", 0,
         19},
        {"G", " ", "25", "19", 0, "Sie müssen eine Bezeichnung für diesen Gutschein eingeben.", "Gutschein", "", 0,
         19},
        {"G", "X", "", "19", 0, "Sie müssen ein gültigen Betrag für diesen Gutschein eingeben.", "G", "X", 0, 19},
        {"G", "X", "0,00", "19", 0, "Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben.", "G", "X", 0, 19},
        {"G", "X", "-5", "19", 0, "Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben.", "G", "X", 0, 19},
        {"G", "X", "10", "", 0, "Sie müssen ein gültigen Steuersatz für diesen Gutschein eingeben.", "G", "X", 10,
         19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Some refused cases leave "G" and "X" in the record, which would hide whether the next
        // case wrote them itself.
        preset();
        ui.ui().messages.clear();
        const bool stillOpen = open([&](frmKasseGutschein &f) {
            f.cboWarenGruppe->setEditText(QString::fromUtf8(c.gruppe));
            f.txtName->setText(QString::fromUtf8(c.name));
            f.txtBetrag->setText(QString::fromUtf8(c.betrag));
            f.cboSteuerSatz->setEditText(QString::fromUtf8(c.satz));
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        });
        const GutscheinRecordType &r = G().GutscheinRecord;
        EXPECT_EQ(r.OK, c.ok);
        // An accepted entry closes the dialog, a refused one leaves it open for correction.
        EXPECT_EQ(stillOpen, c.ok == 0);
        EXPECT_EQ(r.WarenGruppe, QString::fromUtf8(c.storedGruppe));
        EXPECT_EQ(r.Name, QString::fromUtf8(c.storedName));
        EXPECT_EQ(r.Betrag, vtr::Currency::fromDouble(c.storedBetrag));
        EXPECT_DOUBLE_EQ(r.SteuerSatz, c.storedSatz);
        const QString m = QString::fromUtf8(c.message);
        EXPECT_EQ(ui.ui().texts(), m.isEmpty() ? QStringList{} : QStringList{m});
    }
}

TEST_F(VoucherDataDialog, AmountAndRateFieldsTakeOnlyNumbers)
{
    EXPECT_FALSE(open([](frmKasseGutschein &f) {
        // Group, amount and rate select their whole text when they get the focus.
        for (QWidget *w : {static_cast<QWidget *>(f.cboWarenGruppe), static_cast<QWidget *>(f.txtBetrag),
                           static_cast<QWidget *>(f.cboSteuerSatz)}) {
            // Mouse focus does not make Qt's line edit select its text by itself, so the selection
            // checked below is the dialog's own doing.
            w->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            QLineEdit *e = qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w)
                                                        : static_cast<QComboBox *>(w)->lineEdit();
            EXPECT_EQ(e->selectedText(), e->text()) << w->objectName().toStdString();
            // With an empty field the comparison above would hold without any selection, so the
            // text must not be empty.
            EXPECT_FALSE(e->text().isEmpty());
        }
        f.txtBetrag->clear();
        // Letters are dropped and the point becomes a comma: "-1a2.5x" ends as "-12,5". The minus
        // is kept here, and it is the check on OK that refuses negative amounts.
        QTest::keyClicks(f.txtBetrag, "-1a2.5x");
        EXPECT_EQ(f.txtBetrag->text(), "-12,5");
        f.cboSteuerSatz->setEditText(QString());
        // The rate field drops the minus as well, so "-1a6.5" ends as "16,5".
        QTest::keyClicks(f.cboSteuerSatz->lineEdit(), "-1a6.5");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "16,5");
        // The same keys at the list itself, the focus widget of the keyboard.
        f.cboSteuerSatz->setEditText(QString());
        f.cboSteuerSatz->setFocus();
        // Keys sent to the combo box take another way than keys sent to its line edit, so the
        // filter has to work on both.
        QTest::keyClicks(f.cboSteuerSatz, "-1a6.5");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "16,5");
        // Setting a text longer than the field's limit cuts it, so 100 of the 120 characters
        // remain, and the stored name below has the same length.
        f.txtName->setText(QString(120, QLatin1Char('n'))); // the field holds 100
        EXPECT_EQ(f.txtName->text().size(), 100);
        // This replaces the negative amount typed above, which would have stopped OK before the
        // rate was stored.
        f.txtBetrag->setText(QStringLiteral("25"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    }));
    EXPECT_EQ(G().GutscheinRecord.OK, 1);
    EXPECT_EQ(G().GutscheinRecord.Name.size(), 100);
    EXPECT_DOUBLE_EQ(G().GutscheinRecord.SteuerSatz, 16.5);
}

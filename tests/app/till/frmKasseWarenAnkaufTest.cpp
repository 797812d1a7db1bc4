// The till opens the goods purchase window from its tool, owned by the till,
// and the receipt prints through the till's print pair.
#include "app/articles/frmWarenAnkauf.h"
#include "app/layouts/Vorlagen.h"
#include "app/till/window/frmKasse.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "platform/ui/ToolBar.h"
#include "platform/print/PrintSink.h"
#include "tests/app/till/TillFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Keeps one loaded till for the test. The till is created after the base fixture is set up and
// destroyed before that is torn down, so it never outlives the data it works on.
class frmKasseWarenAnkaufTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        kasse = std::make_unique<frmKasse>();
        // A fatal failure in SetUp keeps the test body from running with a till that did not load.
        ASSERT_TRUE(kasse->Form_Load());
    }
    void TearDown() override
    {
        kasse.reset();
        // The sink is set for the whole process; without this the recorder would stay in place for
        // later tests.
        vtr::print::setPrintSink(nullptr);
        TillFixture::TearDown();
    }
    // Calls the toolbar's handler directly with the menu and entry keys, so no toolbar button has
    // to be found or clicked.
    void tool() { kasse->mainToolBar_ToolClick({QStringLiteral("popFunction"), QStringLiteral("FileWarenankauf"), {}}); }
    std::unique_ptr<frmKasse> kasse;
};

TEST_F(frmKasseWarenAnkaufTest, ToolOpensTheWindowOnlyWithItsSwitchAndPrintsThroughTheTill)
{
    vtr::ui::ModalScriptGuard modal;
    int opened = 0;
    // The script has to be registered before tool() runs, because the window is modal and is
    // filled and closed from inside that call.
    modal.on(QStringLiteral("frmWarenAnkauf"), [&](QDialog &d) {
        ++opened;
        auto &w = static_cast<frmWarenAnkauf &>(d);
        EXPECT_EQ(w.parentWidget(), kasse.get());
        EXPECT_TRUE(w.isModal());
        w.cboAnrede->setEditText(QStringLiteral("Herr"));
        w.txtName_1->setText(QStringLiteral("Meier"));
        w.txtStrasse->setText(QStringLiteral("Weg 1"));
        w.txtPLZ->setText(QStringLiteral("12345"));
        w.txtOrt->setText(QStringLiteral("Ort"));
        w.txtArtikelNummer->setText(QStringLiteral("WA-1"));
        w.txtArtikelName->setText(QStringLiteral("Uhr"));
        w.cboWarenGruppe->setEditText(QStringLiteral("Uhren"));
        w.cboEinheit->setEditText(QStringLiteral("Stück"));
        w.txtMenge->setText(QStringLiteral("1"));
        w.txtAnzahl->setText(QStringLiteral("1"));
        w.cboSteuerSatz->setEditText(QStringLiteral("19"));
        w.txtEKPreis->setText(QStringLiteral("5"));
        w.txtVKPreis->setText(QStringLiteral("9"));
        QTest::mouseClick(w.cmdOKNew, Qt::LeftButton);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton); // the question answers Yes
    });
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    // Ownership moves to setPrintSink below, so the plain pointer is taken first. It stays valid
    // until TearDown replaces the sink.
    auto *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    InstallVorlagen(G().DBPfad);
    G().FormularDrucker = QStringLiteral("Formulare");

    // The same call is made with the switch off and then on. The counter going from 0 to 1 shows
    // that the switch alone decides.
    G().WarenAnkauf = false;
    tool();
    EXPECT_EQ(opened, 0);
    G().WarenAnkauf = true;
    tool();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel WHERE Nummer = 'WA-1'")).toInt(), 1);
    // The size is asserted before jobs[0] is read.
    ASSERT_EQ(recorder->jobs.size(), 2u);
    EXPECT_EQ(recorder->jobs[0].printer, QStringLiteral("Formulare"));
    const QStringList boxes = ui.ui().texts();
    EXPECT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('/')).toStdString(); // confirmation and question
}

} // namespace

#pragma once
// The till window on TillFixture's shop with every switch on, the receipt
// printer "Bondrucker", the shipped layouts in the data folder, one article
// ("Kaffee", 2,50) and every print job recorded, for the tests of what the
// till books and prints.
#include "TillFixture.h"

#include "app/layouts/Vorlagen.h"
#include "app/till/frmKasse.h"
#include "platform/print/PrintSink.h"

#include <memory>

template <class Kasse = frmKasse>
class PrintingTillFixture : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        allSwitches(true);
        G().BonDrucker = QStringLiteral("Bondrucker");
    }
    // Called by the test's SetUp after its own settings: the layouts, the
    // recorder, the article and the loaded till.
    void openTill()
    {
        InstallVorlagen(folder);
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
        addArtikel("4006381333931", "Kaffee", 2.50);
        kassePtr = std::make_unique<Kasse>();
        kasse = kassePtr.get();
        ASSERT_TRUE(kasse->Form_Load());
    }
    void TearDown() override
    {
        kassePtr.reset();
        vtr::print::setPrintSink(nullptr);
        TillFixture::TearDown();
    }

    // The positions of this till's open order.
    int offen()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ?"), {maschine}).toInt();
    }

    std::unique_ptr<Kasse> kassePtr;
    Kasse *kasse = nullptr;
    vtr::ui::ModalScriptGuard modal;
    vtr::print::RecordingSink *recorder = nullptr;
};

#pragma once
// The till window on TillFixture's shop with every switch on, the receipt
// printer "Bondrucker", the shipped layouts in the data folder, one article
// ("Kaffee", 2,50) and every print job recorded, for the tests of what the
// till books and prints.
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"

#include <memory>

template <class Kasse = frmKasse>
class PrintingTillFixture : public KeyboardTillFixture<Kasse> {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        this->allSwitches(true);
        G().BonDrucker = QStringLiteral("Bondrucker");
    }
    // Called by the test's SetUp after its own settings: the layouts, the
    // recorder, the article and the loaded till.
    void openTill()
    {
        this->recordPrinting();
        this->addArtikel("4006381333931", "Kaffee", 2.50);
        this->kassePtr = std::make_unique<Kasse>();
        this->kasse = this->kassePtr.get();
        ASSERT_TRUE(this->kasse->Form_Load());
    }

    vtr::ui::ModalScriptGuard modal;
};

#pragma once
// A till for the windows the till opens (receipt history, document lists,
// returns) when a test needs none of its work: every role does nothing, and
// a test overrides only what it records.
#include "app/till/window/Settlement.h"

#include <stdexcept>

namespace shoptest {

class QuietTill : public SettlementTill {
public:
    QWidget *owner() override { return nullptr; }
    int positionCount() override { return 0; }
    QString shownTotal() override { return {}; }
    void setShownTotal(const QString &) override {}
    CustomerDisplay &display() override { throw std::logic_error("no customer display in this test"); }
    void showSelectedPosition() override {}
    void OpenKassenLade() override {}
    qint32 SaveRechnung() override { return 0; }
    void Print_BON(qint32) override {}
    void Print_BON_Direct(qint32) override {}
    void Print_Formular(qint32, const QString &, int) override {}
    void requeryOrder() override {}
    void WriteKundenZeile() override {}
    void moveMousePointerAway() override {}
    void LoadBestellungen() override {}
    void ChangeBenutzer() override {}
    void FocusInput() override {}
};

} // namespace shoptest

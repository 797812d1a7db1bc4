#pragma once
// The settlement of the till window: the window's side of SettlementTill,
// with the print surface and layout store the receipt printer uses.
#include "app/till/window/Settlement.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"

class frmKasse;

class KasseSettlement : public SettlementTill {
public:
    explicit KasseSettlement(frmKasse &kasse);

    Settlement &settlement() { return m_settlement; }

    QWidget *owner() override;
    int positionCount() override;
    QString shownTotal() override;
    void setShownTotal(const QString &text) override;
    CustomerDisplay &display() override;
    void showSelectedPosition() override;
    void OpenKassenLade() override;
    qint32 SaveRechnung() override;
    void Print_BON(qint32 RechnungID) override;
    void Print_BON_Direct(qint32 RechnungID) override;
    void Print_Formular(qint32 ID, const QString &Vorlage, int Art) override;
    void requeryOrder() override;
    void WriteKundenZeile() override;
    void moveMousePointerAway() override;
    void LoadBestellungen() override;
    void ChangeBenutzer() override;
    void FocusInput() override;

    // The receipt printer's print surface and layout store (the window's
    // hidden print controls).
    vtr::print::PrintSurface mainPrinter;
    vtr::proplist::PropertyList mainProperty;

private:
    frmKasse &m_kasse;
    Settlement m_settlement;
};

#pragma once
#include "app/closing/TillAmountDialog.h"

class QGroupBox;

// Asks the data of a voucher to be sold: goods group, name, value and tax
// rate, in GutscheinRecord (OK 1 when confirmed). It writes nothing itself;
// the voucher sale stores and prints the voucher. Enter presses no button,
// Escape cancels. The rate list offers the full and the half rate.
class frmKasseGutschein : public TillAmountDialog {
    Q_OBJECT
public:
    explicit frmKasseGutschein(QWidget *parent = nullptr);

    QGroupBox *fraDaten;
    QLabel *lblWaehrung;

protected:
    void addRates() override;
};

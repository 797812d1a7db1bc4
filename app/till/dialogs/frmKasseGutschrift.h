#pragma once
#include "app/kit/KeyPad.h"

// The credit-note pad: asks the amount of a credit note into
// ArtikelRecord.VKPreis (OK 1 when confirmed); an amount above 9999 is
// asked once more. The till books the amount negated.
class frmKasseGutschrift : public AmountPad {
    Q_OBJECT
public:
    explicit frmKasseGutschrift(QWidget *parent = nullptr);

protected:
    bool Check(vtr::Currency amount) override;
};

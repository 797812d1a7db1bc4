#pragma once
#include "app/kit/KeyPad.h"

// The free-price pad: a new sale price for the selected position, from and
// into FreierPreisRecord.Preis (OK 1 when confirmed).
class frmKasseFreierPreis : public AmountPad {
    Q_OBJECT
public:
    explicit frmKasseFreierPreis(QWidget *parent = nullptr);
};

#pragma once
#include "app/kit/KeyPad.h"

// The price pad of an article that asks its price at sale: shows
// ArtikelRecord.VKPreis and returns the price typed there (OK 1 when
// confirmed).
class frmKassePreisAngabe : public AmountPad {
    Q_OBJECT
public:
    explicit frmKassePreisAngabe(QWidget *parent = nullptr);
};

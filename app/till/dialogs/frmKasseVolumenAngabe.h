#pragma once
#include "app/kit/KeyPad.h"

class QLabel;
struct ArtikelRecordType;
struct SitzungRecordType;

// The volume pad of an article sold by measure: asks the quantity of the
// article's unit the customer takes and scales the price the customer pays
// from the base quantity `Menge` to it. Works on ArtikelRecord (OK 1 when
// confirmed; cancelled leaves the record as it was).
class frmKasseVolumenAngabe : public KeyPad {
    Q_OBJECT
public:
    explicit frmKasseVolumenAngabe(QWidget *parent = nullptr);

    QLineEdit *txtInput;
    QLabel *lblEinheit;
    QPushButton *cmdEnter;

protected:
    void Confirm() override;
    void Cancel() override;
};

// The pad's rule for q of the article's unit sold: the price of the
// customer's group (the purchase price for a customer who pays purchase
// prices) becomes PreisInfoPreis and is scaled from `Menge` to q,
// PreisInfoMenge keeps `Menge`, and `Menge` becomes q. A base quantity of 0
// is AppError 11 (division by zero), a price beyond the money type AppError
// 6; the record is untouched then.
void ApplyVolumenAngabe(ArtikelRecordType &artikel, const SitzungRecordType &sitzung, double q);

#pragma once
#include "app/closing/TillAmountDialog.h"

#include <array>

class QFrame;

// The data of one cash deposit ("Einlage") or withdrawal ("Entnahme") at the
// till: goods group, description, amount and tax rate, exchanged with the
// till's deposit and withdrawal commands through EinlageRecord. Confirming
// checks the entries in order and writes them back with OK 1; cancel (also
// Escape) gives OK 0. It only reads the article table for its choice lists:
// the goods groups and the tax rates of the articles.
class frmKasseEinlage : public TillAmountDialog {
    Q_OBJECT
public:
    explicit frmKasseEinlage(QWidget *parent = nullptr);

    std::array<QLabel *, 6> lblBezeichnung{};
    QFrame *Frame1;

protected:
    void addRates() override;
    void showTexts() override; // the deposit's or the withdrawal's
};

#pragma once
#include "app/kit/KeyPad.h"

class ArticleEntryTill;

// The deposit pad: a count and an amount per piece, booked either as
// deposit on sold bottles ("Pfand  (F4)") or as empties taken back
// ("Leergut (F2)", the amount negated). Typing a number and "*" moves that
// number into the count. Works on PfandRecord, which has no confirmation
// flag: `Betrag` 0 after the pad means nothing is to be booked. The
// keyboard's Enter does nothing here.
class frmKassePfand : public KeyPad {
    Q_OBJECT
public:
    explicit frmKassePfand(QWidget *parent = nullptr);

    QLineEdit *txtAnzahl;
    QLineEdit *txtInput;
    QPushButton *cmdMal;
    QPushButton *cmdRetour;
    QPushButton *cmdEnter;

protected:
    void Confirm() override; // deposit
    void Cancel() override;
    void Clear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeCount();
    void book(bool empties);
};

// The till's deposit key: opens the pad (owned by the till) with one piece
// and no amount and books what it returns as a "400-Pfand" position of the
// open order.
void BookPfandPosition(ArticleEntryTill &till);

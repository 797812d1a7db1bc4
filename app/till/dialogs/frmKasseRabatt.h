#pragma once
#include "app/kit/KeyPad.h"

class QLabel;

// The discount pad: a discount in whole percent (at most two digits) into
// RabattRecord.Prozent (OK 1 when confirmed). An empty entry is 0 percent.
class frmKasseRabatt : public KeyPad {
    Q_OBJECT
public:
    explicit frmKasseRabatt(QWidget *parent = nullptr);

    QLineEdit *txtInput;
    QLabel *lblRabatt;
    QPushButton *cmdEnter;

protected:
    void Confirm() override;
    void Cancel() override;
    void Clear() override; // "C" sets the field to "0"
};

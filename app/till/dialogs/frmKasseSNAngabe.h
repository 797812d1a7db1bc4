#pragma once
#include "app/kit/KeyPad.h"
#include "app/articles/SerienNummerStore.h"

class QComboBox;

// The serial-number pad of an article sold under its own serial or contract
// number: the cashier picks one of the article's unsold numbers or types
// one. A number sold already, or already in this till's open order, is
// refused; a number the shop does not know yet is stored at once as a new
// unsold number of the article. Works on ArtikelRecord (Nummer read;
// SNNummer preset and result; OK 1 when confirmed).
//
// Its entry field is the editable list `cboSN`, which takes any character;
// the digit keys type into it, Enter confirms, Escape cancels.
class frmKasseSNAngabe : public KeyPad {
    Q_OBJECT
public:
    explicit frmKasseSNAngabe(QWidget *parent = nullptr);

    QComboBox *cboSN;
    QPushButton *cmdEnter;

protected:
    void Confirm() override;
    void Cancel() override;
    void Clear() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(const QString &reason);
    void focusField();
    void caretToEnd();
    void typeKey(QChar ch);
    int twipsWidth() const;

    // Every serial number of the article, sold or not, by SNNummer.
    std::vector<SerienNummerRow> m_numbers;
};

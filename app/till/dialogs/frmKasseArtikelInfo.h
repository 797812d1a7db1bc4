#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class WizardPane;

// The article information card of the till: name, price line, long text and
// picture of ArtikelRecord as the till filled it. It reads nothing from the
// database or from files and changes nothing; it closes only through
// "&Schließen".
class frmKasseArtikelInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmKasseArtikelInfo(QWidget *parent = nullptr);

    // The price line: the sale price in the sale amount format, " a  ", the
    // content as plain number text, a blank and the unit ("3,98 a  0,5 kg").
    static QString PreisZeile();

    WizardPane *wizPane;
    QLabel *lblName;
    QLabel *lblPreisInfo;
    QTextEdit *lblLangText;
    QFrame *fraArtikelBild;
    QLabel *sspArtikelBild;
    QFrame *linTrenner;
    QPushButton *cmdCancel;

private:
    void Form_Load();
};

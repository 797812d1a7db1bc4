#pragma once
#include "platform/base/Currency.h"

#include <QDialog>
#include <QRect>
#include <QString>

class CIntelliCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariant;
class WizardPane;

// What the till's data dialogs for an amount to be booked (the voucher, the
// cash deposit and withdrawal) share: a header pane, the goods group and the
// tax rate as editable lists with type-ahead, the name (at most 100
// characters) and the amount as text fields, a confirm and a cancel button
// of which Enter presses neither. The dialog exchanges its values with its
// caller through a global record and writes nothing else.
//
// Loading fills the goods groups of the articles, the dialog's own tax
// rates and its own texts, then shows the record's values; an error skips
// the rest of the loading. The group, amount and rate fields select their
// whole text when they get the focus; the amount takes digits, "," and "-",
// the rate digits and ",", in both "." becomes ",".
//
// Confirming checks in order: a goods group, a name, an amount, an amount
// above 0, a rate. Each failure shows its notice ("Systemmeldung..."),
// moves the focus to its field (not for the amount's size) and keeps the
// dialog open with OK 0; the record keeps what was written up to there: the
// group as typed (50 characters), the trimmed name, the amount, the rate.
// Passing all sets OK 1 and closes. Cancel, Escape and the close box give
// OK 0.
class TillAmountDialog : public QDialog {
    Q_OBJECT
public:
    WizardPane *wizPane;
    QComboBox *cboWarenGruppe = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtBetrag = nullptr;
    QComboBox *cboSteuerSatz = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void reject() override; // Cancel, Escape and the close box: OK 0

protected:
    // The fields of the exchange record the dialog shows and writes back.
    struct Record {
        qint32 &OK;
        QString &WarenGruppe;
        QString &Name;
        double &SteuerSatz;
        vtr::Currency &Betrag;
    };
    template <class R> static Record recordOf(R &r) { return {r.OK, r.WarenGruppe, r.Name, r.SteuerSatz, r.Betrag}; }

    // The notices of the confirm checks, in their order, and whether a
    // refused amount (0 or below) is written to the record all the same.
    struct Checks {
        QString noGroup, noName, noAmount, notAboveZero, noRate;
        bool keepRefusedAmount = false;
    };

    TillAmountDialog(QWidget *parent, Qt::WindowFlags flags, const QString &objectName, Record record,
                     Checks checks, const QString &title, const QString &description);

    // The four fields on `on` at those places; `currency` is the caption
    // beside the amount that shows `WaehrungsSymbol` after loading.
    void addFields(QWidget *on, const QRect &gruppe, const QRect &name, const QRect &betrag, const QRect &satz,
                   QLabel *currency);
    // The two buttons on the header pane, the tab order of fields and buttons.
    void addButtons(const QString &okText, const QRect &ok, const QRect &cancel);
    // Loads the lists and the record's values and starts the key rules. The
    // dialog's constructor calls it once its controls stand.
    void Form_Load();

    virtual void addRates() = 0; // the entries of the rate list
    virtual void showTexts() {}  // texts set at loading
    // A tax rate as the rate list shows it: one decimal place.
    static QString rateText(const QVariant &rate);

    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdOK_Click();

    Record m_record;
    Checks m_checks;
    QLabel *m_currency = nullptr;
    CIntelliCombo *m_intelliGruppe;
    CIntelliCombo *m_intelliSteuer;
};

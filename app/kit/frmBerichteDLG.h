#pragma once
#include "app/core/GlobalData.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class WizardPane;

// The parameter dialog of the query reports (and of the article window's
// sales report): asks a value, a date or a date range by
// `BerichteDialogRecord.Modus` and hands the answer back in that record.
// OK writes all four text fields in every mode and sets `Ok` to 1 (0 for an
// empty value in the value mode); Cancel sets `Ok` to 0; closing by the frame
// leaves `Ok` as the caller set it. Each showing starts afresh: an empty
// value and today's date in both pickers.
class frmBerichteDLG : public QDialog {
    Q_OBJECT
public:
    explicit frmBerichteDLG(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLineEdit *txtWert;
    QDateEdit *dtVon;
    QDateEdit *dtBis;
    QLabel *lblBezeichnung[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // A date as the dialog hands it to a query: "#mm/dd/yyyy#".
    static QString JetDate(const QDate &date);

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
};

// Shows the dialog modally, owned by `owner`, for mode `modus` with the
// record's `Ok` set to 0 first (the caller's half of the protocol), and
// returns the record when it came back with `Ok` not 0.
std::optional<BerichteDialogRecordType> AskBerichteDialog(int modus, QWidget *owner);

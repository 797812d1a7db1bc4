#pragma once
#include "app/core/GlobalData.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class WizardPane;

// The closing text of an A4 invoice: one of the templates of the data
// folder, edited in the preview if need be, or the layout's own text. The
// choice is left in RechnungsVorlageRecord (Auswahl 0 cancelled, 1 the
// layout's text, 2 Text); closing the window otherwise means 0.
class frmRechnungsVorlage : public QDialog {
    Q_OBJECT
public:
    explicit frmRechnungsVorlage(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QLabel *lblBezeichnung[2];
    QListWidget *mainFile;
    QPlainTextEdit *txtVorschau;
    QPushButton *cmdNew;
    QPushButton *cmdSave;
    QPushButton *cmdDefault;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void mainFile_Click();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdOK_Click();
    void cmdDefault_Click();
    void cmdCancel_Click();

private:
    // Lists the templates; with `select` the first is selected and loaded.
    void ListVorlagen(bool select);
    QString SelectedPath() const;
};

// Shows the dialog modally over `owner` and gives back its choice.
RechnungsVorlageRecordType RunRechnungsVorlage(QWidget *owner);
// Makes the A4 printer ask through the dialog.
void RegisterSchlussTextDialog();

#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class WizardPane;

// The long text of the selected position, from and into LangTextRecord.Text
// (OK 1 when taken over). A free multi-line text: Enter starts a new line.
class frmKasseLangText : public QDialog {
    Q_OBJECT
public:
    explicit frmKasseLangText(QWidget *parent = nullptr);

    WizardPane *wizPane;
    QPlainTextEdit *txtLangText;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Accept();
    void Cancel();
};

// The text of the field as it is stored: blanks trimmed at both ends, line
// breaks inside as CR LF.
QString LangTextOfField(const QString &fieldText);
// The stored text as the field shows it (line breaks as the field keeps them).
QString LangTextForField(const QString &storedText);

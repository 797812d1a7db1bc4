#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vtr::labels {

// The output options of a label job: the printer, the first label position
// on a partly used sheet, and the preview instead of printing.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PrintOptionsDialog(QWidget *parent, const QString &prompt, const QStringList &printers,
                       const QString &preselected, int labelsPerSheet);

    QString printer() const;
    int firstPosition() const; // from 1
    bool preview() const;

    QLabel *lblPrompt;
    QComboBox *cboPrinter;
    QSpinBox *spnFirstPosition;
    QCheckBox *chkPreview;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};

} // namespace vtr::labels

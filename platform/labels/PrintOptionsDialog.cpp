/*
 * Asks for the printer, the first free label position and whether to preview, before a job's
 * labels are placed. The constructor builds all widgets and fills in the defaults; the getters
 * read the widgets directly, so the caller must query them while the dialog object still exists,
 * after it was accepted. Nothing is stored or printed here.
 */
#include "platform/labels/PrintOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vtr::labels {

PrintOptionsDialog::PrintOptionsDialog(QWidget *parent, const QString &prompt, const QStringList &printers,
                                       const QString &preselected, int labelsPerSheet)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEtikettAusgabe"));
    setWindowTitle(QStringLiteral("Ausgabe wählen"));
    setMinimumWidth(400);

    lblPrompt = new QLabel(prompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);

    cboPrinter = new QComboBox(this);
    cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    cboPrinter->addItems(printers);
    const int pre = printers.indexOf(preselected);
    // A preselected printer that is not in the list gives -1, and the first entry is chosen
    // instead.
    cboPrinter->setCurrentIndex(pre >= 0 ? pre : 0);

    spnFirstPosition = new QSpinBox(this);
    spnFirstPosition->setObjectName(QStringLiteral("spnFirstPosition"));
    // The lower limit of 1 keeps the range valid even if the media reports no labels per sheet; 24
    // labels give 1 to 24.
    spnFirstPosition->setRange(1, std::max(1, labelsPerSheet));
    spnFirstPosition->setValue(1);
    spnFirstPosition->setToolTip(QStringLiteral("Auf einem angebrochenen Bogen: die Nummer des ersten freien "
                                                "Etiketts, zeilenweise von links oben gezählt."));

    chkPreview = new QCheckBox(QStringLiteral("Vorschau"), this);
    chkPreview->setObjectName(QStringLiteral("chkPreview"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Drucker:"), cboPrinter);
    form->addRow(QStringLiteral("Erstes Etikett auf dem Bogen:"), spnFirstPosition);
    form->addRow(QString(), chkPreview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString PrintOptionsDialog::printer() const
{
    return cboPrinter->currentText();
}

int PrintOptionsDialog::firstPosition() const
{
    // Counted from 1 as shown to the user; Engine::printOptions subtracts one to get the slot.
    return spnFirstPosition->value();
}

bool PrintOptionsDialog::preview() const
{
    return chkPreview->isChecked();
}

} // namespace vtr::labels

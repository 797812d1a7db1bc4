#include "platform/ui/PrintDialog.h"

#include "platform/print/Printers.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtr::ui {

PrintDialog::PrintDialog(vtr::print::PrintSurface &surface, QWidget *parent) : QDialog(parent), m_surface(surface)
{
    setObjectName(QStringLiteral("PrintDialog"));
    setWindowTitle(QStringLiteral("Drucken"));
    cboPrinter = new QComboBox(this);
    cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    const vtr::print::PrinterCatalog &catalog = vtr::print::printers();
    cboPrinter->addItems(catalog.printerNames());
    int current = cboPrinter->findText(surface.device());
    if (current < 0)
        current = cboPrinter->findText(catalog.defaultPrinterName());
    cboPrinter->setCurrentIndex(qMax(current, 0));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Drucker:"), cboPrinter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (cboPrinter->currentIndex() < 0)
            return;
        m_surface.setDevice(cboPrinter->currentText());
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void installPrintDialog()
{
    vtr::print::PrintSurface::setPrintDialogHandler([](vtr::print::PrintSurface &surface, int) {
        PrintDialog dialog(surface);
        return runModal(dialog) == QDialog::Accepted;
    });
}

} // namespace vtr::ui

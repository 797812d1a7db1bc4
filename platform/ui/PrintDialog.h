#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace vtr::print {
class PrintSurface;
}

namespace vtr::ui {

// The print dialog the list prints show before they print: the installed
// printers with the surface's current printer (else the default one)
// preselected, OK and Cancel. OK sets the surface's printer.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintDialog(vtr::print::PrintSurface &surface, QWidget *parent = nullptr);

    QComboBox *cboPrinter;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

private:
    vtr::print::PrintSurface &m_surface;
};

// Makes PrintSurface::printDialog show PrintDialog (through the modal runner);
// true when the user confirmed.
void installPrintDialog();

} // namespace vtr::ui

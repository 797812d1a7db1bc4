#pragma once
#include "app/closing/AbschlussDruck.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class VTRNStatusBar;

namespace vtr::print { class PrintPreview; }
namespace vtr::ui {
class ToolBar;
struct ToolClick;
}

// The closings browser ("Berichte"): the closings of one picked day, or of
// all days, in ascending number, unsettled ones in bold; the report of the
// picked closing is previewed beside the list and can be printed. It only
// reads: no closing is changed and no drawer opens.
class frmKassenAbschluesse : public QDialog {
    Q_OBJECT
public:
    explicit frmKassenAbschluesse(QWidget *parent = nullptr);

    QFrame *sspTitle;
    QLabel *lblBezeichnung;
    QDateEdit *dtDatum;
    QPushButton *cmdOK;
    QPushButton *cmdAll;
    QSplitter *mainSplitter;
    QTreeWidget *lvwAbschluss;
    vtr::print::PrintPreview *mainPrinterView;
    VTRNStatusBar *mainStatusBar;
    vtr::ui::ToolBar *mainToolBar;
    // The print control the preview shows and the layout store it reads.
    AbschlussDruckSteuerung druck;

    // The Jet date literal of a day: #mm/dd/yyyy#.
    static QString DatumLiteral(const QDate &datum);
    // Fills the list with the closings of day `Datum` (all without one), starts an empty preview document and previews the
    // first closing.
    void LoadAbschluesse(std::optional<QDate> Datum);
    void cmdOK_Click();
    void cmdAll_Click();
    void lvwAbschluss_ItemClick(QTreeWidgetItem *Item);
    void mainToolBar_ToolClick(const vtr::ui::ToolClick &click);
    // Width of the list's column after its pane was resized.
    void mainSplitter_ResizePane();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Registers the closings browser and the settlement with the window openers.
void RegisterClosingWindows();

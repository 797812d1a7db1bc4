#pragma once
// The layout editor: the items of one print layout in the editing list,
// beside it a sample document drawn from the current values, redrawn at
// every change. Opened modally by the settings dialog for the layout that
// FormularEditRecord names (file, kind and printer).
#include <QDialog>

struct VorschauDaten;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QSplitter;
class QStatusBar;
namespace vtr::print { class PrintPreview; class PrintSurface; }
namespace vtr::proplist { class PropertyList; class PropertyListView; }
namespace vtr::ui { class ToolBar; struct ToolClick; }

class frmFormularEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmFormularEdit(QWidget *parent = nullptr);
    ~frmFormularEdit() override;

    // Loads the layout named by FormularEditRecord into the list and draws
    // its sample (also the tool FileBackup).
    void LoadFormular();
    // Draws the sample document of the record's kind.
    void RefreshPreview();
    // Writes the whole item set to the layout file; false on any failure
    // (no message of its own).
    bool SaveFormular();

    void PreviewFormular();
    void PreviewKassenbon();
    void PreviewGutschein();
    void PreviewKassenabschluss();
    void PreviewWarenankauf();

    bool changed() const { return m_changed; }

    vtr::proplist::PropertyList *mainProperty;
    vtr::proplist::PropertyListView *mainPropertyView;
    vtr::print::PrintSurface *mainPrinter;
    vtr::print::PrintPreview *mainPrinterView;
    QSplitter *mainSplitter;
    vtr::ui::ToolBar *mainToolBar;
    QStatusBar *mainStatusBar;
    QLabel *panelMessage, *panelDate, *panelTime;

    // CmFaktor, CmFaktorPapier and the printer-font flag of the previews.
    float CmFaktor = 544.0f;
    float CmFaktorPapier = 480.0f;
    bool PrinterFont = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
public:
    void reject() override;

private:

private:
    void mainToolBar_ToolClick(const vtr::ui::ToolClick &click);
    void mainProperty_ValueChanged(const QString &key);
    // The closing rule: true when the window may close.
    bool queryClose();
    void fillPrinterFonts();
    // Runs an A4-style sample; a failure is shown as number and description
    // in a plain message box.
    void meldeSchlicht(void (*zeichne)(const vtr::proplist::PropertyList &, vtr::print::PrintSurface &,
                                       const VorschauDaten &));
    QString pfad() const;

    bool m_changed = false;
};

// Opens the editor modally for the layout FormularEditRecord names.
void OpenFormularEdit(QWidget *owner);

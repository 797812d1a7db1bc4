#pragma once
#include "app/core/ColorSchemes.h"

#include <QDialog>
#include <QMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ButtonBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class VTRNTitleBar;
namespace vtr::serial { class CommControl; }

// The settings dialog of this PC ("Konfiguration..."): the values of
// "konfig.ini" on five panes, the colour schemes of the shared database and
// the tests of customer display and cash drawer. Saving writes every value
// back and sets NeustartNoetig to 1 (what it saves applies at the next
// start); cancelling sets it to 0 and writes nothing. Without an open
// database (start-up's call when the data folder holds no database) only the
// general pane is offered; the values of the other panes are still read and
// written back.
class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(QWidget *parent = nullptr);
    ~frmSetup() override;

    // The layout editor that "Bearbeiten" opens, modally with the dialog as
    // owner, after FormularEditRecord has been filled. Without one the
    // dialog tells that the editor is not available in this build.
    static void setFormularEditOpener(std::function<void(QWidget *owner)> opener);

    // Pane bar, header, panes
    ButtonBar *mainButtonBar;
    QLabel *sspTitle;
    QWidget *sspGlobal, *sspFirma, *sspColors, *sspGeraete, *sspKassenFunction;
    QPushButton *cmdOK, *cmdCancel;

    // General pane
    QLineEdit *txtDBPath;
    QPushButton *cmdDBPath;
    QCheckBox *chkLoginProOrder, *chkSysExit, *chkPresseUpdate, *chkKassenBestand, *chkShowLagerBestand,
        *chkShowWechselGeldDialog, *chkOnlyKassenModus, *chkEnabledCancelAbschluss, *chkEnabledAutoClose,
        *chkEnabledOrderSearch, *chkDisabledAskForNewArtikel, *chkIsSoundCardAktiv;
    QLineEdit *txtHalfSteuersatz, *txtFullSteuersatz, *txtDecimalStellen, *txtDecimalStellenEK, *txtSteuerText,
        *txtWaehrung;
    QComboBox *cboEKPreis, *cboVKPreis;

    // Firm pane
    QLineEdit *txtSteuerNummer;
    std::array<QLineEdit *, 5> txtKopf{}; // txtKopf_1 .. txtKopf_5

    // Device pane
    QCheckBox *chkPrintBruttoToFormular;
    QComboBox *cboDruckerTyp, *cboBonDrucker, *cboFormularDrucker, *cboKassenabschlussDrucker, *cboFormulare;
    QPushButton *cmdEditFormular;
    QComboBox *cboPortLCD;
    QLineEdit *txtKundenLCDClearCode;
    QPushButton *cmdLCDTest;
    QComboBox *cboKassenLade;
    QLineEdit *txtCodeLade;
    QPushButton *cmdLadeTest;
    // The card terminal (section "ECTerminal")
    QLineEdit *txtZVTHost, *txtZVTPort, *txtZVTPasswort, *txtZVTWaehrung;

    // Till functions
    QTreeWidget *lvwFunction;

    // Colour schemes and their preview
    QComboBox *cboColors;
    QPushButton *cmdBC, *cmdTBC, *cmdFC, *cmdPBC, *cmdNew;
    QWidget *sspBG, *sspBG_Panel;
    VTRNTitleBar *Title;
    std::array<QLineEdit *, 2> txtText{};
    std::array<QPushButton *, 15> cmdNumber{};

    // The dialog's own serial port control (display test).
    vtr::serial::CommControl &mainCom() { return *m_mainCom; }

    // Fills the colour-scheme list from table Colors and shows the selected
    // scheme; an empty table gets the scheme "Silver" first.
    void LoadColorSchemes();
    // Shows the scheme chosen in the list in the preview.
    void cboColors_Click();
    void cmdBC_Click();
    void cmdFC_Click();
    void cmdPBC_Click();
    void cmdTBC_Click();
    void cmdNew_Click();
    // Fills the till-function list from section "KassenFunction".
    void LoadKassenFunctions();

    // Shows the pane of an item of the pane bar.
    void mainButtonBar_ItemClick(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGlobal();
    void buildFirma();
    void buildColors();
    void buildGeraete();
    void buildKassenFunction();
    void load();
    void showValues();
    void chooseDatabase();
    void editFormular();
    void lcdTest();
    void ladeTest();
    void save();
    void cancel();
    void activateColorScheme();
    enum class SchemeColor { BC, FC, PBC, TBC };
    void chooseColor(SchemeColor which);
    void applyPreview(SchemeColor which, quint32 colour);

    bool m_databaseOpen = false;
    bool m_printBruttoAtOpening = false;
    QMap<QString, QString> m_captions; // pane-bar key -> caption
    // The schemes as the list was filled, and the one last shown.
    std::vector<FarbSchema> m_colors;
    bool m_colorsRead = false;
    std::optional<std::size_t> m_currentColors;
    std::unique_ptr<vtr::serial::CommControl> m_mainCom;
};

// Plugs the settings dialog into the main window's area table.
void RegisterSetupWindow();
// Makes the settings dialog's "Bearbeiten" open the layout editor.
void RegisterFormularEditWindow();

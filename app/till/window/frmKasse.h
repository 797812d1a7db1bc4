#pragma once
#include "app/till/devices/CustomerDisplay.h"
#include "app/till/window/KasseKeys.h"
#include "app/till/window/QuickKeys.h"
#include "app/till/sale/SaleWriter.h"
#include "app/till/sale/TillNameLock.h"
#include "app/till/sale/OpenOrder.h"
#include "platform/serial/CommControl.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class VTRNStatusBar;
class VTRNTitleBar;
class KasseSettlement;
class InputLine;
class KasseEntryTill;

namespace vtr::ui {
class ToolBar;
struct ToolClick;
}

// The till window: the open order of this till with its total, the function
// buttons, the article picture, the quick keys and the number pad. It opens
// modeless for the cashier in SitzungRecord and always for the walk-in
// customer; the open order lives in table Bestellung under this till's
// computer name and comes back when the window is opened again.
//
// The till's steps see the window through small roles: the keys
// (KasseKeyTill) and the quick keys (QuickKeyTill) on the window itself;
// the settlement and the moves of the open order (SettlementTill,
// OrderTill) through KasseSettlement; the article entry, the input line
// and the voids (ArticleEntryTill, InputLineTill) through KasseEntryTill.
class frmKasse : public QWidget, public KasseKeyTill, public QuickKeyTill {
    Q_OBJECT
public:
    explicit frmKasse(QWidget *parent = nullptr);
    ~frmKasse() override;

    // Creates the till window, loads it and shows it. When loading fails
    // the common error box has been shown, the window is gone again, and the
    // result is nullptr.
    static frmKasse *OpenKasse(QWidget *parent = nullptr);
    // The till window while it is open, else nullptr.
    static frmKasse *Instance();

    // The opening sequence. False when it failed: the error box has been
    // shown and the window has been closed (a till is never left half built).
    bool Form_Load();
    // Keyboard focus into the input line; never fails.
    void FocusInput() override;
    void cmdExit_Click() override;

    // Prints a stored invoice, offer or delivery note on the form printer.
    void Print_Formular(qint32 ID, const QString &Template, int Kind);

    // Order list and total.
    void LoadBestellungen();
    void UpdateSumme();
    // Books the article `a` as a position of the open order (an article
    // marked in artikel.ini sold negated) and shows it in the list, read
    // from the stored rows: the position booked, or none after the error
    // box when nothing was booked. `a` is the caller's; it stays as given.
    std::optional<OpenOrderRow> Book(ArtikelRecordType a);
    // Books the article the till's steps prepared in ArtikelRecord (Book);
    // false when nothing was booked.
    bool InsertBestellung();
    // Books the linked articles of a position, one level deep.
    void BookVerbundArtikel(const QString &ArtikelNummer, double Anzahl);
    // Shows a position: its stored row (ShownPosition), stock line,
    // picture, customer display.
    void ShowPositionInfo(QTreeWidgetItem *Item);
    void ShowArtikelInfo();
    // The position the cashier sees highlighted, however the highlight got
    // there (keys, mouse, a finger sliding on the screen): its stored row,
    // read again by its id. None when no line is highlighted, or when the
    // row is gone (after the message and the rebuild of the list).
    std::optional<OpenOrderRow> SelectedPosition();
    // The stored row of the position shown last (ShowPositionInfo, a
    // booking, SelectedPosition), as it was read then; none before any.
    const std::optional<OpenOrderRow> &ShownPosition() const { return m_shown; }
    // The order was changed elsewhere: what the window keeps of it is
    // dropped, and read again where it is needed.
    void ForgetOrder();

    // Customer display.
    bool OpenComPort(qint16 Port);
    void SetLCDDefault();
    CustomerDisplay &KundenDisplay() { return *m_display; }

    // Layout.
    void InitKasseForm();
    void Form_Resize();
    void sspArtikel_BG_Resize();
    void sspBestellung_BG_Resize();
    void sspNumPad_BG_Resize();

    // The customer line in the order panel's title bar.
    void WriteKundenZeile();
    // Walk-in customer into the customer part of SitzungRecord.
    static void ResetKunde();
    static QString KundenZeile();

    // Menus and buttons.
    void mainToolBar_ToolClick(const vtr::ui::ToolClick &click);
    void cmdFunction_Click() override;
    void cmdAuftrag_Click() override;
    void cmdKarte_Click() override;
    virtual void Form_KeyUp(int KeyCode, int Shift);

    // The Enter key: books the article whose number is in the input line
    // with the quantity of the quantity field, then its linked articles.
    void cmdEnter_Click();
    // The quantity field read as the position's count.
    qint32 GetBuchungsMenge() const;

    // Operations of the till that the keys, buttons and menus start and
    // that are built elsewhere; until then each does nothing. Virtual so
    // that tests can see which one a key or menu entry reached.
    virtual void PayBar();
    virtual void PayKarte(const QString &KartenTyp);
    virtual void PayGutschein();
    virtual void PayOutGutschein();
    virtual void CreateGutschein();
    virtual void BookEinlage();
    virtual void BookEntnahme();
    virtual void ParkBestellung();
    virtual void LoadParkedBestellung();
    virtual void BookKundenKonto();
    virtual void LoadKundenKonto();
    virtual void CreateRechnung();
    virtual void CreateAngebot();
    virtual void CreateLieferschein();
    virtual void ChangeBenutzer();
    virtual void DoKassenAbschluss();
    virtual void PrintZwischenBericht();
    virtual void ShowUmsatz();
    virtual void BookGutschrift();
    virtual void BookPfand();
    virtual void OpenKassenLade();
    virtual void EditLangText();
    virtual void SelectKunde();
    virtual void SetFreierPreis();
    virtual void SetRabatt();
    virtual void StornoPosition();
    virtual void ShowArtikelSuche();
    virtual void ShowReklamation();
    virtual void ShowWarenAnkauf();
    virtual void ShowBonHistorie();
    virtual void ShowAngebote();
    virtual void ShowLieferscheine();
    virtual void ShowRechnungFromLieferschein();
    virtual void cmdGruppe_Click(int Index);
    virtual void cmdArtikel_Click(int Index);
    // The close query for an open or parked order; true lets the window close.
    virtual bool QueryCloseBestellung();
    // The back office logged out while the till kept its order: the till
    // stays open but nobody is at it, so it acts with nobody's rights until
    // a cashier logs in through the cashier change.
    void LeaveWithoutCashier();

    // Window state. Articles and positions are read by their number when
    // needed (no recordset over a table kept open, which would miss rows
    // added or changed at another PC).
    bool VerbundAktiv = false;

    // Controls.
    QFrame *sspBestellung_BG;
    VTRNTitleBar *Title_Bestellung;
    QTreeWidget *lvwBestellung;
    QLabel *lblGesamt;
    QLabel *lblBestand;

    QFrame *sspFunction_BG;
    VTRNTitleBar *Title_Function;
    QPushButton *cmdFunction, *cmdExit, *cmdArtikelPreis, *cmdRabatt, *cmdKunde, *cmdStorno, *cmdPfand,
        *cmdAuftrag, *cmdTotal, *cmdKarte;

    QFrame *sspBild_BG;
    VTRNTitleBar *Title_Bild;
    QLabel *sspArtBild;

    QFrame *sspArtikel_BG;
    VTRNTitleBar *Title_Artikel;
    QPushButton *cmdGruppe[5];
    QPushButton *cmdArtikel[20];

    QFrame *sspNumPad_BG;
    VTRNTitleBar *Title_NumPad;
    QLineEdit *txtMal;
    QLineEdit *txtInput;
    QPushButton *cmdSearch;
    QPushButton *cmdNumber[10];
    QPushButton *cmdDecimal, *cmdClear, *cmdEnter, *cmdPlus, *cmdMinus, *cmdMal;

    VTRNStatusBar *mainStatusBar;
    vtr::ui::ToolBar *mainToolBar;
    vtr::serial::CommControl mainCom;

    // The input line's rules, pad keys, Enter key and focus (InputLine.h).
    InputLine *inputLine() const { return m_inputLine; }

    // After a modal pad or window: the pointer parked at the lower right.
    void moveMousePointerAway() override;

    // The roles of the keys and the quick keys.
    void ClearKey() override;
    void ToggleQuickKeys() override;
    QPushButton *groupButton(int g) override { return cmdGruppe[g]; }
    QPushButton *articleButton(int j) override { return cmdArtikel[j]; }
    void setQuickKeyTitle(const QString &caption) override;
    QLineEdit *inputField() override { return txtInput; }
    InputLine &entryLine() override { return *m_inputLine; }
    void Enter() override { cmdEnter_Click(); }
    QWidget *owner() override { return this; }

    // The caption of the program outside till-only mode.
    static QString AppTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void defineMenus();
    void applyColors();
    void applySwitches();
    void loadKartenTypen();
    // A row of the order list, not yet in the list.
    static QTreeWidgetItem *makeListRow(int id, const QString &nummer, const QString &name, const QString &anzahl,
                                        const QString &menge, const QString &ePreis, const QString &gPreis);
    void fillList();
    // The list's line of the position `row`.
    static QTreeWidgetItem *listRowOf(const OpenOrderRow &row);
    // Adds the line of the position `id`, just booked, to the list, selects
    // and shows it: its stored row; none (nothing done) when the stored
    // order is not the list's positions followed by `id`.
    std::optional<OpenOrderRow> appendPosition(qint32 id);
    void selectLine(QTreeWidgetItem *item);
    // The stored row of the line `item`, read again by its id; none after
    // the message and the rebuild of the list when it is gone.
    // `listJustRead`: the order was read a moment ago (fillList, no
    // statement and no event since), so its last row, kept then, is the
    // stored one of the list's last line.
    std::optional<OpenOrderRow> positionOf(QTreeWidgetItem *item, bool listJustRead = false);
    void showPositionInfo(QTreeWidgetItem *item, bool listJustRead);
    // Shows `position`, the stored row of the line `item`.
    void showPosition(QTreeWidgetItem *item, const OpenOrderRow &position);
    void showStockLine(const QString &nummer, double ownQuantity, const QString &einheit);
    void showPicture(const QString &nummer);

    friend class KasseEntryTill;
    std::unique_ptr<KasseEntryTill> m_entryTill;
    InputLine *m_inputLine = nullptr;
    std::unique_ptr<CustomerDisplay> m_display;
    // Cash and card settlement (KasseSettlement.h).
    friend class KasseSettlement;
    std::unique_ptr<KasseSettlement> m_settlement;
    QSet<const QObject *> m_keyWatched; // controls whose keys pass the window
    QSet<int> m_keysDown;               // keys pressed while the till had the keyboard
    TillNameLock m_nameLock;            // this till's name on its database, while open
    bool m_loaded = false;
    std::optional<OpenOrderRow> m_shown;    // the stored row of the position shown last
    std::optional<OpenOrderRow> m_lastRead; // the last row fillList read
};

// Registers the till window with the table of window openers through which
// the login and the main window open it.
void RegisterKasseWindow();

#pragma once
#include "app/kit/BackOfficeWindow.h"
#include "platform/print/PrintSurface.h"

#include <QIcon>
#include <QString>
#include <functional>

class QCheckBox;
class QTabBar;
class QTreeWidgetItem;
class frmArtikel;

// The dialogs and steps of other parts that the article window launches, by
// the tool key that opens them (for example "FileInventur" ->
// frmArtikelInventur). A key without an entry tells the user that the
// dialog is not available yet; the window's refresh after it runs anyway.
using ArtikelDialog = std::function<void(frmArtikel &owner)>;
void setArtikelDialog(const QString &toolKey, ArtikelDialog open);
// The label container's load (after the tree is built) and save (at
// closing); empty until the container is built.
void setArtikelPrintContainerHooks(std::function<void(frmArtikel &)> load, std::function<void(frmArtikel &)> save);

// The article window: goods groups and suppliers in a tree, the articles of
// the chosen node in a list, the article search, the picture panel, and the
// commands that create, edit and copy articles and open the article
// dialogs. One instance, modeless.
class frmArtikel : public BackOfficeWindow {
    Q_OBJECT
public:
    explicit frmArtikel(QWidget *parent = nullptr);
    ~frmArtikel() override;

    static frmArtikel *Instance();

    QMenuBar *mnuDefault;
    QToolBar *tbDefault;
    QTreeWidget *tvwGruppe;
    QFrame *sspBG_Detail;
    QLabel *sspTitle;
    QTreeWidget *lvwDetail;
    QFrame *sspBG_Status;
    QTabBar *mainTabStrip;
    QFrame *picBG_Search;
    QLabel *lblBeschreibung;
    QLineEdit *txtSearchText;
    QCheckBox *chkBestellNr;
    QPushButton *cmdSearch;
    QTreeWidget *lvwResult;
    QTreeWidget *lvwPrintContainer;
    QFrame *picArtBildBG;
    QLabel *sspArtBildTitle;
    QLabel *sspArtBild;
    // The window's own print surface: its list prints and the dialogs it
    // lends it to print on it.
    vtr::print::PrintSurface mainPrinter;

    void mainToolBar_ToolClick(const QString &key) override;

    // Tree and article list.
    void FillGruppenTree();
    // Adds the goods group of an article just written to the tree, in its
    // sorted place, when the tree does not show it yet.
    void showGroupInTree(const QString &group);
    void tvwGruppe_NodeClick(QTreeWidgetItem *node);
    void FillArtikelList(bool All, const QString &WarenGruppe, int LieferantID, const QString &LieferantName);
    // End of a goods group's label edit; true when the node took the text.
    bool tvwGruppe_AfterLabelEdit(const QString &newText);
    // Re-reads the list of the selected node.
    void RefreshList();
    void sortByColumn(QTreeWidget *list, int column);

    // Search.
    void cmdSearch_Click();
    void GoToArtikel(const QString &Nummer, const QString &WarenGruppe);

    // Create, edit, copy.
    void OpenArtikel(bool IsNew, const QString &Nummer, bool UpdateList);
    void CopyArtikel(const QString &Nummer, bool UpdateList);

    // The picture display of an article: its picture file in the panel and
    // the picture tools by whether there is one.
    void showPicture(const QString &nummer);

    // The bulk discount flag.
    void SetAllArtikelRabatt(bool rabatt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void onToolClick(const vtr::ui::ToolClick &click) override;

private:
    void defineTools();
    void buildPanes();
    void Form_Load();
    void layoutPanes() override;
    void setListTools(bool any);
    void lvwDetail_ItemClick(QTreeWidgetItem *item);
    void launch(const QString &key, int refresh);
    void popup(const QString &band, QWidget *on, const QPoint &pos);
    void mainTabStrip_Click();
    void lvwDetail_ItemCheck(QTreeWidgetItem *item);
    void openSelected(QTreeWidget *list, bool updateList);
    void vanished();
    void writeListRow(QTreeWidgetItem *item);
    QTreeWidgetItem *addListItem(QTreeWidget *list, bool attach = true);
    Qt::SortOrder detailOrder_ = Qt::DescendingOrder;
    Qt::SortOrder resultOrder_ = Qt::DescendingOrder;
    bool filling_ = false;
};

// Plugs the article window into the window openers of the main window.
void RegisterArtikelWindow();

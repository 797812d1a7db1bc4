#pragma once
#include "app/contacts/ContactWindow.h"
#include "app/contacts/KundenOperations.h"
#include "app/kit/BackOfficeWindow.h"

#include <QString>
#include <functional>

class QTabBar;
class QTreeWidgetItem;

// The customer window: every customer of table Kunden in a list, a tab strip
// with the search page and the history views of the selected customer, the
// customer's picture, and the commands that create, open, delete, mail,
// export, import and print customers, keep their pictures and vehicles and
// mark open account invoices paid. One instance, modeless; the main window
// opens it only for a user with the customers right.
class frmKunden : public BackOfficeWindow, public KundenHost {
    Q_OBJECT
public:
    explicit frmKunden(QWidget *parent = nullptr);
    ~frmKunden() override;

    static frmKunden *Instance();

    QMenuBar *mnuDefault;
    QToolBar *tbDefault;
    QFrame *sspBG_Detail;
    QLabel *sspTitle;
    QTreeWidget *lvwDetail;
    QFrame *sspBG_Status;
    QTabBar *mainTabStrip;
    QFrame *picBG_Search;
    QLabel *lblBeschreibung;
    QLineEdit *txtSearchText;
    QPushButton *cmdSearch;
    QTreeWidget *lvwResult;
    QTreeWidget *lvwStatus;
    QFrame *picArtBildBG;
    QLabel *sspBildTitle;
    QLabel *sspBild;

    // The list, record, picture, vehicle and history operations.
    KundenOperations ops;

    // The one dispatcher of every command by its key.
    void mainToolBar_ToolClick(const QString &key) override;
    // The customer list's item handler: picture, then the tab's history.
    void ShowKundenStatus(QTreeWidgetItem *item);
    // The tab switch: the selected tab's page, columns and history.
    void mainTabStrip_Click();
    // The search of the search page.
    void cmdSearch_Click();
    // A column-header click of the customer list or the hit list.
    void sortByColumn(QTreeWidget *list, int column);
    // Selects the tab with that key (running the tab switch).
    void selectTab(const QString &key);

    // What the operations need of the window.
    QWidget *hostWindow() override { return this; }
    QTreeWidget *customerList() override { return lvwDetail; }
    QTreeWidget *historyList() override { return lvwStatus; }
    QLabel *picturePanel() override { return sspBild; }
    void setToolEnabled(const QString &key, bool enabled) override { BackOfficeWindow::setToolEnabled(key, enabled); }
    QString selectedTabKey() const override;
    void sortingOff(QTreeWidget *list) override;
    void resort(QTreeWidget *list) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void defineTools();
    void Form_Load();
    void layoutPanes() override;
    void openSelectedHit();
    void openSelectedCustomer();
    void openSelectedVehicle();
    void popupStatusBand(const QPoint &globalPos);

    contacts::ListSort detailSort_, resultSort_;
};

// Plugs the customer window into the window openers of the main window.
void RegisterKundenWindow();

// What the window's import command shows modally: the customer import once
// it is plugged in, until then the not-available notice.
using KundenImportFunction = std::function<void(QWidget *owner)>;
void setKundenImport(KundenImportFunction open);
// The same for the export command and the customer export.
void setKundenExport(KundenImportFunction open);

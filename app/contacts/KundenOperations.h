#pragma once
#include <QString>
#include <Qt>
#include <functional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct KundenRecordType;

// Where a row of the customer window's lists keeps its key ("ID17",
// "ID_5"), the key of its icon ("Kontakt", "Gesperrt") and its tag
// ("SUMME").
namespace kunden {
constexpr int KeyRole = Qt::UserRole;
constexpr int IconRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;

// The picture file of a customer: "kundimg_" + id + ".bmp" in the data
// folder. Every reader and writer of customer pictures takes it from here.
QString PictureFile(qint32 KundenID);

// One column of a history view: caption, width in twips, alignment.
struct Column {
    const char *caption;
    int width;
    Qt::Alignment align;
};
// The columns of the history view behind a tab key ("Artikel",
// "ArtikelDatum", "KFZInfo", "MonatsUmsatz", "Reg_Gebucht", "Reg_Offen");
// empty for "Search" and unknown keys.
const std::vector<Column> &StatusColumns(const QString &tabKey);
// Puts those columns into the history list (after removing all rows and
// columns).
void SetStatusColumns(QTreeWidget *list, const QString &tabKey);

// The vehicle dialog as the vehicle operations open it: KundenKFZInfoRecord
// in, `OK` 1 with the confirmed values out. Tests plug in a stand-in.
void RunKundenKFZInfoDialog(QWidget *owner);
void SetKundenKFZInfoOpener(std::function<void(QWidget *)> opener);
} // namespace kunden

// What the customer operations need of the window that hosts them.
class KundenHost {
public:
    virtual ~KundenHost() = default;
    virtual QWidget *hostWindow() = 0;
    virtual QTreeWidget *customerList() = 0; // lvwDetail
    virtual QTreeWidget *historyList() = 0;  // lvwStatus
    virtual QLabel *picturePanel() = 0;      // sspBild
    virtual void setToolEnabled(const QString &key, bool enabled) = 0;
    virtual QString selectedTabKey() const = 0;
    // After a fill the list shows the query's order until the next header
    // click.
    virtual void sortingOff(QTreeWidget *list) = 0;
    // Places the rows by the header-click order when the user chose one.
    virtual void resort(QTreeWidget *list) = 0;
};

// The customer window's operations on its lists, records, pictures and
// vehicles, and its six history views. All run on the user-interface thread
// and report their own failures.
class KundenOperations {
public:
    explicit KundenOperations(KundenHost &host);

    // Customer list and records.
    void LoadKunden();
    void EditKunde(bool IsNew);
    void DeleteKunden(bool DeleteAll);
    void GotoKunde(const QString &Key);
    // The customer list's item handler: the picture, then the selected tab's
    // history.
    void ShowKundenStatus(QTreeWidgetItem *item);

    // History views of the customer selected in the customer list.
    void LoadStatusArtikel();
    void LoadStatusArtikelDatum();
    void LoadStatusKFZInfo();
    void LoadStatusMonatsUmsatz();
    void LoadStatusRegGebucht();
    void LoadStatusRegOffen();
    // The view behind a tab key; nothing for "Search".
    void LoadStatus(const QString &tabKey);
    // Marks the selected open invoice as paid and shows the open view again.
    void MarkPaid();

    // Pictures, e-mail and vehicles.
    void AddKundenBild();
    void DeleteKundenBild();
    void SendKundenEMail();
    void EditKFZInfo(bool IsNew);
    void DeleteKFZInfo();

    // The customer id of the selected row of the customer list; error 91
    // without one.
    int selectedKundenID() const;

private:
    enum class Money { None, NetGross, Amount };
    struct View;
    void runView(const View &view);
    void runArticleView(bool perDay);
    void runReceiptView(bool open);
    void fillRow(QTreeWidgetItem *item, const KundenRecordType &r);
    void showPicture(const QString &file);
    void clearPicture(const QString &caption);

    KundenHost &host_;
};

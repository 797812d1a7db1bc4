#pragma once
#include "app/kit/BackOfficeWindow.h"

#include <QString>
#include <functional>

class QTreeWidgetItem;
struct PersonalRecordType;

// The staff window: every staff member of table Personal in a list, a search
// over names, addresses and phone numbers, the current staff member's
// picture, and the commands that create, edit and delete staff members and
// their pictures. One instance, modeless; the main window opens it only for
// a user with the staff right.
class frmPersonal : public BackOfficeWindow {
    Q_OBJECT
public:
    explicit frmPersonal(QWidget *parent = nullptr);
    ~frmPersonal() override;

    static frmPersonal *Instance();

    QMenuBar *mnuDefault;
    QToolBar *tbDefault;
    QFrame *picBG_Search;
    QLabel *lblBeschreibung;
    QLineEdit *txtSearchText;
    QPushButton *cmdSearch;
    QTreeWidget *lvwResult;
    QFrame *sspBG_Detail;
    QLabel *sspTitle;
    QTreeWidget *lvwDetail;
    QFrame *picArtBildBG;
    QLabel *sspBildTitle;
    QLabel *sspBild;

    void mainToolBar_ToolClick(const QString &key) override;

    void LoadPersonal();
    void GoToPersonal(const QString &key);
    void lvwDetail_ItemClick(QTreeWidgetItem *item);
    void cmdSearch_Click();
    // A column-header click of either list.
    void sortByColumn(QTreeWidget *list, int column);

    // The staff records (create, edit, delete, pictures, e-mail).
    void EditPersonal(bool IsNew);
    void DeletePersonal();
    void AddPersonalBild();
    void DeletePersonalBild();
    void SendPersonalEMail();

    // The picture file of a staff member in the data folder.
    static QString PictureFile(qint32 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void defineTools();
    void Form_Load();
    void layoutPanes() override;
    // Text, sub-items and icon of a list row from G().PersonalRecord.
    void fillItem(QTreeWidgetItem *item, const PersonalRecordType &r);
    int selectedId() const;
    void showPicture(const QString &file);
    void clearPicture(const QString &caption);
    void openSelectedHit();
    Qt::SortOrder detailOrder_ = Qt::DescendingOrder;
    Qt::SortOrder resultOrder_ = Qt::DescendingOrder;
    int detailSortColumn_ = -1; // -1: in the order of the query
    int resultSortColumn_ = -1;
};

// Plugs the staff window into the window openers of the main window.
void RegisterPersonalWindow();

// What the window's export command shows modally: the staff export wizard
// once it is plugged in, until then the not-available notice.
using PersonalExportFunction = std::function<void(QWidget *owner)>;
void setPersonalExport(PersonalExportFunction open);

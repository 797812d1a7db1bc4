#pragma once
#include "app/till/sale/TillCustomers.h"

#include <QDialog>
#include <Qt>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;

// The till's customer choice. The opener puts the walk-in customer into the
// customer part of SitzungRecord, sets `Status` 0 and opens it modally; when
// it has closed, `Status` 1 means the customer part holds the accepted
// customer (and the plate of the chosen vehicle in `Kennzeichen`), 0 that
// nothing was chosen. Locked customers are never listed. Users with the
// customers right create customers here through the customer detail dialog.
class frmKasseKundenSuche : public QDialog {
    Q_OBJECT
public:
    explicit frmKasseKundenSuche(QWidget *parent = nullptr);

    // Mode 0 all unlocked customers by number, 1 those whose Name_1 contains
    // SearchText, 2 those whose Ort contains it (both by Name_1).
    void LoadKunden(int Mode, const QString &SearchText);
    void cmdSuche_Click();
    void cmdOK_Click();
    void cmdNew_Click();
    void cmdCancel_Click();
    void optSuche_Click(int Index);
    void lvwKunde_ItemClick(QTreeWidgetItem *Item);
    void lvwKunde_ColumnClick(int Column);

    WizardPane *wizPane;
    QLabel *lblBezeichnung;
    QLineEdit *txtKundenNummer;
    QPushButton *cmdSuche;
    QPushButton *cmdNew;
    std::array<QRadioButton *, 3> optSuche;
    QTreeWidget *lvwKunde;
    QLabel *lblKFZ;
    QTreeWidget *lvwKFZ;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    int chosenOption() const;
    void refill();
    void focusIfShown(QWidget *w);

    KundenSuchListe m_liste; // the rows of the last fill
    bool m_filling = false;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // the first header click sorts ascending
};

// The till's customer search, modal with `owner`; SitzungRecord as above.
void RunKundenSuche(QWidget *owner);

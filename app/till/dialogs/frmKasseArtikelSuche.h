#pragma once
#include "app/articles/ArtikelAbfragen.h"
#include "app/articles/ArtikelSuchItem.h"
#include "platform/base/Currency.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <Qt>
#include <cstddef>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;

// The till's article lookup. The caller fills ArtikelRecord for a search
// (`Name` and `Nummer` the typed text, `OK` 0) and opens it modally; after it
// has closed, `OK` 1 means the cashier took the article in `Nummer` (the
// other fields hold its data), `OK` 0 that nothing was taken. A cashier with
// the article right may also create or change an article here: the detail
// dialog confirms the values in ArtikelRecord and this dialog writes the
// Artikel row.
class frmKasseArtikelSuche : public QDialog {
    Q_OBJECT
public:
    explicit frmKasseArtikelSuche(QWidget *parent = nullptr);
    ~frmKasseArtikelSuche() override;

    // The search over number (beginning), name, long text and both
    // additional fields; the pattern characters keep their meaning.
    void cmdSuche_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void tvwGruppe_NodeClick(QTreeWidgetItem *Node);
    void lvwArtikel_ColumnClick(int Column);

    WizardPane *wizPane;
    QLabel *lblSuchBegriff;
    QLineEdit *txtSuchBegriff;
    QPushButton *cmdSuche;
    QPushButton *cmdNew;
    QPushButton *cmdEdit;
    QTreeWidget *tvwGruppe;
    QTreeWidget *lvwArtikel;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void LoadWarenGruppen();
    // Fills the list from the article rows `read` gives (the new listing;
    // TillArticles.h).
    void ListArtikel(const std::function<ArtikelSuchListe()> &read);
    void ChooseRow(QTreeWidgetItem *item);
    void CopyRow();
    void FillRow(QTreeWidgetItem *item);
    void Take();
    void focusIfShown(QWidget *w);

    ArtikelSuchListe m_liste;        // the rows of the last listing
    std::size_t m_current = 0;       // the listed row chosen last
    ArtikelSuchTexte m_texte; // the figure texts of the current listing
    QIcon m_rowIcon;                     // the file icon every listed row shows
    bool m_filling = false;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // the first header click sorts ascending
};

// The till's article search: fills ArtikelRecord for a search with the typed
// text, opens the dialog modally and returns true when an article was taken
// (its number then in ArtikelRecord.Nummer).
bool RunArtikelSuche(QWidget *owner, const QString &typed);

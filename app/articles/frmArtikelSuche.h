#pragma once
#include "app/articles/ArtikelAbfragen.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WizardPane;

// Finds an article by a word of its name or long text or by its full number
// and hands the chosen article back in G().ArtikelRecord (OK 1 when taken).
// The search starts at once with the record's Name.
class frmArtikelSuche : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelSuche(QWidget *parent = nullptr);
    ~frmArtikelSuche() override;

    WizardPane *wizPane;
    QLabel *lblSuchBegriff;
    QLineEdit *txtSuchBegriff;
    QPushButton *cmdSuche, *cmdOK, *cmdCancel;
    QTreeWidget *lvwArtikel;

    void cmdSuche_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void chooseRow(QTreeWidgetItem *item);

    ArtikelSuchListe liste_; // the rows of the last search
    bool filling_ = false;
    QIcon rowIcon_; // the file icon every listed row shows
};

// Shows the article search modally for G().ArtikelRecord.
void ShowArtikelSuche(QWidget *owner);

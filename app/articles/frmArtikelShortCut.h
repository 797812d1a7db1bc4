#pragma once
#include "app/articles/ShortCutStore.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class VTRNTitleBar;
class WizardPane;

// The till's quick keys: five pages of twenty keys. The buttons are the
// working copy of the current page (page names, key captions, the article
// number in each key's "Tag"); "Ebene &speichern" writes the current page's
// name and its twenty keys in one transaction. Rows are only changed, never
// added or removed.
class frmArtikelShortCut : public QDialog {
    Q_OBJECT
public:
    explicit frmArtikelShortCut(QWidget *parent = nullptr);

    WizardPane *wizPane;
    VTRNTitleBar *Title_Artikel;
    QList<QPushButton *> cmdGruppe;  // 0..4 = GroupNumber
    QList<QPushButton *> cmdArtikel; // 0..19 = Number
    QLabel *lblEbeneName, *lblArtikelName, *lblArtikelNummer;
    QLineEdit *txtEbeneName, *txtArtikelName, *txtArtikelNummer;
    QPushButton *cmdSearch, *cmdSave, *cmdCancel;

    int currentPage() const { return page_; }
    int currentKey() const { return key_; }
    static QString tag(const QPushButton *key);

    void cmdGruppe_Click(int index);
    void cmdArtikel_Click(int index);
    void cmdSearch_Click();
    void cmdSave_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    // Whether the current page's key `nummer` has a row (the one the editor
    // changes; none is added).
    bool hasKeyRow(int nummer) const;

    std::vector<ShortCutGroupRow> pages_;
    std::vector<ShortCutRow> keys_;
    int page_ = 0;
    int key_ = 0;
};

// Shows the quick-key editor modally.
void ShowArtikelShortCut(QWidget *owner);

#pragma once
#include "app/articles/ArtikelSideDialog.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class WizardPane;
class sevText;

// The articles the till books together with one article (table
// VerbundArtikel), each with a count: the article selected in the article
// window's list is the source; links are added and removed at once.
class frmArtikelVerbund : public QDialog, public artikelside::ArtikelEntry {
    Q_OBJECT
public:
    explicit frmArtikelVerbund(QWidget *parent = nullptr);

    WizardPane *wizPane;
    sevText *txtAnzahl;

    // False when no source article could be determined (the error box was
    // shown); such a dialog is not opened.
    bool loaded() const { return loaded_; }
    const QString &sourceNummer() const { return source_; }

    void cmdSuchen_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();

private:
    void Form_Load();
    void LoadVerbundArtikel();
    void resetFields();

    artikelside::ArtikelLookup artikel_;
    QString source_;
    bool loaded_ = false;
};

// Shows the linked-article dialog modally for the article window's selected
// article; without one, only the error box.
void ShowArtikelVerbund(QWidget *owner);

#pragma once
#include "app/articles/ArtikelSideDialog.h"

#include <QDialog>
#include <QString>

struct AktionsPreisRow;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class WizardPane;
class sevText;

// The promotional prices of all articles (table AktionsPreise): an article
// looked up by its number gets a special price for a period; rows are added
// and removed at once, one row per article number.
class frmArtikelAktionsPreis : public QDialog, public artikelside::ArtikelEntry {
    Q_OBJECT
public:
    explicit frmArtikelAktionsPreis(QWidget *parent = nullptr);

    WizardPane *wizPane;
    sevText *txtPreis, *txtVon, *txtBis;

    void cmdSuchen_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();

private:
    void Form_Load();
    void LoadAktionsPreise();
    void resetFields();

    void appendListRow(const AktionsPreisRow &row);

    artikelside::ArtikelLookup artikel_;
};

// Shows the promotional-price dialog modally.
void ShowArtikelAktionsPreis(QWidget *owner);

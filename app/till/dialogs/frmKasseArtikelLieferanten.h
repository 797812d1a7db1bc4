#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class WizardPane;

// The choice among the articles that share one supplier order number: one
// entry per link of that number whose article and supplier both exist, the
// first one selected. `chosen` is what the till's input line gets after
// the dialog: the article number of the entry taken with "Übernehmen", or
// the empty text when cancelled.
class frmKasseArtikelLieferanten : public QDialog {
    Q_OBJECT
public:
    frmKasseArtikelLieferanten(QWidget *parent, const QString &bestellNummer);

    WizardPane *wizPane;
    QTreeWidget *lvwArtikel;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString chosen;

    void reject() override; // Cancel and Escape: nothing chosen

private:
    void Form_Load(const QString &bestellNummer);
    void cmdOK_Click();
};

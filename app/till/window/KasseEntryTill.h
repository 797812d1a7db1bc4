/*
 * Gives the article entry and the input line one shared adapter to the till window, so neither has
 * to know frmKasse itself.
 */
#pragma once
#include "app/till/window/ArticleEntryTill.h"
#include "app/till/window/InputLine.h"

class frmKasse;

// The till window as the article entry and the input line see it.
class KasseEntryTill : public ArticleEntryTill, public InputLineTill {
public:
    explicit KasseEntryTill(frmKasse &kasse) : m_kasse(kasse) {}

    QString inputText() const override;
    void setInputText(const QString &text) override;
    QString quantityText() const override;
    void setQuantityText(const QString &text) override;
    void InsertBestellung(const ArtikelRecordType &a) override;
    bool VerbundAktiv() const override;
    void BookVerbundArtikel(const QString &ArtikelNummer, double Anzahl) override;
    QWidget *owner() const override;
    void moveMousePointerAway() override;
    void doEvents() override;

    // These four serve InputLineTill: the Enter key, and the row, line and total that a count
    // change needs.
    void Enter() override;
    std::optional<OpenOrderRow> currentPosition() override;
    void ShowPositionInfo(QTreeWidgetItem *item) override;
    void UpdateSumme() override;

private:
    // Not owned: the window must outlive this adapter.
    frmKasse &m_kasse;
};

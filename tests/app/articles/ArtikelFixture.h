/*
 * Puts each article test on the common back-office set-up with no articles and no suppliers, so
 * that tests can compare absolute counts. A test first inserts rows through the helpers, then
 * creates frmArtikel, clicks its tools and reads the outcome from SQL, list rows, tree nodes and
 * recorded message texts. The helpers write directly to the database and refresh no window.
 * Answers and dialog handlers have to be scripted before the click that needs them.
 */
#pragma once
// Set-up of the article tests: a fresh shop database in a temporary folder
// that is program and data folder at once, scripted boxes and dialogs, a
// recorder in place of the desktop's "open", and small article helpers.
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelDetail.h"
#include "tests/app/ShopFixture.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace articlestest {

class ArtikelFixture : public shoptest::BackOfficeFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the database and the settings that the next
        // lines change.
        BackOfficeFixture::SetUp();
        G().VKPreisFormat = G().EKPreisFormat = QStringLiteral("###0.00");
        // The same rate of 19 that addArtikel writes to SteuerSatz.
        G().VollerSteuerSatz = 19;
        db.execute(QStringLiteral("DELETE FROM Artikel;"), vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM Lieferanten;"), vtr::db::ExecuteMode::FailOnError);
    }
    void TearDown() override
    {
        // A window still registered has to go before the base takes its set-up down. If there is
        // none and the pointer is null, delete does nothing.
        delete frmArtikel::Instance();
        BackOfficeFixture::TearDown();
    }

    void addArtikel(const QString &nummer, const QVariant &gruppe, const QVariant &name, double vk = 1.0,
                    double ist = 0, double ek = 0.5)
    {
        // Mind the order of the values: the purchase price ek is bound before the sales price vk,
        // the reverse of the parameter list. Group and name are QVariants so that a test can store
        // Null.
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                  "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, VolumenAngabe, "
                                  "SNAngabe, LagerAktiv, SollBestand, IstBestand, FreiFeld, Zusatz1, Zusatz2) VALUES "
                                  "(?, ?, ?, ?, ?, 0, 0, 19, 1, 'Stück', False, True, False, False, False, True, 0, "
                                  "?, '', '', '')"),
                   {nummer, gruppe, name, ek, vk, ist}, vtr::db::ExecuteMode::FailOnError);
    }
    int addLieferant(const QString &name)
    {
        db.execute(QStringLiteral("INSERT INTO Lieferanten (Name_1, KundenNummer, Anrede) VALUES (?, 'K1', 'Firma')"),
                   {name}, vtr::db::ExecuteMode::FailOnError);
        // The new row is taken to be the one with the highest ID.
        return db.scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten")).toInt();
    }
    void link(const QString &nummer, int lieferant, const QString &bestell, double ek)
    {
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                  "VALUES (?, ?, ?, ?)"),
                   {nummer, lieferant, bestell, ek}, vtr::db::ExecuteMode::FailOnError);
    }
    // An invalid or Null result turns into 0 or an empty text once the caller converts it.
    QVariant cell(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params); }

    static QStringList rows(const QTreeWidget *list, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    // The first tree node (in display order) with that text.
    static QTreeWidgetItem *nodeByText(QTreeWidget *tree, const QString &text)
    {
        // Where a supplier and a goods group share a text, the one shown first is returned.
        // Callers have to expect nullptr when nothing matches.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    QStringList messageTexts() { return ui.ui().texts(); }

    vtr::ui::ModalScriptGuard dialogs;
};

} // namespace articlestest

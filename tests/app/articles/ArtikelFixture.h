#pragma once
// Set-up of the article tests: a fresh shop database in a temporary folder
// that is program and data folder at once, scripted boxes and dialogs, a
// recorder in place of the desktop's "open", and small article helpers.
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelDetail.h"
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/shell/WindowOpeners.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedUi.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace articlestest {

class ArtikelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("VTRNTLRA_APPDIR", dir.path().toUtf8());
        resetGlobalData();
        resetWindowOpeners();
        const QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("4711");
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(path, QString(), options).created);
        db = vtr::db::Database::open(path);
        G().Datenbank = std::make_shared<vtr::db::Database>(db);
        G().SystemObjekt = std::make_shared<CSystem>();
        G().AppPfad = dir.path() + QLatin1Char('/');
        G().DBPfad = G().AppPfad;
        G().BenutzerRecord.Vorname = QStringLiteral("Anna");
        G().BenutzerRecord.Name = QStringLiteral("Berg");
        G().DefaultUrl = QStringLiteral("http://www.vtrntlra.example");
        G().VKPreisFormat = G().EKPreisFormat = QStringLiteral("###0.00");
        G().VollerSteuerSatz = 19;
        db.execute(QStringLiteral("DELETE FROM Artikel;"), vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM Lieferanten;"), vtr::db::ExecuteMode::FailOnError);
        vtr::shell::setOpener([this](const QString &target) { opened << target; });
    }
    void TearDown() override
    {
        delete frmArtikel::Instance();
        vtr::shell::setOpener({});
        resetWindowOpeners();
        resetGlobalData();
        db.close();
        qunsetenv("VTRNTLRA_APPDIR");
    }

    void addArtikel(const QString &nummer, const QVariant &gruppe, const QVariant &name, double vk = 1.0,
                    double ist = 0, double ek = 0.5)
    {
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
        return db.scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten")).toInt();
    }
    void link(const QString &nummer, int lieferant, const QString &bestell, double ek)
    {
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                  "VALUES (?, ?, ?, ?)"),
                   {nummer, lieferant, bestell, ek}, vtr::db::ExecuteMode::FailOnError);
    }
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
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    QStringList messageTexts() { return ui.ui().texts(); }

    QTemporaryDir dir;
    vtr::db::Database db;
    vtr::ui::ScriptedUiGuard ui;
    vtr::ui::ModalScriptGuard dialogs;
    QStringList opened;
};

} // namespace articlestest

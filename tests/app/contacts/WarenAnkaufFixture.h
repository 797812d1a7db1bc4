#pragma once
// Set-up of the supplier and goods purchase tests: the test shop, its
// folder as data folder too, and small helpers to add suppliers, articles
// and links.
#include "app/articles/frmWarenAnkauf.h"
#include "tests/app/ShopFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace contactstest {

// One case of a check table: how the fields are broken, the message the
// click gives and where it puts the focus.
struct PruefFall {
    const char *name;
    std::function<void(frmWarenAnkauf &)> brich;
    const char *meldung;
    std::function<QWidget *(frmWarenAnkauf &)> fokus;
};

class WarenAnkaufFixture : public shoptest::ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        G().AppPfad = dir.path() + QLatin1Char('/');
        G().DBPfad = G().AppPfad;
        G().VKPreisFormat = QStringLiteral("###0.00");
        G().WaehrungsSymbol = QStringLiteral("€");
        G().VollerSteuerSatz = 19;
        G().WarenAnkauf = true;
        exec("DELETE FROM Artikel;");
        exec("DELETE FROM Lieferanten;");
        exec("DELETE FROM ArtikelLieferanten;");
        exec("DELETE FROM ArtikelSerienNummern;");
    }

    void exec(const char *sql, const QVariantList &params = {})
    {
        db.execute(QString::fromUtf8(sql), params, vtr::db::ExecuteMode::FailOnError);
    }
    QVariant scalar(const char *sql, const QVariantList &params = {})
    {
        return db.scalar(QString::fromUtf8(sql), params);
    }
    int count(const char *table)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QString::fromLatin1(table))).toInt();
    }
    // Adds a supplier; returns its LieferantID.
    int addSupplier(const QString &anrede, const QString &name, const QString &strasse = QString(),
                    const QString &plz = QStringLiteral("12345"), const QString &ort = QStringLiteral("Musterstadt"))
    {
        exec("INSERT INTO Lieferanten (Anrede, Name_1, Strasse, PLZ, Ort) VALUES (?, ?, ?, ?, ?);",
             {anrede, name, strasse, plz, ort});
        return scalar("SELECT MAX(LieferantID) FROM Lieferanten;").toInt();
    }
    void addArticle(const QString &nummer, const QVariant &steuer = 19.0, const QString &gruppe = QStringLiteral("Spiele"),
                    const QString &einheit = QStringLiteral("Stück"))
    {
        exec("INSERT INTO Artikel (Nummer, Name, WarenGruppe, Einheit, SteuerSatz, EKPreis, VKPreis) "
             "VALUES (?, 'Artikel', ?, ?, ?, 1, 2);",
             {nummer, gruppe, einheit, steuer});
    }
    void addLink(const QString &nummer, int lieferant, double ek)
    {
        exec("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) VALUES (?, ?, ?, ?);",
             {nummer, lieferant, nummer, ek});
    }
    // A valid article in the goods purchase window's fields.
    static void fillArticle(frmWarenAnkauf &w, const QString &nummer, const QString &anzahl = QStringLiteral("2"),
                            const QString &ek = QStringLiteral("12,50"))
    {
        w.txtArtikelNummer->setText(nummer);
        w.txtArtikelName->setText(QStringLiteral("Artikel ") + nummer);
        w.cboWarenGruppe->setEditText(QStringLiteral("Konsolen"));
        w.cboEinheit->setEditText(QStringLiteral("Stück"));
        w.txtMenge->setText(QStringLiteral("1"));
        w.txtAnzahl->setText(anzahl);
        w.cboSteuerSatz->setEditText(QStringLiteral("19,0"));
        w.txtEKPreis->setText(ek);
        w.txtVKPreis->setText(QStringLiteral("19,90"));
    }
    // Shows the window and gives it the keyboard.
    static void showActive(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }
    vtr::ui::ScriptedUi &boxes() { return ui.ui(); }
    QString lastText() { return boxes().messages.empty() ? QString() : boxes().messages.back().text; }
};

} // namespace contactstest

/*
 * Writes a large article list into a shop database and points the program's global data at such a
 * database. The fill works on a connection the caller hands in, while the set-up opens a second
 * one from the location and password and keeps it in the global block. The number helpers and the
 * fill share one rule, the parity of the article's index, so a caller looking for article i must
 * use the helper that fits i. The rows are there for the other connection once the fill has
 * committed.
 */
#include "bench/common/TillBench.h"

#include "app/core/GlobalData.h"
#include "app/core/Startup.h"
#include "components/utils/CSystem.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/Codec.h"

#include <QFile>

namespace vtr::bench {

// Article 42 becomes "100042"; the numbers keep six digits while i is below 900000.
QString inHouseNumber(int i)
{
    return QStringLiteral("%1").arg(100000 + i);
}

// The index is padded to ten digits between "40" and "7", so article 41 becomes "4000000000417",
// thirteen characters.
QString eanNumber(int i)
{
    return QStringLiteral("40%1").arg(i, 10, 10, QLatin1Char('0')) + QLatin1Char('7');
}

void fillTillArticles(db::Database &db, int articles)
{
    db::Transaction tx(db);
    const auto nummer = [](int i) { return i % 2 == 0 ? inHouseNumber(i) : eanNumber(i); };
    // One statement's rows after the other, so the server gets each in batches.
    for (int i = 0; i < articles; ++i)
        db.executeBatched(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                         "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, "
                                         "VolumenAngabe, SNAngabe, LagerAktiv, SollBestand, IstBestand) VALUES (?, ?, "
                                         "?, 1, ?, 0, 0, 19, 1, 'Stk', True, True, False, False, False, True, 0, 10)"),
                          {nummer(i), QStringLiteral("Gruppe %1").arg(i % 40), QStringLiteral("Artikel %1").arg(i),
                           double(i % 1000) / 10.0 + 0.5});
    // The same parity rule gives the number again, so each supplier row matches an article of the
    // first loop.
    for (int i = 0; i < articles; ++i)
        db.executeBatched(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                         "EKPreis) VALUES (?, ?, ?, 1)"),
                          {nummer(i), i % 25, QStringLiteral("B-%1").arg(i)});
    db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis, SteuerSatz, Menge, Einheit, Aktiv) "
                              "VALUES ('@@21', 'Theke', 0, 7, 1, 'kg', True)"));
    tx.commit();
}

void setUpTillGlobals(const BenchDatabase &at, const QString &folder)
{
    // The file name is appended directly, so `folder` must end with a separator.
    QFile karten(folder + QStringLiteral("karten.txt"));
    if (karten.open(QIODevice::WriteOnly))
        karten.write(text::encode(QStringLiteral("VISA\r\n")));
    karten.close();

    GlobalData &g = G();
    g.Datenbank = std::make_shared<db::Database>(db::Database::open(at.location, false, false, at.password));
    g.SystemObjekt = std::make_shared<CSystem>();
    g.AppPfad = g.DBPfad = folder;
    g.DecimalStellen = 2;
    g.VKPreisFormat = QStringLiteral("###0.00");
    g.WaehrungsSymbol = QStringLiteral("EUR");
    g.VollerSteuerSatz = 19;
    g.HalberSteuerSatz = 7;
    g.EnabledOrderSearch = true;
    g.DisabledAskForNewArtikel = true;
    g.ShowLagerBestand = true; // the program's default
    LoadColors();
}

} // namespace vtr::bench

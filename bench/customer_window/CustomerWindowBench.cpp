// Opening the customer window on a large customer file: the window's load,
// which lists every customer as one row, beside its floor, the bare query
// reading the same rows and their texts. The goal is at most twice the floor.
//
//   bench_customer_window [customers] [runs]
#include "app/contacts/frmKunden.h"
#include "app/core/GlobalData.h"
#include "bench/common/WindowBench.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>
#include <vector>

using vtr::bench::measure;
using vtr::db::Database;

namespace {

// All rows go in under one transaction, and FailOnError is passed so that a row that cannot be
// written is not skipped, which would make the list shorter than asked for. The postcode runs from
// 10000 to 99999 and then starts again, so it keeps five digits; customers 0, 50, 100 and so on
// are blocked.
void fill(Database &db, int customers)
{
    vtr::db::Transaction tx(db);
    for (int i = 0; i < customers; ++i)
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, "
                                  "Telefon, EMail, Rabatt, PreisGruppe, Gesperrt) VALUES (?, 'Herr', ?, '', ?, ?, "
                                  "'Musterstadt', '0123 4567', ?, 0, 0, ?)"),
                   {QString::number(10000 + i), QStringLiteral("Kunde %1").arg(i),
                    QStringLiteral("Hauptstr. %1").arg(i % 300), QString::number(10000 + i % 90000).left(5),
                    QStringLiteral("kunde%1@laden.example").arg(i), i % 50 == 0},
                   vtr::db::ExecuteMode::FailOnError);
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    vtr::bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    // The shop must stay in scope until the last measurement, because its temporary folder goes
    // with it.
    const vtr::bench::TemporaryShop shop([&](Database &db) { fill(db, customers); });
    G().BenutzerRecord.R_Kunden = true;

    const double floor = measure("floor: query and row texts, all customers", runs, [] {
        vtr::db::Recordset rs = G().Datenbank->openRecordset(
            QStringLiteral("SELECT * FROM Kunden ORDER BY Name_1 ASC;"), vtr::db::RecordsetType::Snapshot);
        // The summed lengths give the texts a use; a sum of 0 shows that nothing was read.
        long long chars = 0;
        for (; !rs.eof(); rs.moveNext())
            for (const char *c : {"KundenNummer", "Name_1", "Strasse", "PLZ", "Ort", "Telefon", "EMail"})
                chars += rs.text(QString::fromLatin1(c)).size();
        if (chars == 0)
            std::printf("no rows\n");
    });
    int listed = 0;
    const double window = measure("customer window opened, every row listed", runs, [&] {
        // The window is local to the step, so its construction, the events handled after show()
        // and its destruction are all in the time.
        frmKunden w;
        w.show();
        QCoreApplication::processEvents();
        // Each run overwrites the count, so the last one is printed; -1 means the list was not
        // found by its name.
        listed = w.findChild<QTreeWidget *>(QStringLiteral("lvwDetail"))
                     ? w.findChild<QTreeWidget *>(QStringLiteral("lvwDetail"))->topLevelItemCount()
                     : -1;
    });
    std::printf("  rows listed: %d   ratio to the floor: %.1f (goal <= 2)\n", listed, floor > 0 ? window / floor : 0.0);
    return 0;
}

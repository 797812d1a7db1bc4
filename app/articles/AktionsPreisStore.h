#pragma once
// The promotional prices (`AktionsPreise`): one row per article with its
// price and the days it applies. This store is the table's one reader and
// its one writer.
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// One row of `AktionsPreise`. `Von` and `Bis` are empty where the row holds
// no date.
struct AktionsPreisRow {
    QString artikelNummer;
    QString artikelName;
    vtr::Currency vkPreis;
    std::optional<QDate> von;
    std::optional<QDate> bis;
    vtr::Currency aktionsPreis;
};

// Every promotional price, the latest end first.
std::vector<AktionsPreisRow> ReadAktionsPreise(vtr::db::Database &db);
// Adds one promotional price as `row` gives it.
void AddAktionsPreis(vtr::db::Database &db, const AktionsPreisRow &row);
// Deletes the promotional prices of article `nummer`.
void LoescheAktionsPreis(vtr::db::Database &db, const QString &nummer);

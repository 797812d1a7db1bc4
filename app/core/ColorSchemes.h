#pragma once
// The colour schemes of the back-office windows (`Colors`): one row per
// scheme with its four colours as OLE colours (0x00BBGGRR) and the flag of
// the one in use. The settings dialog lists, adds and edits them; start-up
// reads the active one. Each function runs one statement or one single-row
// write with bound values; errors of the database are thrown.
#include "app/core/GlobalData.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

struct FarbSchema {
    qint32 ID = 0;
    QString Name;
    quint32 BC = 0, FC = 0, PBC = 0, TBC = 0;
    bool Aktiv = false;
};
enum class FarbSchemaFarbe { BC, FC, PBC, TBC };

// The stored fields of the current `Colors` row.
FarbSchema ReadColorsRow(const vtr::db::Recordset &rs);
// Every scheme in the order the table gives them.
std::vector<FarbSchema> FarbSchemata(vtr::db::Database &db);
// Whether the scheme's row still exists (another PC may have deleted it).
bool FarbSchemaVorhanden(vtr::db::Database &db, qint32 id);
// The colours a new scheme starts with ("Silver").
FarbenRecord StandardFarben();
// Adds a scheme with the colours of StandardFarben; returns its ID.
qint32 NeuesFarbSchema(vtr::db::Database &db, const QString &name, bool aktiv);
// Stores one colour of the scheme; a scheme deleted meanwhile stays deleted.
void SetzeFarbSchemaFarbe(vtr::db::Database &db, qint32 id, FarbSchemaFarbe farbe, quint32 colour);
// Marks every scheme not in use.
void DeaktiviereFarbSchemata(vtr::db::Database &db);
// Marks the scheme in use (the others are the caller's to clear first).
void AktiviereFarbSchema(vtr::db::Database &db, qint32 id);

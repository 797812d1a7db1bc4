#include "app/documents/BelegLoeschen.h"

#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

const char *const BelegImAbschlussText =
    "Dieser Beleg gehört zu einem Kassenabschluss und kann nicht gelöscht werden.";

namespace {
// A receipt of a closing: stamped with the closing's number, or marked taken in.
const QString ImAbschluss = QStringLiteral("(Nz(Abschluss, False) <> False OR Nz(AbschlussID, 0) <> 0)");
} // namespace

bool BelegImKassenAbschluss(vtr::db::Database &db, qint32 id)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Rechnung WHERE RechnungID = ? AND ") + ImAbschluss, {id})
               .toInt()
        > 0;
}

bool LoescheOffenenBeleg(vtr::db::Database &db, qint32 id)
{
    using vtr::db::ExecuteMode;
    // Lines and head go together: a failure never leaves a head without its
    // lines. The head goes only while it is open; the test is part of the
    // statement, so a closing stamping it at the same time wins.
    vtr::db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM RechnungsDetail WHERE RechnungID = ?"), {id}, ExecuteMode::FailOnError);
    const int geloescht = db.execute(QStringLiteral("DELETE FROM Rechnung WHERE RechnungID = ? AND NOT ") + ImAbschluss,
                                     {id}, ExecuteMode::FailOnError);
    if (geloescht == 0 && BelegImKassenAbschluss(db, id)) {
        tx.rollback();
        return false;
    }
    tx.commit();
    return true;
}

std::vector<RechnungRow> LeseBelege(vtr::db::Database &db, std::optional<QDate> tag)
{
    const QString felder = QStringLiteral("SELECT RechnungID, Datum, Zeit, Kunde, ZahlArt, Betrag_Gesamt FROM Rechnung ");
    const QString ordnung = QStringLiteral("ORDER BY RechnungID DESC");
    vtr::db::Recordset rs = tag ? db.openRecordset(felder + QStringLiteral("WHERE Datum = ? ") + ordnung,
                                                   vtr::db::RecordsetType::Snapshot, {*tag})
                                : db.openRecordset(felder + ordnung, vtr::db::RecordsetType::Snapshot);
    std::vector<RechnungRow> belege;
    for (; !rs.eof(); rs.moveNext())
        belege.push_back(ReadRechnungRow(rs));
    return belege;
}

std::vector<RechnungsDetailRow> LeseBelegLinien(vtr::db::Database &db, qint32 id)
{
    vtr::db::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                        "VKPreis_Brutto FROM RechnungsDetail WHERE RechnungID = ? ORDER BY Zeit ASC"),
                         vtr::db::RecordsetType::Snapshot, {id});
    std::vector<RechnungsDetailRow> linien;
    for (; !rs.eof(); rs.moveNext())
        linien.push_back(ReadRechnungsDetailRow(rs));
    return linien;
}

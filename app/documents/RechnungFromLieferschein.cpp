#include "app/documents/RechnungFromLieferschein.h"
#include "app/core/RechnungRows.h"

#include "app/till/sale/SaleWriter.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"

#include <set>

using vtr::Currency;
using vtr::db::ExecuteMode;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

std::vector<LieferKunde> LeseLieferKunden(vtr::db::Database &db)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Kunden.KundenID, Kunden.KundenNummer, Lieferung.Kunde FROM Kunden INNER JOIN Lieferung "
                       "ON Kunden.KundenID = Lieferung.KundenNummer WHERE Lieferung.InRechnung = 0 GROUP BY "
                       "Kunden.KundenID, Kunden.KundenNummer, Lieferung.Kunde ORDER BY Lieferung.Kunde ASC"),
        RecordsetType::Snapshot);
    std::vector<LieferKunde> out;
    std::set<qint32> keys;
    for (; !rs.eof(); rs.moveNext()) {
        const qint32 id = rs.value(0).toInt();
        if (!keys.insert(id).second)
            continue; // a key already present: the first text stays
        out.push_back({id, rs.value(1).toString() + QStringLiteral(" - ") + rs.value(2).toString()});
    }
    return out;
}

std::vector<OffenerLieferschein> LeseOffeneLieferscheine(vtr::db::Database &db, qint32 kundenID)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT LieferungID, Datum, Zeit, Betrag_Gesamt, Kunde FROM Lieferung "
                                                   "WHERE KundenNummer = ? AND InRechnung = 0 ORDER BY LieferungID ASC"),
                                    RecordsetType::Snapshot, {kundenID});
    std::vector<OffenerLieferschein> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.value(QStringLiteral("LieferungID")).toInt(), rs.value(QStringLiteral("Datum")).toDate(),
                       rs.value(QStringLiteral("Zeit")).toTime(), rs.currency(QStringLiteral("Betrag_Gesamt")),
                       rs.text(QStringLiteral("Kunde"))});
    return out;
}

QString LieferRechnungZusatz(const std::vector<std::pair<qint32, QDate>> &notes)
{
    QString z = QStringLiteral("In dieser Rechnung sind folgende Lieferungen enthalten: ");
    for (const auto &[id, datum] : notes)
        z += QStringLiteral(" Lf - Nr.") + QString::number(id) + QStringLiteral(" vom: ") +
             vtr::text::vbFormat(datum, QStringLiteral("Short Date")) + QStringLiteral(", ");
    z.chop(2);
    return z;
}

LieferRechnung SchreibeLieferRechnung(vtr::db::Database &db, const QList<qint32> &lieferscheine, qint32 kundenID,
                                      const QString &kunde, const QString &maschine, qint32 personalID)
{
    vtr::db::Transaction tx(db);
    LieferRechnung result;
    std::vector<std::pair<qint32, QDate>> offen;
    for (qint32 id : lieferscheine) {
        // The note is claimed first, only while it is still open: a till
        // that sells it at the same moment waits for this transaction and
        // then finds it invoiced (and the other way round).
        if (db.execute(QStringLiteral("UPDATE Lieferung SET InRechnung = -1 WHERE LieferungID = ? AND InRechnung = 0"),
                       {id}, ExecuteMode::FailOnError) == 0)
            continue; // deleted or invoiced meanwhile
        Recordset rs = db.openRecordset(
            QStringLiteral("SELECT LieferungID, Datum, Betrag_Gesamt FROM Lieferung WHERE LieferungID = ?"),
            RecordsetType::Snapshot, {id});
        result.Summe += rs.currency(QStringLiteral("Betrag_Gesamt"));
        offen.emplace_back(id, rs.value(QStringLiteral("Datum")).toDate());
    }
    if (offen.empty())
        return result;
    result.Zusatz = LieferRechnungZusatz(offen);

    Recordset head = db.openRecordset(QStringLiteral("SELECT * FROM Rechnung WHERE RechnungID = -1"),
                                      RecordsetType::Dynaset);
    head.addNew();
    result.RechnungID = head.value(QStringLiteral("RechnungID")).toInt();
    head.setValue(QStringLiteral("Maschine"), maschine);
    head.setValue(QStringLiteral("PersonalNummer"), personalID);
    head.setValue(QStringLiteral("KundenNummer"), kundenID);
    head.setValue(QStringLiteral("Kunde"), kunde);
    head.setValue(QStringLiteral("ZahlArt"), QStringLiteral("RECHNUNG_OFFEN"));
    head.setValue(QStringLiteral("Betrag_Gesamt"), result.Summe);
    head.setValue(QStringLiteral("Betrag_Gegeben"), result.Summe);
    head.setValue(QStringLiteral("Betrag_Zurueck"), Currency());
    head.setValue(QStringLiteral("KartenTyp"), QString(QLatin1String("")));
    head.setValue(QStringLiteral("Abschluss"), false);
    head.setValue(QStringLiteral("Zusatz"), result.Zusatz);
    head.update();

    RechnungsDetailWriter lines(db, RechnungsDetailArt::AusLieferscheinen);
    for (const auto &note : offen) {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM LieferungDetail WHERE LieferungID = ?"),
                                        RecordsetType::Snapshot, {note.first});
        for (; !rs.eof(); rs.moveNext()) {
            const QDateTime jetzt = vtr::db::currentDateTime();
            RechnungsDetailRow line = ReadRechnungsDetailRow(rs);
            line.RechnungID = result.RechnungID;
            line.Maschine = maschine;
            line.Datum = jetzt.date();
            line.Zeit = QTime(jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second());
            line.PersonalNummer = personalID;
            line.KundenNummer = kundenID;
            line.Kunde = kunde;
            line.BestellNummer = supplierOrderNumber(db, line.ArtikelNummer);
            lines.add(line, rs.value(QStringLiteral("VKPreis_Netto")).toDouble());
        }
    }
    tx.commit();
    return result;
}

#include "app/documents/KasseDokumente.h"

#include "app/articles/ArtikelStore.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

using vtr::db::Database;
using vtr::db::ExecuteMode;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Table and column names come from the two fixed kinds, never from input.
QString sql(const DokumentArt &art, const char *pattern)
{
    return QString::fromLatin1(pattern)
        .replace(QStringLiteral("{Kopf}"), L(art.Kopf))
        .replace(QStringLiteral("{Linien}"), L(art.Linien))
        .replace(QStringLiteral("{ID}"), L(art.Schluessel));
}

} // namespace

const DokumentArt &LieferscheinArt()
{
    static const DokumentArt art{"Lieferung", "LieferungDetail", "LieferungID", true};
    return art;
}

const DokumentArt &AngebotArt()
{
    static const DokumentArt art{"Angebote", "AngebotsDetail", "AngebotID", false};
    return art;
}

std::vector<DokumentKopf> LeseDokumente(Database &db, const DokumentArt &art, std::optional<QDate> tag)
{
    const QString felder = sql(art, art.Lieferschein
                                        ? "SELECT {ID}, Datum, Zeit, Kunde, Betrag_Gesamt, InRechnung FROM {Kopf} "
                                        : "SELECT {ID}, Datum, Zeit, Kunde, Betrag_Gesamt FROM {Kopf} ");
    Recordset rs = tag ? db.openRecordset(felder + QStringLiteral("WHERE Datum = ? ORDER BY Zeit DESC"),
                                          RecordsetType::Snapshot, {*tag})
                       : db.openRecordset(felder + sql(art, "ORDER BY {ID} DESC"), RecordsetType::Snapshot);
    std::vector<DokumentKopf> out;
    for (; !rs.eof(); rs.moveNext()) {
        DokumentKopf k;
        k.ID = rs.value(L(art.Schluessel)).toInt();
        k.Datum = rs.value(QStringLiteral("Datum")).toDate();
        k.Zeit = rs.value(QStringLiteral("Zeit")).toTime();
        k.Kunde = rs.text(QStringLiteral("Kunde"));
        k.Betrag_Gesamt = rs.currency(QStringLiteral("Betrag_Gesamt"));
        if (art.Lieferschein)
            k.InRechnung = rs.value(QStringLiteral("InRechnung")).toBool();
        out.push_back(std::move(k));
    }
    return out;
}

std::vector<DokumentLinie> LeseDokumentLinien(Database &db, const DokumentArt &art, qint32 id)
{
    Recordset rs = db.openRecordset(sql(art, "SELECT ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                             "VKPreis_Brutto FROM {Linien} WHERE {ID} = ?"),
                                    RecordsetType::Snapshot, {id});
    std::vector<DokumentLinie> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.text(QStringLiteral("ArtikelNummer")), rs.text(QStringLiteral("ArtikelName")),
                       rs.value(QStringLiteral("Buchungs_Menge")).toDouble(), rs.value(QStringLiteral("Menge")).toDouble(),
                       rs.text(QStringLiteral("Einheit")), rs.currency(QStringLiteral("VKPreis_Brutto"))});
    return out;
}

namespace {

// Whether the open order of `maschine` holds a position of delivery note
// `LieferungID` already.
bool HaeltLieferschein(Database &db, const QString &maschine, qint32 LieferungID)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ? AND LieferungID = ?"),
                     {maschine, LieferungID})
               .toInt() > 0;
}

} // namespace

DokumentLadung LadeDokument(Database &db, const DokumentArt &art, qint32 id, const QString &maschine,
                            qint32 personalID)
{
    vtr::db::Transaction tx(db);
    DokumentLadung result;
    if (art.Lieferschein && HaeltLieferschein(db, maschine, id)) {
        result.art = DokumentLadung::InBestellung;
        return result;
    }
    qint32 kundenID = 0;
    {
        Recordset kopf = db.openRecordset(sql(art, "SELECT * FROM {Kopf} WHERE {ID} = ?"), RecordsetType::Snapshot,
                                          {id});
        if (kopf.eof()) {
            result.art = DokumentLadung::Verschwunden;
            return result;
        }
        if (art.Lieferschein && kopf.value(QStringLiteral("InRechnung")).toBool()) {
            result.art = DokumentLadung::InRechnung;
            return result;
        }
        kundenID = kopf.value(QStringLiteral("KundenNummer")).toInt();
    }
    if (const std::optional<KundenRecordType> k = LadeKunde(db, kundenID)) {
        DokumentKunde kunde;
        kunde.KundenID = k->KundenID;
        kunde.KundenNummer = k->KundenNummer;
        kunde.Anrede = k->Anrede;
        kunde.Name_1 = k->Name_1;
        kunde.Strasse = k->Strasse;
        kunde.PLZ = k->PLZ;
        kunde.Ort = k->Ort;
        kunde.Land = k->Land;
        kunde.Rabatt = k->Rabatt;
        result.kunde = kunde;
    }
    const qint32 kundeDerZeilen = result.kunde ? result.kunde->KundenID : 0;

    Recordset linien = db.openRecordset(sql(art, "SELECT * FROM {Linien} WHERE {ID} = ?"), RecordsetType::Snapshot,
                                        {id});
    Recordset bestellung =
        db.openRecordset(QStringLiteral("SELECT * FROM Bestellung WHERE ID = -1"), RecordsetType::Dynaset);
    const char *const kopiert[] = {"ArtikelNummer", "ArtikelName", "Buchungs_Menge", "Menge",   "Einheit",
                                   "EKPreis",       "SteuerSatz",  "SNNummer",       "WarenGruppe", "LangText",
                                   "Zusatz1",       "Zusatz2"};
    for (; !linien.eof(); linien.moveNext()) {
        bestellung.addNew();
        bestellung.setValue(QStringLiteral("Maschine"), maschine);
        bestellung.setValue(QStringLiteral("KundenNummer"), kundeDerZeilen);
        bestellung.setValue(QStringLiteral("PersonalNummer"), personalID);
        for (const char *feld : kopiert)
            bestellung.setValue(L(feld), linien.value(L(feld)));
        const vtr::Currency preis = linien.currency(QStringLiteral("VKPreis_Brutto"));
        bestellung.setValue(QStringLiteral("VKPreis"), preis);
        bestellung.setValue(QStringLiteral("VKPreis_Rabatt"), preis);
        bestellung.setValue(QStringLiteral("IsRabatt"), false);
        if (art.Lieferschein)
            bestellung.setValue(QStringLiteral("LieferungID"), id);
        bestellung.update();
    }
    tx.commit();
    return result;
}

bool LieferscheinInRechnung(Database &db, qint32 LieferungID)
{
    return db.scalar(QStringLiteral("SELECT InRechnung FROM Lieferung WHERE LieferungID = ?"), {LieferungID}).toBool();
}

void LoescheDokument(Database &db, const DokumentArt &art, qint32 id, bool lagerZurueck)
{
    vtr::db::Transaction tx(db);
    const bool bezahlt = art.Lieferschein && LieferscheinInRechnung(db, id);
    Recordset rs = db.openRecordset(sql(art, "SELECT ArtikelNummer, SNNummer, Buchungs_Menge, Menge FROM {Linien} "
                                             "WHERE {ID} = ?"),
                                    RecordsetType::Snapshot, {id});
    for (; !rs.eof(); rs.moveNext()) {
        const QString nummer = rs.text(QStringLiteral("ArtikelNummer"));
        if (!bezahlt && nummer == QLatin1String("401-Gutschein"))
            db.execute(QStringLiteral("DELETE FROM Gutscheine WHERE GutscheinID = ?"),
                       {rs.text(QStringLiteral("SNNummer")).trimmed().toInt()}, ExecuteMode::FailOnError);
        if (art.Lieferschein && lagerZurueck && !bezahlt)
            MoveStock(db, nummer,
                      rs.value(QStringLiteral("Buchungs_Menge")).toDouble() * rs.value(QStringLiteral("Menge")).toDouble(),
                      StockRule::StockKeepingOnly);
    }
    rs.close();
    db.execute(sql(art, "DELETE FROM {Linien} WHERE {ID} = ?"), {id}, ExecuteMode::FailOnError);
    db.execute(sql(art, "DELETE FROM {Kopf} WHERE {ID} = ?"), {id}, ExecuteMode::FailOnError);
    tx.commit();
}

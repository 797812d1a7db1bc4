#include "app/core/RechnungRows.h"

using vtr::Currency;
using vtr::db::Recordset;

namespace {

void get(const Recordset &rs, const QString &f, QString &out) { out = rs.text(f); }
void get(const Recordset &rs, const QString &f, Currency &out) { out = rs.currency(f); }
void get(const Recordset &rs, const QString &f, double &out) { out = rs.value(f).toDouble(); }
void get(const Recordset &rs, const QString &f, qint32 &out) { out = rs.value(f).toInt(); }
void get(const Recordset &rs, const QString &f, bool &out) { out = rs.value(f).toBool(); }
void get(const Recordset &rs, const QString &f, QDate &out) { out = rs.value(f).toDate(); }
void get(const Recordset &rs, const QString &f, QTime &out) { out = rs.value(f).toTime(); }

// Reads column `name` into `out` when the recordset holds it.
template <typename T> void take(const Recordset &rs, const char *name, T &out)
{
    if (const QString f = QString::fromLatin1(name); rs.hasField(f))
        get(rs, f, out);
}

// The columns a receipt's head and its lines both carry.
template <typename Row> void takeSaleColumns(const Recordset &rs, Row &row)
{
    take(rs, "RechnungID", row.RechnungID);
    take(rs, "Maschine", row.Maschine);
    take(rs, "Datum", row.Datum);
    take(rs, "Zeit", row.Zeit);
    take(rs, "PersonalNummer", row.PersonalNummer);
    take(rs, "KundenNummer", row.KundenNummer);
    take(rs, "Kunde", row.Kunde);
}

} // namespace

RechnungRow ReadRechnungRow(const Recordset &rs)
{
    RechnungRow r;
    takeSaleColumns(rs, r);
    take(rs, "ZahlArt", r.ZahlArt);
    take(rs, "Betrag_Gesamt", r.Betrag_Gesamt);
    take(rs, "Betrag_Gegeben", r.Betrag_Gegeben);
    take(rs, "Betrag_Zurueck", r.Betrag_Zurueck);
    take(rs, "KartenTyp", r.KartenTyp);
    take(rs, "Abschluss", r.Abschluss);
    take(rs, "Zusatz", r.Zusatz);
    take(rs, "AbschlussID", r.AbschlussID);
    take(rs, "UpdateKassenBuch", r.UpdateKassenBuch);
    take(rs, "RueckgabeVonID", r.RueckgabeVonID);
    return r;
}

RechnungsDetailRow ReadRechnungsDetailRow(const Recordset &rs)
{
    RechnungsDetailRow l;
    takeSaleColumns(rs, l);
    take(rs, "ArtikelNummer", l.ArtikelNummer);
    take(rs, "ArtikelName", l.ArtikelName);
    take(rs, "Buchungs_Menge", l.Buchungs_Menge);
    take(rs, "Menge", l.Menge);
    take(rs, "Einheit", l.Einheit);
    take(rs, "EKPreis", l.EKPreis);
    take(rs, "VKPreis_Brutto", l.VKPreis_Brutto);
    take(rs, "VKPreis_Netto", l.VKPreis_Netto);
    take(rs, "VKPreisOrg", l.VKPreisOrg);
    take(rs, "SteuerSatz", l.SteuerSatz);
    take(rs, "SNNummer", l.SNNummer);
    take(rs, "WarenGruppe", l.WarenGruppe);
    take(rs, "LangText", l.LangText);
    take(rs, "BestellNummer", l.BestellNummer);
    take(rs, "Zusatz1", l.Zusatz1);
    take(rs, "Zusatz2", l.Zusatz2);
    take(rs, "PreisInfo", l.PreisInfo);
    take(rs, "VKPreisEinheit", l.VKPreisEinheit);
    return l;
}

vtr::db::Recordset OpenForAdding(vtr::db::Database &db, const QString &table, const QString &idColumn)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = -1").arg(table, idColumn),
                            vtr::db::RecordsetType::Dynaset);
}

RechnungsDetailWriter::RechnungsDetailWriter(vtr::db::Database &db, RechnungsDetailArt art)
    : m_set(OpenForAdding(db, QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungID"))),
      m_art(art),
      m_idColumn(QStringLiteral("RechnungID"))
{
}

RechnungsDetailWriter::RechnungsDetailWriter(vtr::db::Database &db, const QString &table, const QString &idColumn)
    : m_set(OpenForAdding(db, table, idColumn)), m_art(RechnungsDetailArt::Beleg), m_idColumn(idColumn)
{
}

void RechnungsDetailWriter::add(const RechnungsDetailRow &row, std::optional<double> vkPreisNetto)
{
    using A = RechnungsDetailArt;
    const bool kopf = m_art != A::Beleg;
    const bool texte = m_art != A::Rueckgabe;
    const bool preisInfo = m_art == A::Verkauf || m_art == A::Beleg;
    auto set = [this](const char *name, const auto &value) { m_set.setValue(QString::fromLatin1(name), value); };
    m_set.addNew();
    m_set.setValue(m_idColumn, row.RechnungID);
    if (kopf) {
        set("Maschine", row.Maschine);
        set("Datum", row.Datum);
        set("Zeit", row.Zeit);
        set("PersonalNummer", row.PersonalNummer);
        set("KundenNummer", row.KundenNummer);
        set("Kunde", row.Kunde);
    }
    if (m_art == A::Verkauf)
        set("VKPreisOrg", row.VKPreisOrg);
    set("ArtikelNummer", row.ArtikelNummer);
    set("ArtikelName", row.ArtikelName);
    set("Buchungs_Menge", row.Buchungs_Menge);
    set("Menge", row.Menge);
    set("Einheit", row.Einheit);
    set("EKPreis", row.EKPreis);
    set("VKPreis_Brutto", row.VKPreis_Brutto);
    if (vkPreisNetto)
        set("VKPreis_Netto", *vkPreisNetto);
    else
        set("VKPreis_Netto", row.VKPreis_Netto);
    set("SteuerSatz", row.SteuerSatz);
    set("SNNummer", row.SNNummer);
    set("WarenGruppe", row.WarenGruppe);
    if (texte) {
        set("LangText", row.LangText);
        set("Zusatz1", row.Zusatz1);
        set("Zusatz2", row.Zusatz2);
        set("BestellNummer", row.BestellNummer);
    }
    if (preisInfo) {
        set("PreisInfo", row.PreisInfo);
        set("VKPreisEinheit", row.VKPreisEinheit);
    }
    m_set.update();
}

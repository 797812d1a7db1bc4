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

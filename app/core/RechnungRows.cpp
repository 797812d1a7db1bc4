#include "app/core/RechnungRows.h"

using vtr::Currency;
using vtr::db::Recordset;

namespace {

// Reads the columns the recordset holds into their fields.
class Fields {
public:
    explicit Fields(const Recordset &rs) : m_rs(rs) {}

    void text(const char *name, QString &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.text(f);
    }
    void money(const char *name, Currency &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.currency(f);
    }
    void number(const char *name, double &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.value(f).toDouble();
    }
    void whole(const char *name, qint32 &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.value(f).toInt();
    }
    void yesNo(const char *name, bool &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.value(f).toBool();
    }
    void date(const char *name, QDate &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.value(f).toDate();
    }
    void time(const char *name, QTime &out) const
    {
        if (const QString f = QString::fromLatin1(name); m_rs.hasField(f))
            out = m_rs.value(f).toTime();
    }

private:
    const Recordset &m_rs;
};

} // namespace

RechnungRow ReadRechnungRow(const Recordset &rs)
{
    const Fields f(rs);
    RechnungRow r;
    f.whole("RechnungID", r.RechnungID);
    f.text("Maschine", r.Maschine);
    f.date("Datum", r.Datum);
    f.time("Zeit", r.Zeit);
    f.whole("PersonalNummer", r.PersonalNummer);
    f.whole("KundenNummer", r.KundenNummer);
    f.text("Kunde", r.Kunde);
    f.text("ZahlArt", r.ZahlArt);
    f.money("Betrag_Gesamt", r.Betrag_Gesamt);
    f.money("Betrag_Gegeben", r.Betrag_Gegeben);
    f.money("Betrag_Zurueck", r.Betrag_Zurueck);
    f.text("KartenTyp", r.KartenTyp);
    f.yesNo("Abschluss", r.Abschluss);
    f.text("Zusatz", r.Zusatz);
    f.whole("AbschlussID", r.AbschlussID);
    f.yesNo("UpdateKassenBuch", r.UpdateKassenBuch);
    f.whole("RueckgabeVonID", r.RueckgabeVonID);
    return r;
}

RechnungsDetailRow ReadRechnungsDetailRow(const Recordset &rs)
{
    const Fields f(rs);
    RechnungsDetailRow l;
    f.whole("RechnungID", l.RechnungID);
    f.text("Maschine", l.Maschine);
    f.date("Datum", l.Datum);
    f.time("Zeit", l.Zeit);
    f.whole("PersonalNummer", l.PersonalNummer);
    f.whole("KundenNummer", l.KundenNummer);
    f.text("Kunde", l.Kunde);
    f.text("ArtikelNummer", l.ArtikelNummer);
    f.text("ArtikelName", l.ArtikelName);
    f.number("Buchungs_Menge", l.Buchungs_Menge);
    f.number("Menge", l.Menge);
    f.text("Einheit", l.Einheit);
    f.money("EKPreis", l.EKPreis);
    f.money("VKPreis_Brutto", l.VKPreis_Brutto);
    f.money("VKPreis_Netto", l.VKPreis_Netto);
    f.money("VKPreisOrg", l.VKPreisOrg);
    f.number("SteuerSatz", l.SteuerSatz);
    f.text("SNNummer", l.SNNummer);
    f.text("WarenGruppe", l.WarenGruppe);
    f.text("LangText", l.LangText);
    f.text("BestellNummer", l.BestellNummer);
    f.text("Zusatz1", l.Zusatz1);
    f.text("Zusatz2", l.Zusatz2);
    f.text("PreisInfo", l.PreisInfo);
    return l;
}

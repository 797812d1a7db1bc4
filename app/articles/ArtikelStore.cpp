#include "app/articles/ArtikelStore.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QFile>

QString ArtikelBildPfad(const QString &nummer)
{
    QString name = nummer;
    name.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return G().DBPfad + QStringLiteral("artimg_") + name + QStringLiteral(".bmp");
}

void ArtikelRecordDefaults(ArtikelRecordType &a, double vollerSteuerSatz, const QString &warenGruppe)
{
    a.New = true;
    a.OK = 0;
    a.Nummer.clear();
    a.WarenGruppe = warenGruppe;
    a.Bild = QPixmap();
    a.Name.clear();
    a.FreiFeld.clear();
    a.LangText.clear();
    a.EKPreis = a.VKPreis = a.VKPreis2 = a.VKPreis3 = vtr::Currency();
    a.SteuerSatz = vtr::Currency::fromDouble(vollerSteuerSatz);
    a.Einheit = QStringLiteral("Stück");
    a.Menge = 1;
    a.Rabatt = a.PreisAngabe = a.VolumenAngabe = a.SNAngabe = false;
    a.Aktiv = a.LagerAktiv = true;
    a.SollBestand = a.IstBestand = 0;
    a.Zusatz1.clear();
    a.Zusatz2.clear();
    a.Lieferanten.reset();
}

void ReadArtikelRecord(const vtr::db::Recordset &rs, ArtikelRecordType &a)
{
    // A Null reads as "" / 0 / false through the record set's accessors.
    auto text = [&rs](const char *f) { return rs.text(QString::fromLatin1(f)); };
    auto flag = [&rs](const char *f) { return rs.value(QString::fromLatin1(f)).toBool(); };
    auto number = [&rs](const char *f) { return rs.value(QString::fromLatin1(f)).toDouble(); };
    auto money = [&rs](const char *f) {
        return rs.isNull(QString::fromLatin1(f)) ? vtr::Currency() : rs.currency(QString::fromLatin1(f));
    };
    a.Nummer = text("Nummer");
    a.WarenGruppe = text("WarenGruppe");
    a.Name = text("Name");
    a.LangText = text("LangText");
    a.FreiFeld = text("FreiFeld");
    a.EKPreis = money("EKPreis");
    a.VKPreis = money("VKPreis");
    a.VKPreis2 = money("VKPreis2");
    a.VKPreis3 = money("VKPreis3");
    a.SteuerSatz = money("SteuerSatz");
    a.Einheit = text("Einheit");
    a.Menge = number("Menge");
    a.Rabatt = flag("Rabatt");
    a.Aktiv = flag("Aktiv");
    a.PreisAngabe = flag("PreisAngabe");
    a.VolumenAngabe = flag("VolumenAngabe");
    a.SNAngabe = flag("SNAngabe");
    a.LagerAktiv = flag("LagerAktiv");
    a.SollBestand = number("SollBestand");
    a.IstBestand = number("IstBestand");
    a.Zusatz1 = text("Zusatz1");
    a.Zusatz2 = text("Zusatz2");
    a.Lieferanten.reset();
}

namespace {

void setColumns(vtr::db::Recordset &rs, const ArtikelRecordType &a, bool withStock)
{
    rs.setValue(QStringLiteral("Nummer"), a.Nummer);
    rs.setValue(QStringLiteral("WarenGruppe"), a.WarenGruppe);
    rs.setValue(QStringLiteral("Name"), a.Name);
    rs.setValue(QStringLiteral("FreiFeld"), a.FreiFeld);
    rs.setValue(QStringLiteral("LangText"), a.LangText);
    rs.setValue(QStringLiteral("EKPreis"), a.EKPreis);
    rs.setValue(QStringLiteral("VKPreis"), a.VKPreis);
    rs.setValue(QStringLiteral("VKPreis2"), a.VKPreis2);
    rs.setValue(QStringLiteral("VKPreis3"), a.VKPreis3);
    rs.setValue(QStringLiteral("SteuerSatz"), a.SteuerSatz);
    rs.setValue(QStringLiteral("Menge"), a.Menge);
    rs.setValue(QStringLiteral("Einheit"), a.Einheit);
    rs.setValue(QStringLiteral("Rabatt"), a.Rabatt);
    rs.setValue(QStringLiteral("Aktiv"), a.Aktiv);
    rs.setValue(QStringLiteral("PreisAngabe"), a.PreisAngabe);
    rs.setValue(QStringLiteral("VolumenAngabe"), a.VolumenAngabe);
    rs.setValue(QStringLiteral("SNAngabe"), a.SNAngabe);
    rs.setValue(QStringLiteral("LagerAktiv"), a.LagerAktiv);
    rs.setValue(QStringLiteral("SollBestand"), a.SollBestand);
    if (withStock)
        rs.setValue(QStringLiteral("IstBestand"), a.IstBestand);
    rs.setValue(QStringLiteral("Zusatz1"), a.Zusatz1);
    rs.setValue(QStringLiteral("Zusatz2"), a.Zusatz2);
}

// The article's supplier rows become the record's list, under its number.
void replaceLieferanten(vtr::db::Database &db, const ArtikelRecordType &a)
{
    if (!a.Lieferanten)
        return;
    db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = ?"), {a.Nummer},
               vtr::db::ExecuteMode::FailOnError);
    for (const ArtikelLieferantZeile &l : *a.Lieferanten)
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                  "EKPreis) VALUES (?, ?, ?, ?)"),
                   {a.Nummer, l.LieferantID, l.BestellNummer, vtr::db::currencyValue(l.EKPreis)},
                   vtr::db::ExecuteMode::FailOnError);
}

} // namespace

bool WriteArtikelRow(vtr::db::Database &db, const ArtikelRecordType &a, const std::optional<ArtikelRead> &read,
                     vtr::db::Recordset *set)
{
    if (!read) {
        vtr::db::Transaction tx(db);
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                                 vtr::db::RecordsetType::Dynaset, {a.Nummer});
        rs.addNew();
        setColumns(rs, a, true);
        rs.update();
        replaceLieferanten(db, a);
        tx.commit();
        return true;
    }
    const bool renumbered = read->Nummer != a.Nummer;
    vtr::db::Transaction tx(db);
    vtr::db::Recordset own;
    vtr::db::Recordset *row = set;
    const bool stored = db.scalar(QStringLiteral("SELECT Count(*) FROM Artikel WHERE Nummer = ?"), {read->Nummer})
                            .toInt() > 0;
    if (!stored)
        return false;
    if (!row || !row->findFirst(QStringLiteral("Nummer = ?"), {read->Nummer})) {
        own = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                               vtr::db::RecordsetType::Dynaset, {read->Nummer});
        row = &own;
    }
    vtr::db::Recordset &rs = *row;
    rs.edit();
    setColumns(rs, a, false);
    rs.update();
    // Relative to the figure read: a sale booked meanwhile stays counted.
    db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand + ? WHERE Nummer = ?"),
               {a.IstBestand - read->IstBestand, a.Nummer}, vtr::db::ExecuteMode::FailOnError);
    if (renumbered) {
        const QVariantList moved{a.Nummer, read->Nummer};
        db.execute(QStringLiteral("UPDATE AktionsPreise SET ArtikelNummer = ? WHERE ArtikelNummer = ?"), moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE VerbundArtikel SET SourceArtikelNummer = ? WHERE SourceArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE VerbundArtikel SET DestArtikelNummer = ? WHERE DestArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE ArtikelSerienNummern SET ArtikelNummer = ? WHERE ArtikelNummer = ?"),
                   moved, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("UPDATE ShortCut SET ArtikelNummer = ? WHERE ArtikelNummer = ?"), moved, vtr::db::ExecuteMode::FailOnError);
        // A supplier list given is written under the new number below;
        // without one the stored rows follow the number.
        if (a.Lieferanten)
            db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = ?"), {read->Nummer},
                       vtr::db::ExecuteMode::FailOnError);
        else
            db.execute(QStringLiteral("UPDATE ArtikelLieferanten SET ArtikelNummer = ? WHERE ArtikelNummer = ?"),
                       moved, vtr::db::ExecuteMode::FailOnError);
    }
    replaceLieferanten(db, a);
    tx.commit();
    if (renumbered) {
        const QString from = ArtikelBildPfad(read->Nummer);
        const QString to = ArtikelBildPfad(a.Nummer);
        if (QFile::exists(from) && !QFile::exists(to))
            QFile::rename(from, to);
    }
    return true;
}

// Reading one article for the till.

std::optional<ArtikelRecordType> FindArtikel(vtr::db::Database &db, const QString &nummer)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                             vtr::db::RecordsetType::Snapshot, {nummer});
    if (rs.eof())
        return std::nullopt;
    ArtikelRecordType a;
    a.New = false;
    a.OK = 0;
    ReadArtikelRecord(rs, a);
    return a;
}

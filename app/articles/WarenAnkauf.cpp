/*
 * Carries a goods purchase from the entered article to the printed form. An article passes
 * PruefeWarenAnkaufArtikel and becomes a row of texts in WarenAnkaufZeileVon.
 * PruefeWarenAnkaufSpeichern checks the seller and the list, SpeichereWarenAnkauf books the rows
 * in one transaction, and PrintWarenankaufsbeleg draws them. Rows hold numbers and flags as text
 * until saving or printing, where small helpers convert them back. Those helpers read bad text as
 * 0 or off, so the article check has to come before a row is queued.
 */
#include "app/articles/WarenAnkauf.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/SerienNummerStore.h"
#include "app/contacts/LieferantenStore.h"

#include "app/core/ArticleNumbers.h"
#include "app/core/ErrorBox.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/WarenankaufFormular.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/VbFormat.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Text that is no German number silently becomes 0; "1,5" becomes 1.5.
double zahl(const QString &text) { return vtr::text::parseGermanNumber(text).value_or(0); }
// Also serves the tax rate, which the article record holds as a Currency too.
vtr::Currency geld(const QString &text) { return vtr::Currency::fromDouble(zahl(text)); }
QString flag(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }
// Counterpart of flag(): "-1" alone means on, so "1" or an empty text reads as off.
bool flagAn(const QString &text) { return text.trimmed() == QLatin1String("-1"); }

} // namespace

// --- Purchase list --------------------------------------------------------

const QStringList &WarenAnkaufListe::columnHeaders()
{
    // The order has to match the Sp... column indices, because text() uses a header's position
    // here as the index into the row.
    static const QStringList headers = {
        QStringLiteral("ArtikelNummer"), QStringLiteral("ArtikelName"),  QStringLiteral("Zusatz1"),
        QStringLiteral("Zusatz2"),       QStringLiteral("Menge"),        QStringLiteral("Einheit"),
        QStringLiteral("FreiFeld"),      QStringLiteral("LangText"),     QStringLiteral("WarenGruppe"),
        QStringLiteral("SteuerSatz"),    QStringLiteral("EK"),           QStringLiteral("VK"),
        QStringLiteral("Anzahl"),        QStringLiteral("SN"),           QStringLiteral("Aktiv"),
        QStringLiteral("Rabatt"),        QStringLiteral("PreisAngabe"),  QStringLiteral("VolumenAngabe"),
        QStringLiteral("SNAngabe"),      QStringLiteral("LagerHaltung"),
    };
    return headers;
}

QString WarenAnkaufListe::text(int row, const QString &header) const
{
    // The search is case-sensitive and gives -1 for an unknown header. Such a header or a row out
    // of range yields an empty text instead of an access outside the list.
    const int column = columnHeaders().indexOf(header);
    if (column < 0 || row < 0 || row >= count())
        return QString();
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// --- One article ------------------------------------------------------------

std::optional<WarenAnkaufPruefung> PruefeWarenAnkaufArtikel(vtr::db::Database &db, const WarenAnkaufArtikel &a,
                                                            const WarenAnkaufListe &liste)
{
    using F = WarenAnkaufFeld;
    // WarenAnkaufZeileVon trims in the same way, so the number checked here is the number that
    // gets queued.
    const QString nummer = a.ArtikelNummer.trimmed();
    if (nummer.isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine gültige Artikelnummer eingeben."), F::ArtikelNummer};
    // A number can be taken in two places: in the table, or in a queued row that the table does
    // not know yet.
    bool vergeben = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel WHERE Nummer = ?;"), {nummer}).toInt() > 0;
    // Queued rows are compared without regard to case, so a queued "AB1" blocks "ab1".
    for (const WarenAnkaufZeile &z : liste.rows())
        vergeben = vergeben || z[SpArtikelNummer].compare(nummer, Qt::CaseInsensitive) == 0;
    if (vergeben)
        return WarenAnkaufPruefung{QStringLiteral("Diese Artikelnummer wird bereits von einem anderen Artikel verwendet."),
                                   F::ArtikelNummer};
    // The checks stop at the first failure and return its message with the field concerned, so
    // their order decides which one the user sees first.
    if (a.WarenGruppe.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine gültige Warengruppe für diesen Artikel eingeben."),
                                   F::WarenGruppe};
    if (a.ArtikelName.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein gültigen Name für diesen Artikel eingeben."),
                                   F::ArtikelName};
    if (a.Einheit.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein gültige Einheit für diesen Artikel eingeben."),
                                   F::Einheit};
    // Quantities and prices above 0 and a rate from 0 to 100: what is bought
    // in is printed on the purchase form and paid out in cash.
    const auto positiv = [](const QString &text) {
        // Unreadable text, "0" and "-1" fail alike; "2,5" passes.
        const std::optional<double> v = vtr::text::parseGermanNumber(text);
        return v && *v > 0;
    };
    const std::optional<double> satz = vtr::text::parseGermanNumber(a.SteuerSatz);
    if (!positiv(a.Menge))
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine gültige Menge für diesen Artikel eingeben."), F::Menge};
    if (!positiv(a.Anzahl))
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine gültige Anzahl für diesen Artikel eingeben."),
                                   F::Anzahl};
    // Both bounds are allowed: 0 and 100 pass, "100,5" does not. The test for a missing value has
    // to come first, since the other two dereference it.
    if (!satz || *satz < 0 || *satz > 100)
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Artikel eingeben."),
                                   F::SteuerSatz};
    if (!positiv(a.EK))
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein gültigen EK Preis für diesen Artikel eingeben."),
                                   F::EKPreis};
    if (!positiv(a.VK))
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein gültigen VK Preis für diesen Artikel eingeben."),
                                   F::VKPreis};
    return std::nullopt;
}

WarenAnkaufZeile WarenAnkaufZeileVon(const WarenAnkaufArtikel &a)
{
    WarenAnkaufZeile z;
    z[SpArtikelNummer] = a.ArtikelNummer.trimmed();
    z[SpArtikelName] = a.ArtikelName.trimmed();
    z[SpZusatz1] = a.Zusatz1.trimmed();
    z[SpZusatz2] = a.Zusatz2.trimmed();
    // The numeric fields keep the text as entered; stage() parses it when the purchase is saved.
    z[SpMenge] = a.Menge;
    // Trimmed before cutting, so leading blanks do not use up the 20 characters; the same goes for
    // the 50 of the group below.
    z[SpEinheit] = a.Einheit.trimmed().left(20);
    z[SpFreiFeld] = a.FreiFeld.trimmed();
    z[SpLangText] = a.LangText.trimmed();
    z[SpWarenGruppe] = a.WarenGruppe.trimmed().left(50);
    z[SpSteuerSatz] = a.SteuerSatz;
    z[SpEK] = a.EK;
    z[SpVK] = a.VK;
    z[SpAnzahl] = a.Anzahl;
    z[SpSN] = a.SN.trimmed();
    z[SpAktiv] = flag(a.Aktiv);
    z[SpRabatt] = flag(a.Rabatt);
    z[SpPreisAngabe] = flag(a.PreisAngabe);
    z[SpVolumenAngabe] = flag(a.VolumenAngabe);
    z[SpSNAngabe] = flag(a.SNAngabe);
    z[SpLagerHaltung] = flag(a.LagerHaltung);
    return z;
}

std::optional<qint64> WarenAnkaufNummerVorschlag(vtr::db::Database &db, const WarenAnkaufListe &liste)
{
    const std::optional<qint64> n = ProposeArticleNumber(db);
    if (!n)
        return std::nullopt;
    // Queued articles are not in the table, so the proposal moves on by their count: a proposed
    // 1005 with 3 rows queued becomes 1008. A number typed by hand may already hold that value, so
    // PruefeWarenAnkaufArtikel still has to decide.
    return *n + liste.count();
}

// --- Seller -------------------------------------------------------------------

std::vector<WarenAnkaufVerkaeuferEintrag> WarenAnkaufVerkaeuferListe(vtr::db::Database &db)
{
    std::vector<WarenAnkaufVerkaeuferEintrag> out;
    // The key is the supplier's ID behind a prefix, such as "ID_17"; the second text is the label,
    // in the form "Anrede Name_1, Strasse, PLZ Ort".
    for (const LieferantRecordType &l : LieferantenListe(db))
        out.push_back({QStringLiteral("ID_") + QString::number(l.LieferantID),
                       l.Anrede + QLatin1Char(' ') + l.Name_1 + QStringLiteral(", ") + l.Strasse + QStringLiteral(", ")
                           + l.PLZ + QLatin1Char(' ') + l.Ort});
    return out;
}

std::optional<WarenAnkaufVerkaeufer> LadeWarenAnkaufVerkaeufer(vtr::db::Database &db, qint32 lieferantID)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Lieferanten WHERE LieferantID = ?;"),
                                             vtr::db::RecordsetType::Snapshot, {lieferantID});
    // Happens when the supplier has no row, for example because it was deleted after the list was
    // built.
    if (rs.eof())
        return std::nullopt;
    const LieferantRecordType l = ReadLieferantRow(rs); // Null reads as ""
    WarenAnkaufVerkaeufer v;
    v.KundenNummer = l.KundenNummer;
    v.Anrede = l.Anrede;
    v.Name_1 = l.Name_1;
    v.Name_2 = l.Name_2;
    v.Strasse = l.Strasse;
    v.PLZ = l.PLZ;
    v.Ort = l.Ort;
    v.Telefon = l.Telefon;
    v.Telefax = l.Telefax;
    v.Land = l.Land;
    v.Bank = l.Bank;
    v.BLZ = l.BLZ;
    v.Konto = l.Konto;
    return v;
}

// --- Save ---------------------------------------------------------------------

std::optional<WarenAnkaufPruefung> PruefeWarenAnkaufSpeichern(const WarenAnkaufVerkaeufer &v,
                                                              const WarenAnkaufListe &liste)
{
    using F = WarenAnkaufFeld;
    // Applies to a known supplier as well, because no supplier ID is passed in. Name_2, phone,
    // country and bank details may stay empty.
    if (v.Anrede.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine Anrede für den Lieferanten eingeben."), F::Anrede};
    if (v.Name_1.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein Namen für den Lieferanten eingeben."), F::Name_1};
    if (v.Strasse.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine Strasse für den Lieferanten eingeben."), F::Strasse};
    if (v.PLZ.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen eine PLZ für den Lieferanten eingeben."), F::PLZ};
    if (v.Ort.trimmed().isEmpty())
        return WarenAnkaufPruefung{QStringLiteral("Sie müssen ein Ort für den Lieferanten eingeben."), F::Ort};
    // Comes last and names no field, as an empty list belongs to no single input.
    if (liste.count() == 0)
        return WarenAnkaufPruefung{
            QStringLiteral("Sie müssen mindestens 1 Artikel hinzufügen um diese Aktion auszuführen."), F::None};
    return std::nullopt;
}

namespace {

void stage(const WarenAnkaufZeile &z, ArtikelRecordType &r)
{
    // Reverses WarenAnkaufZeileVon. Record members not assigned here keep what the caller's record
    // held before.
    r.Nummer = z[SpArtikelNummer];
    r.Name = z[SpArtikelName];
    r.Zusatz1 = z[SpZusatz1];
    r.Zusatz2 = z[SpZusatz2];
    r.Menge = zahl(z[SpMenge]);
    r.Einheit = z[SpEinheit];
    r.FreiFeld = z[SpFreiFeld];
    r.LangText = z[SpLangText];
    r.WarenGruppe = z[SpWarenGruppe];
    r.SteuerSatz = geld(z[SpSteuerSatz]);
    r.EKPreis = geld(z[SpEK]);
    r.VKPreis = geld(z[SpVK]);
    // A purchase has one sales price, so the three price levels start out equal.
    r.VKPreis2 = r.VKPreis;
    r.VKPreis3 = r.VKPreis;
    r.SollBestand = 0;
    // Anzahl, the number of pieces bought, becomes the stock, while Menge above belongs to the
    // description of one piece, together with Einheit.
    r.IstBestand = zahl(z[SpAnzahl]);
    r.SNNummer = z[SpSN];
    r.Aktiv = flagAn(z[SpAktiv]);
    r.Rabatt = flagAn(z[SpRabatt]);
    r.PreisAngabe = flagAn(z[SpPreisAngabe]);
    r.VolumenAngabe = flagAn(z[SpVolumenAngabe]);
    r.SNAngabe = flagAn(z[SpSNAngabe]);
    r.LagerAktiv = flagAn(z[SpLagerHaltung]);
}

qint32 neuerVerkaeufer(vtr::db::Database &db, const WarenAnkaufVerkaeufer &v)
{
    // SpeichereWarenAnkauf uses 0 for "no supplier chosen", so this select is not after an
    // existing row; it opens an updatable recordset for addNew.
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Lieferanten WHERE LieferantID = 0;"),
                                             vtr::db::RecordsetType::Dynaset);
    rs.addNew();
    // Read between addNew and update because the new row's KundenNummer is set to this same ID;
    // the KundenNummer in `v` is not used.
    const qint32 id = rs.value(QStringLiteral("LieferantID")).toInt();
    const std::pair<const char *, QString> spalten[] = {
        {"Anrede", v.Anrede.trimmed().left(30)},
        {"Name_1", v.Name_1.trimmed()},
        {"Name_2", v.Name_2.trimmed()},
        {"KundenNummer", QString::number(id)},
        {"Strasse", v.Strasse.trimmed()},
        {"PLZ", v.PLZ.trimmed()},
        {"Ort", v.Ort.trimmed()},
        {"Telefon", v.Telefon.trimmed()},
        {"Telefax", v.Telefax.trimmed()},
        {"EMail", QStringLiteral(" ")},
        {"Internet", QStringLiteral(" ")},
        {"Land", v.Land.trimmed().left(100)},
        {"Bank", v.Bank.trimmed()},
        {"BLZ", v.BLZ.trimmed()},
        {"Konto", v.Konto.trimmed()},
    };
    for (const auto &[spalte, wert] : spalten)
        rs.setValue(QString::fromLatin1(spalte), wert);
    rs.update();
    return id;
}

} // namespace

WarenAnkaufGespeichert SpeichereWarenAnkauf(vtr::db::Database &db, const WarenAnkaufVerkaeufer &v,
                                            qint32 lieferantID, const WarenAnkaufListe &liste,
                                            ArtikelRecordType &staging, const QDate &heute)
{
    using vtr::db::currencyValue;
    WarenAnkaufGespeichert out;
    // Covers the new supplier, the articles, their serial numbers and the supplier links; leaving
    // before the commit drops them together.
    vtr::db::Transaction trans(db);
    // A number created elsewhere since it was queued stops the save.
    for (const WarenAnkaufZeile &z : liste.rows()) {
        // This pass finishes before the first insert, so a number found here was not written by
        // this save.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Artikel WHERE Nummer = ?;"), {z[SpArtikelNummer]}).toInt()
            > 0) {
            out.VorhandeneNummer = z[SpArtikelNummer];
            return out; // rolled back: nothing was written
        }
    }
    // A chosen supplier is used as it is stored; changes in `v` are not written to it. A new one
    // is created inside the transaction, so a failed save leaves no supplier behind.
    const qint32 id = lieferantID != 0 ? lieferantID : neuerVerkaeufer(db, v);
    const QString ekDatum = heute.toString(QStringLiteral("dd.MM.yyyy"));
    for (const WarenAnkaufZeile &z : liste.rows()) {
        // `staging` belongs to the caller and holds the last article of the list after the save.
        stage(z, staging);
        const ArtikelRecordType &r = staging;
        // The article's own writer; its supplier link is the purchase's own
        // row below.
        ArtikelRecordType artikel = r;
        artikel.Lieferanten.reset();
        WriteArtikelRow(db, artikel, std::nullopt);
        // One serial number is added per list row, even where Anzahl is greater than 1.
        if (!r.SNNummer.trimmed().isEmpty())
            AddSerienNummer(db, r.Nummer, r.SNNummer, ekDatum);
        // The article number also serves as the order number with this supplier.
        db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                  "VALUES (?, ?, ?, ?);"),
                   {r.Nummer, id, r.Nummer, currencyValue(r.EKPreis)}, vtr::db::ExecuteMode::FailOnError);
    }
    trans.commit();
    // Set after the commit, so a result with this ID stands for a purchase that is stored.
    out.LieferantID = id;
    return out;
}

void ResetWarenAnkaufArtikelRecord(ArtikelRecordType &r, double vollerSteuerSatz)
{
    // Clears the whole record first, so that values of the previous article, such as its serial
    // number or texts, do not carry over into the next one.
    r = ArtikelRecordType{};
    r.New = false;
    r.SteuerSatz = vtr::Currency::fromDouble(vollerSteuerSatz);
    r.Einheit = QStringLiteral("Stück");
    r.Menge = 1;
    r.Rabatt = false;
    r.Aktiv = true;
    r.LagerAktiv = true;
    r.OK = 0;
}

// --- Receipt ------------------------------------------------------------------

void PrintWarenankaufsbeleg(QWidget *owner, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property,
                            const WarenAnkaufBeleg &beleg)
{
    // Without the template nothing is sent to the printer; the user gets a notice instead.
    if (!LoadVorlage(property, VorlagenPfad(G().DBPfad, QStringLiteral("Warenankauf.pld")))) {
        ShowNotice(owner, QStringLiteral("Das Formular kann nicht gedruckt werden, da das System die dafür nötige "
                                         "Druckvorlage nicht finden, oder öffnen konnte."));
        return;
    }
    WarenankaufFormularDaten d;
    d.Drucker = G().FormularDrucker;
    d.FirmaRecord = G().FirmaRecord;
    d.WaehrungsSymbol = G().WaehrungsSymbol;
    const WarenAnkaufVerkaeufer &v = beleg.Verkaeufer;
    d.Anrede = v.Anrede;
    d.Name_1 = v.Name_1;
    d.Name_2 = v.Name_2;
    d.Strasse = v.Strasse;
    d.PLZ = v.PLZ;
    d.Ort = v.Ort;
    d.LieferantNr = QString::number(beleg.LieferantID);
    d.Bearbeiter = G().SitzungRecord.Vorname + QLatin1Char(' ') + G().SitzungRecord.Name;
    // The list is a pointer that may be null; the form is then printed without article lines.
    if (beleg.Liste) {
        for (const WarenAnkaufZeile &z : beleg.Liste->rows()) {
            // Builds a cell of up to three parts, each on a new line: the name, the serial number
            // if there is one, and the long text if there is one.
            QString name = z[SpArtikelName];
            if (!z[SpSN].trimmed().isEmpty())
                name += CrLf + QStringLiteral("Seriennummer: ") + z[SpSN].trimmed();
            if (!z[SpLangText].trimmed().isEmpty())
                name += CrLf + z[SpLangText].trimmed();
            // Parsed once for both the unit price and the line total: an EK of "12,50" with an
            // Anzahl of "3" gives 37,50.
            const vtr::Currency ek = geld(z[SpEK]);
            d.Zeilen.push_back({z[SpAnzahl], z[SpMenge] + QLatin1Char(' ') + z[SpEinheit], name, ek,
                                ek * zahl(z[SpAnzahl])});
        }
    }
    // Two copies, each drawn afresh and sent on its own; the lines in `d` are collected once
    // before the loop, so both show the same articles.
    for (int kopie = 0; kopie < 2; ++kopie) {
        d.Heute = QDate::currentDate();
        ZeichneWarenankaufFormular(property, printer, d);
        printer.printDoc();
    }
}

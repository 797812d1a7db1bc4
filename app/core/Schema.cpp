/*
 * Describes the shop database's tables, columns and indexes as data and derives from it the
 * layouts that other code asks for. One listing holds the columns together with the upgrade step
 * that adds, widens or removes them. `storedOrder` and `revertWidening` turn it into the current
 * schema, into the delivered layout before any step, or into the columns a created table starts
 * with. The current schema and the index list are built on the first call and kept until the
 * program ends, so pointers into them stay valid.
 */
#include "app/core/Schema.h"

#include <algorithm>

// Reading of the defaults: where a text or memo column's default is the
// empty text, the engine treats it as no default at all, as the engine of the
// original program did. A row added without a value for such a column holds
// no value (Null); writers store the empty text explicitly where they mean
// it. Every text and memo column accepts the empty text.
//
// Widths left open for the delivered tables follow the widths the upgrade
// gives the same data: article number 30, article name 100, goods group 50,
// unit 20, serial number 50, computer name 50, staff name 100, customer
// display name 101; names and address lines as the customer table has them.
// `Personal.PIN` is Text 255 so that it can hold a PIN hash.

namespace vtr::core {

namespace {

using T = ColumnType;
using D = DefaultKind;

// Builder for one entry of the list below.
struct C {
    // The column description being built. The setters below change it and return the same entry,
    // so that calls chain into one expression in the listing.
    ColumnSpec s;

    // `name` is the column's present name. In the listing only text columns pass a size; the other
    // types leave it at 0.
    C(const char *name, T type, int size = 0)
    {
        s.name = QString::fromUtf8(name);
        s.type = type;
        s.size = size;
    }
    // For the default kinds that need no further value. D::Text needs its words as well and goes
    // through defText instead.
    C &def(D kind)
    {
        s.defaultKind = kind;
        return *this;
    }
    // Sets kind and words together, so that a text default cannot be listed without its text.
    C &defText(const char *text)
    {
        s.defaultKind = D::Text;
        s.defaultText = QString::fromUtf8(text);
        return *this;
    }
    C &autoNumber()
    {
        s.autoNumber = true;
        return *this;
    }
    // Marks a column that an upgrade step brings into a table that already exists. This holds for
    // created tables too: ArtikelSerienNummern comes in step 2 and gets its EKDatum in step 3. The
    // step also decides the column's place in the stored order.
    C &added(int step)
    {
        s.origin = Origin::Added;
        s.step = step;
        return *this;
    }
    // Here `step` means the step that removes the column, not one that adds it.
    // Artikel.LieferantID with step 8 can therefore appear in the delivered layout but is left out
    // of the current one.
    C &legacy(int removedInStep)
    {
        s.origin = Origin::Legacy;
        s.step = removedInStep;
        return *this;
    }
    // The entry is listed under its present name; the old one is used only by deliveredSchema, and
    // only when the supplier columns are asked for.
    C &renamedFrom(const char *oldName)
    {
        s.legacyName = QString::fromUtf8(oldName);
        return *this;
    }
    // Type, size and default given elsewhere in the entry are the present ones; the arguments here
    // say what the column was before `step`. RechnungsDetail.ArtikelName, for example, is Text 100
    // with an empty default now and was Text 30 without a default before step 30. Where the
    // earlier column had a default, it must be passed, as D::None is assumed otherwise. Origin and
    // `step` of the column itself are not touched.
    C &widened(int step, T earlierType, int earlierSize = 0, D earlierDefault = D::None)
    {
        s.widenedStep = step;
        s.earlierType = earlierType;
        s.earlierSize = earlierSize;
        s.earlierDefault = earlierDefault;
        return *this;
    }
};

// These shorthands keep the listing readable as one line per column. Only text takes a width.
C text(const char *name, int size) { return C(name, T::Text, size); }
C memo(const char *name) { return C(name, T::Memo); }
C yesNo(const char *name) { return C(name, T::Boolean); }
C integer(const char *name) { return C(name, T::Integer); }
C longInt(const char *name) { return C(name, T::Long); }
C money(const char *name) { return C(name, T::Currency); }
C dbl(const char *name) { return C(name, T::Double); }
C dateTime(const char *name) { return C(name, T::DateTime); }
C autoId(const char *name) { return C(name, T::Long).autoNumber(); }

// One table as written in the listing. `step` is 0 for a delivered table and otherwise the upgrade
// step that creates it. The columns of a created table need not say that they are created;
// storedOrder marks them.
struct Listing {
    const char *name;
    Origin origin;
    int step;
    std::vector<C> columns; // in the order the layout lists them
};

// Every table in the order the layout lists its columns (not the stored
// order: added columns are listed where they belong by meaning).
std::vector<Listing> listings()
{
    const Origin del = Origin::Delivered;
    const Origin cre = Origin::Created;
    // The lines of offers and of delivery notes have the same columns but received them in
    // different steps, which the parameters carry. The net price became a Double in step 40 for
    // AngebotsDetail and in step 39 for LieferungDetail; before that both held it as Currency with
    // default zero.
    auto detailLines = [](const char *idColumn, int netWidenStep, bool extrasCreated,
                          int preisInfoStep, int bestellStep) {
        std::vector<C> c{
            longInt(idColumn),
            text("ArtikelNummer", 30).def(D::EmptyText),
            text("ArtikelName", 100).def(D::EmptyText),
            dbl("Buchungs_Menge").def(D::Zero),
            dbl("Menge").def(D::Zero),
            text("Einheit", 20).def(D::EmptyText),
            money("VKPreis_Brutto").def(D::Zero),
            dbl("VKPreis_Netto").def(D::Zero).widened(netWidenStep, T::Currency, 0, D::Zero),
            dbl("SteuerSatz").def(D::Zero),
            text("SNNummer", 50).def(D::EmptyText),
            money("EKPreis").def(D::Zero),
            text("WarenGruppe", 50).def(D::EmptyText),
            memo("LangText").def(D::EmptyText),
        };
        // LieferungDetail is created with both extra columns and gives them an empty default.
        // AngebotsDetail gets them only in steps 35 and 36 and without a default, so its creation
        // list must not contain them.
        if (extrasCreated) {
            c.push_back(text("Zusatz1", 20).def(D::EmptyText));
            c.push_back(text("Zusatz2", 20).def(D::EmptyText));
        } else {
            c.push_back(text("Zusatz1", 20).added(35));
            c.push_back(text("Zusatz2", 20).added(36));
        }
        // The steps differ per table: 56 and 58 for AngebotsDetail, 55 and 59 for LieferungDetail.
        // The last column comes in step 67 for both and so ends up last in the stored order.
        c.push_back(text("PreisInfo", 50).added(preisInfoStep));
        c.push_back(text("BestellNummer", 50).def(D::EmptyText).added(bestellStep));
        c.push_back(money("VKPreisEinheit").def(D::Zero).added(67));
        return c;
    };
    // The head of an offer and of a delivery note, which differ in the id column's name and in
    // InRechnung.
    auto documentHead = [](const char *idColumn, bool inRechnung) {
        std::vector<C> c{
            autoId(idColumn),
            text("Maschine", 50).def(D::EmptyText),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("PersonalNummer").def(D::Zero),
            longInt("KundenNummer").def(D::Zero),
            text("Kunde", 101).def(D::EmptyText),
            money("Betrag_Gesamt").def(D::Zero),
        };
        // Only Lieferung has this mark. It arrives in step 41, long after the table's own step 17,
        // so the table is first created without it.
        if (inRechnung)
            c.push_back(yesNo("InRechnung").def(D::Zero).added(41));
        return c;
    };
    // What an order position of the till holds of its article, from the
    // booked quantity to the goods group: the parked orders and the customer
    // account orders store it alike.
    auto bookedArticle = [] {
        // No column here carries a step of its own, so all of them belong to the creation of both
        // tables, TMPOrder in step 11 and KundenKontoOrder in step 47. A column put in here later
        // would change both creation lists; one that an upgrade adds has to be marked with
        // added().
        return std::vector<C>{
            dbl("Buchungs_Menge").def(D::Zero),
            dbl("Menge").def(D::Zero),
            text("Einheit", 20).def(D::EmptyText),
            money("EKPreis").def(D::Zero),
            money("VKPreis").def(D::Zero),
            money("VKPreis_Rabatt").def(D::Zero),
            dbl("SteuerSatz").def(D::Zero),
            yesNo("IsRabatt").def(D::Zero),
            text("SNNummer", 50).def(D::EmptyText),
            text("WarenGruppe", 50).def(D::EmptyText),
        };
    };
    // The parts' columns one after the other.
    auto joined = [](std::initializer_list<std::vector<C>> parts) {
        std::vector<C> c;
        // The elements of an initializer_list are const, so the parts are copied and not moved.
        for (const std::vector<C> &part : parts)
            c.insert(c.end(), part.begin(), part.end());
        return c;
    };

    // A plain entry in a delivered table counts as part of the layout before any upgrade, and a
    // plain entry in a created table as part of its creation. A column that comes later therefore
    // needs added() with its step, wherever it is listed. In Artikel, VKPreis2 stands before
    // SNAngabe, yet it is stored after it, because step 43 comes after step 1.
    return {
        {"Artikel", del, 0, {
            text("Nummer", 30),
            text("WarenGruppe", 50),
            text("Name", 100).def(D::EmptyText).widened(28, T::Text, 30),
            text("FreiFeld", 50).renamedFrom("BestellNummer"),
            longInt("LieferantID").legacy(8),
            memo("LangText"),
            money("EKPreis"),
            money("VKPreis"),
            money("VKPreis2").def(D::Zero).added(43),
            money("VKPreis3").def(D::Zero).added(44),
            dbl("SteuerSatz"),
            dbl("Menge"),
            text("Einheit", 20),
            yesNo("Rabatt"),
            yesNo("Aktiv"),
            yesNo("PreisAngabe"),
            yesNo("VolumenAngabe"),
            yesNo("SNAngabe").added(1),
            yesNo("LagerAktiv"),
            dbl("SollBestand"),
            dbl("IstBestand"),
            text("Zusatz1", 20).added(35),
            text("Zusatz2", 20).added(36),
        }},
        {"ShortCutGroup", del, 0, {
            longInt("GroupNumber"),
            text("GroupName", 50),
        }},
        {"ShortCut", del, 0, {
            longInt("GroupNumber"),
            longInt("Number"),
            text("Name", 100),
            text("ArtikelNummer", 30),
        }},
        {"Kunden", del, 0, {
            autoId("KundenID"),
            text("KundenNummer", 30),
            text("Anrede", 30),
            text("Name_1", 50),
            text("Name_2", 50),
            text("Strasse", 100),
            text("PLZ", 5),
            text("Ort", 100),
            text("Land", 100).defText("Deutschland").added(23),
            text("Telefon", 20),
            text("Telefax", 20),
            text("Mobil", 20),
            text("EMail", 255),
            integer("Rabatt"),
            yesNo("Gesperrt"),
            yesNo("EKPreis").def(D::Zero).added(24),
            memo("LangText"),
            text("FreiFeld", 100).added(22),
            integer("PreisGruppe").def(D::Zero).added(45),
        }},
        {"Personal", del, 0, {
            autoId("ID"),
            text("Name", 50),
            text("Vorname", 50),
            text("Strasse", 100),
            text("PLZ", 5),
            text("Ort", 100),
            text("Telefon", 20),
            text("Mobil", 20),
            text("EMail", 255),
            text("PIN", 255),
            yesNo("Gesperrt"),
            yesNo("R_Artikel"),
            yesNo("R_Kunden"),
            yesNo("R_Personal"),
            yesNo("R_Berichte"),
            yesNo("R_Rabatt"),
            yesNo("R_Setup"),
            yesNo("R_KassenAbschluss"),
            yesNo("R_RechnungEdit"),
            yesNo("R_SystemExit"),
        }},
        {"Colors", del, 0, {
            autoId("ID"),
            text("Name", 50),
            longInt("BC"),
            longInt("FC"),
            longInt("PBC"),
            longInt("TBC"),
            yesNo("Aktiv"),
        }},
        {"Bestellung", del, 0, {
            autoId("ID"),
            text("Maschine", 50),
            // The moment a position was booked: the booking leaves it to
            // these defaults, and the sale lines copy it.
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("KundenNummer"),
            longInt("PersonalNummer"),
            text("ArtikelNummer", 30),
            text("ArtikelName", 100).def(D::EmptyText).widened(29, T::Text, 30),
            dbl("Buchungs_Menge"),
            dbl("Menge"),
            text("Einheit", 20),
            money("EKPreis"),
            money("VKPreis"),
            money("VKPreis_Rabatt"),
            dbl("SteuerSatz"),
            yesNo("IsRabatt"),
            text("SNNummer", 50).added(4),
            text("WarenGruppe", 50).def(D::EmptyText).added(9),
            memo("LangText").def(D::EmptyText).added(13),
            text("Zusatz1", 20).added(35),
            text("Zusatz2", 20).added(36),
            text("PreisInfo", 50).added(52),
            // The delivery note a position came from (0: none): its goods
            // left the stock with the note, and selling it invoices the note.
            longInt("LieferungID").def(D::Zero).added(67),
            money("VKPreisEinheit").def(D::Zero).added(67),
        }},
        {"Rechnung", del, 0, {
            autoId("RechnungID"),
            text("Maschine", 50),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("PersonalNummer"),
            longInt("KundenNummer"),
            text("Kunde", 101),
            text("ZahlArt", 20),
            money("Betrag_Gesamt"),
            money("Betrag_Gegeben"),
            money("Betrag_Zurueck"),
            text("KartenTyp", 100).added(25),
            yesNo("Abschluss"),
            memo("Zusatz").def(D::EmptyText).added(42),
            longInt("AbschlussID").def(D::Zero).added(50),
            yesNo("UpdateKassenBuch").def(D::Zero).added(62),
            longInt("RueckgabeVonID").def(D::Zero).added(63),
        }},
        {"RechnungsDetail", del, 0, {
            longInt("RechnungID"),
            text("Maschine", 50),
            dateTime("Datum"),
            dateTime("Zeit"),
            longInt("PersonalNummer"),
            longInt("KundenNummer"),
            text("Kunde", 101),
            text("ArtikelNummer", 30),
            text("ArtikelName", 100).def(D::EmptyText).widened(30, T::Text, 30),
            dbl("Buchungs_Menge"),
            dbl("Menge"),
            text("Einheit", 20),
            money("EKPreis").def(D::Zero).added(6),
            money("VKPreis_Brutto"),
            dbl("VKPreis_Netto").def(D::Zero).widened(38, T::Currency),
            money("VKPreisOrg").def(D::Zero).added(61),
            dbl("SteuerSatz"),
            text("SNNummer", 50).added(5),
            text("WarenGruppe", 50).def(D::EmptyText).added(10),
            memo("LangText").def(D::EmptyText).added(14),
            text("BestellNummer", 50).def(D::EmptyText).added(27),
            text("Zusatz1", 20).added(35),
            text("Zusatz2", 20).added(36),
            text("PreisInfo", 50).added(57),
            money("VKPreisEinheit").def(D::Zero).added(67),
        }},
        {"ArtikelSerienNummern", cre, 2, {
            text("ArtikelNummer", 30).def(D::EmptyText),
            text("SNNummer", 50).def(D::EmptyText),
            longInt("RechnungID").def(D::Zero),
            text("VKDatum", 30).def(D::EmptyText),
            text("EKDatum", 30).def(D::EmptyText).added(3),
        }},
        {"Lieferanten", cre, 7, {
            autoId("LieferantID"),
            text("KundenNummer", 30).def(D::EmptyText),
            text("Anrede", 30).def(D::EmptyText),
            text("Name_1", 50).def(D::EmptyText),
            text("Name_2", 50).def(D::EmptyText),
            text("Strasse", 100).def(D::EmptyText),
            text("PLZ", 5).def(D::EmptyText),
            text("Ort", 100).def(D::EmptyText),
            text("Telefon", 20).def(D::EmptyText),
            text("Telefax", 20).def(D::EmptyText),
            text("EMail", 255).def(D::EmptyText),
            text("Internet", 255).def(D::EmptyText),
            text("Land", 100).defText("Deutschland").added(26),
            text("Bank", 100).def(D::EmptyText).added(26),
            text("BLZ", 20).def(D::EmptyText).added(26),
            text("Konto", 20).def(D::EmptyText).added(26),
        }},
        {"ArtikelLieferanten", cre, 8, {
            text("ArtikelNummer", 30).def(D::EmptyText),
            longInt("LieferantID").def(D::Zero),
            text("BestellNummer", 50).def(D::EmptyText),
            money("EKPreis").def(D::Zero),
        }},
        {"TMPOrder", cre, 11, joined({{
            text("Maschine", 50).def(D::EmptyText),
            dateTime("Datum"),
            dateTime("Zeit"),
            longInt("KundenNummer").def(D::Zero),
            longInt("PersonalNummer").def(D::Zero),
            text("ArtikelNummer", 30).def(D::EmptyText),
            text("ArtikelName", 100).def(D::EmptyText).widened(31, T::Text, 30, D::EmptyText),
        }, bookedArticle(), {
            text("Zusatz1", 20).added(35),
            text("Zusatz2", 20).added(36),
            memo("LangText").def(D::EmptyText).added(46),
            text("PreisInfo", 50).added(54),
            longInt("LieferungID").def(D::Zero).added(67),
            money("VKPreisEinheit").def(D::Zero).added(67),
        }})},
        {"KassenBestand", cre, 12, {
            text("Maschine", 50).def(D::EmptyText),
            money("Bestand").def(D::Zero),
        }},
        {"Angebote", cre, 15, documentHead("AngebotID", false)},
        {"AngebotsDetail", cre, 16, detailLines("AngebotID", 40, false, 56, 58)},
        {"Lieferung", cre, 17, documentHead("LieferungID", true)},
        {"LieferungDetail", cre, 18, detailLines("LieferungID", 39, true, 55, 59)},
        {"Gutscheine", cre, 19, {
            autoId("GutscheinID"),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            money("Betrag").def(D::Zero),
            dbl("SteuerSatz").def(D::Zero),
            text("WarenGruppe", 50),
            text("Name", 100),
        }},
        {"VerbundArtikel", cre, 20, {
            text("SourceArtikelNummer", 30),
            text("DestArtikelNummer", 30),
            text("ArtikelName", 100),
            integer("Anzahl").def(D::Zero),
        }},
        {"AktionsPreise", cre, 21, {
            text("ArtikelNummer", 30),
            text("ArtikelName", 100),
            money("VKPreis").def(D::Zero),
            dateTime("Von").def(D::FixedDate),
            dateTime("Bis").def(D::FixedDate),
            money("AktionsPreis").def(D::Zero),
        }},
        {"KundenKontoOrder", cre, 47, joined({{
            dateTime("Datum"),
            dateTime("Zeit"),
            longInt("KundenNummer").def(D::Zero),
            longInt("PersonalNummer").def(D::Zero),
            text("ArtikelNummer", 100).def(D::EmptyText).widened(60, T::Text, 30, D::EmptyText),
            text("ArtikelName", 100).def(D::EmptyText),
        }, bookedArticle(), {
            text("Zusatz1", 20),
            text("Zusatz2", 20),
            memo("LangText").def(D::EmptyText),
            text("PreisInfo", 50).added(53),
            longInt("LieferungID").def(D::Zero).added(67),
            money("VKPreisEinheit").def(D::Zero).added(67),
        }})},
        {"KundenKFZInfo", cre, 48, {
            autoId("ID"),
            longInt("KundenID").def(D::Zero),
            text("Kennzeichen", 15),
            memo("Halter"),
            text("TUEV", 7),
            text("AU", 7),
            text("Schluessel2", 4),
            text("Schluessel3", 3),
            text("Marke", 20),
            text("Typ", 20),
            text("FahrgestellNr", 17),
            text("KW", 7),
            text("Hubraum", 4),
            dateTime("Erstzulassung").def(D::Date),
        }},
        {"KassenAbschluss", cre, 49, {
            autoId("AbschlussID"),
            text("Maschine", 50).def(D::EmptyText),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("PersonalNummer").def(D::Zero),
            text("PersonalName", 100).def(D::EmptyText),
            money("WechselGeld").def(D::Zero),
            money("KassenBestand").def(D::Zero),
            yesNo("Abschluss").def(D::Zero),
        }},
        {"Stornos", cre, 51, {
            text("Maschine", 50).def(D::EmptyText),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("PersonalNummer").def(D::Zero),
            text("PersonalName", 100).def(D::EmptyText),
            text("ArtikelNummer", 30).def(D::EmptyText),
            text("ArtikelName", 100).def(D::EmptyText),
            text("WarenGruppe", 50).def(D::EmptyText),
            dbl("Buchungs_Menge").def(D::Zero),
            dbl("Menge").def(D::Zero),
            text("Einheit", 20).def(D::EmptyText),
            yesNo("Abschluss").def(D::Zero),
            longInt("AbschlussID").def(D::Zero),
        }},
        // The delivery-note files goods receipt has booked, written in the
        // booking's transaction.
        {"LieferDateien", cre, 64, {
            autoId("ID"),
            dateTime("Eingelesen"),
            text("Pruefsumme", 64).def(D::EmptyText),
            text("DateiName", 255).def(D::EmptyText),
        }},
        // The last trace number each till saw at its card terminal, so that
        // a repeat receipt after a restart is never taken for a new payment.
        {"TerminalTrace", cre, 65, {
            text("Maschine", 50).def(D::EmptyText),
            text("Terminal", 100).def(D::EmptyText),
            longInt("TraceNummer").def(D::Zero),
            dateTime("Geaendert"),
        }},
        // Every line taken back from a sale, with or without payout: what a
        // later return of the same sale can still take back.
        {"Rueckgaben", cre, 66, {
            longInt("RechnungID").def(D::Zero),  // the sale
            longInt("RueckgabeID").def(D::Zero), // its return receipt; 0 without payout
            text("Maschine", 50).def(D::EmptyText),
            dateTime("Datum").def(D::Date),
            dateTime("Zeit").def(D::Time),
            longInt("PersonalNummer").def(D::Zero),
            text("ArtikelNummer", 30).def(D::EmptyText),
            text("SNNummer", 50).def(D::EmptyText),
            money("VKPreis_Brutto").def(D::Zero),
            dbl("Menge").def(D::Zero),          // quantity per unit, as sold
            dbl("Buchungs_Menge").def(D::Zero), // the count taken back
        }},
    };
}

// The stored order of a listing's columns that `keep` selects: the
// delivered or created ones as listed, then the added ones by step (ties
// keep the listing order).
std::vector<ColumnSpec> storedOrder(const Listing &l, Origin tableOrigin, bool (*keep)(const ColumnSpec &))
{
    // Two lists are filled and then joined, because added columns follow all others whatever their
    // place in the listing. In Kunden, Land is listed before Telefon but is stored behind
    // FreiFeld: FreiFeld came in step 22 and Land in step 23.
    std::vector<ColumnSpec> base, added;
    for (const C &c : l.columns) {
        // Works on a copy, as the relabelling below must not change the listing that was passed
        // in.
        ColumnSpec s = c.s;
        // The builder does not know which table an entry ends up in, so the origin is corrected
        // here. creationList relies on this when it picks out the columns marked Created.
        if (tableOrigin == Origin::Created && s.origin == Origin::Delivered)
            s.origin = Origin::Created;
        // Such a column arrives together with its table and therefore takes the table's step.
        // Added columns keep their own.
        if (s.origin == Origin::Created && tableOrigin == Origin::Created)
            s.step = l.step;
        // Asked only after origin and step are corrected, so that `keep` judges the column as it
        // will be returned.
        if (!keep(s))
            continue;
        (s.origin == Origin::Added ? added : base).push_back(s);
    }
    // The sort has to be stable because one step can add several columns. Step 26 gives
    // Lieferanten the columns Land, Bank, BLZ and Konto, and step 67 gives Bestellung both
    // LieferungID and VKPreisEinheit; each group keeps the order of the listing.
    std::stable_sort(added.begin(), added.end(),
                     [](const ColumnSpec &a, const ColumnSpec &b) { return a.step < b.step; });
    base.insert(base.end(), added.begin(), added.end());
    return base;
}

// A widened column goes back to the type, size and default it had before
// the step that widened it; any other column stays as it is.
void revertWidening(ColumnSpec &s)
{
    // Without this test a column that was not widened would have its real type and size
    // overwritten by earlier values nobody has set.
    if (!s.isWidened())
        return;
    // AngebotsDetail.VKPreis_Netto goes from Double back to Currency and keeps its zero default,
    // while the same column of RechnungsDetail loses its default. The default's text is left
    // alone, which suffices because no widened column of the listing uses D::Text.
    s.type = s.earlierType;
    s.size = s.earlierSize;
    s.defaultKind = s.earlierDefault;
    // The column now describes the state before the widening, so it no longer names that step.
    s.widenedStep = 0;
}

// Widened columns keep their present type here together with the note of what they were, which
// creationList needs to go back to the earlier form.
std::vector<TableSpec> buildCurrent()
{
    std::vector<TableSpec> tables;
    for (const Listing &l : listings()) {
        TableSpec t;
        t.name = QString::fromUtf8(l.name);
        t.origin = l.origin;
        t.step = l.step;
        // Legacy columns are gone once the upgrade has run and are dropped. The lambda must not
        // capture anything, because storedOrder takes a plain function pointer.
        t.columns = storedOrder(l, l.origin, [](const ColumnSpec &s) { return s.origin != Origin::Legacy; });
        tables.push_back(std::move(t));
    }
    // All delivered tables share step 0, so only a stable sort keeps them in the order of the
    // listing.
    std::stable_sort(tables.begin(), tables.end(), [](const TableSpec &a, const TableSpec &b) {
        return a.step < b.step; // delivered (step 0) first, then created by step
    });
    return tables;
}

} // namespace

// Compares the name exactly, including case, and gives null when the table has no such column. The
// pointer leads into this table's own `columns`: for a table from deliveredSchema, which returns
// its result by value, it lasts only as long as that result.
const ColumnSpec *TableSpec::column(const QString &name) const
{
    for (const ColumnSpec &c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

const std::vector<TableSpec> &currentSchema()
{
    // Built on the first call; C++ guarantees that this happens once even when several threads
    // arrive together. After that nothing changes the list.
    static const std::vector<TableSpec> tables = buildCurrent();
    return tables;
}

// Null for a name the current schema does not hold, which includes the Abfragen table that only
// deliveredSchema can add, so callers have to test the result. The pointer stays valid until the
// program ends.
const TableSpec *currentTable(const QString &name)
{
    for (const TableSpec &t : currentSchema())
        if (t.name == name)
            return &t;
    return nullptr;
}

// The database as it is before the first upgrade step. The columns can stay in listing order
// without storedOrder, because the added ones, which alone would have to move, are left out.
std::vector<TableSpec> deliveredSchema(const DeliveredLayoutOptions &options)
{
    std::vector<TableSpec> tables;
    for (const Listing &l : listings()) {
        // Created tables come into being through their upgrade steps and have no place in this
        // layout.
        if (l.origin != Origin::Delivered)
            continue;
        TableSpec t;
        t.name = QString::fromUtf8(l.name);
        for (const C &c : l.columns) {
            ColumnSpec s = c.s;
            if (s.origin == Origin::Added)
                continue;
            // The options choose between two forms of Artikel. With supplier columns it has
            // LieferantID and BestellNummer; without them LieferantID is left out and the other
            // column already carries its later name FreiFeld.
            if (s.origin == Origin::Legacy && !options.supplierColumns)
                continue;
            // Tied to the same option as the legacy column, so that old and new column names do
            // not mix in one layout.
            if (!s.legacyName.isEmpty() && options.supplierColumns)
                s.name = s.legacyName;
            // Every widening belongs to a later step, so the columns go back to their first form:
            // Artikel.Name becomes Text 30 without a default.
            revertWidening(s);
            t.columns.push_back(s);
        }
        tables.push_back(std::move(t));
    }
    // This table is not part of the listing, so it appears neither in the current schema nor among
    // the created tables. It is put together by hand and placed after the others.
    if (options.queryTable) {
        TableSpec q;
        q.name = QStringLiteral("Abfragen");
        ColumnSpec name;
        name.name = QStringLiteral("Name");
        name.type = T::Text;
        name.size = 255;
        ColumnSpec sql;
        sql.name = QStringLiteral("SQLCode");
        sql.type = T::Memo;
        q.columns = {name, sql};
        tables.push_back(std::move(q));
    }
    return tables;
}

// The columns a table has right after the step that creates it, before later steps add to it or
// widen it. For TMPOrder this means ArtikelName as Text 30 with an empty default, and neither
// Zusatz1 nor LieferungID.
std::vector<ColumnSpec> creationList(const QString &table)
{
    std::vector<ColumnSpec> list;
    const TableSpec *t = currentTable(table);
    // An unknown table and a delivered one both give an empty list, since no upgrade step creates
    // them. Callers cannot tell the two cases apart from the result.
    if (!t || t->origin != Origin::Created)
        return list;
    // Takes each column by value: revertWidening changes it, and the current schema is shared by
    // everyone who reads it.
    for (ColumnSpec s : t->columns) {
        // Leaves out the added columns. If they were already there at creation, the later steps
        // that add them would meet columns that exist.
        if (s.origin != Origin::Created)
            continue;
        revertWidening(s);
        list.push_back(s);
    }
    return list;
}

const std::vector<IndexSpec> &lookupIndexes()
{
    // Built once from the short list below, like the current schema, so the reference handed out
    // stays valid.
    static const std::vector<IndexSpec> indexes = [] {
        // Each entry is one index, and the order of its columns counts. The pair of ArtikelNummer
        // and LieferantID cannot serve a search by supplier alone, which is why LieferantID has an
        // index of its own too. Some indexed columns are added by upgrade steps, such as
        // Rechnung.AbschlussID in step 50, so the list fits the current layout and not the
        // delivered one.
        const std::vector<std::pair<const char *, std::vector<const char *>>> list{
            {"Artikel", {"Nummer"}},
            {"Artikel", {"WarenGruppe"}},
            {"ArtikelLieferanten", {"ArtikelNummer"}},
            {"ArtikelLieferanten", {"BestellNummer"}},
            {"ArtikelLieferanten", {"LieferantID"}},
            // The bulk price update looks up each article's link to one
            // supplier: by article first, so the engine never scans every
            // link of a supplier that supplies everything.
            {"ArtikelLieferanten", {"ArtikelNummer", "LieferantID"}},
            {"ArtikelSerienNummern", {"ArtikelNummer"}},
            {"ArtikelSerienNummern", {"SNNummer"}},
            {"ArtikelSerienNummern", {"RechnungID"}},
            {"AktionsPreise", {"ArtikelNummer"}},
            {"VerbundArtikel", {"SourceArtikelNummer"}},
            {"ShortCut", {"GroupNumber"}},
            {"Kunden", {"KundenNummer"}},
            {"KundenKFZInfo", {"KundenID"}},
            {"Bestellung", {"Maschine"}},
            {"TMPOrder", {"Maschine"}},
            {"KundenKontoOrder", {"KundenNummer"}},
            {"Rechnung", {"Maschine"}},
            {"Rechnung", {"Datum"}},
            {"Rechnung", {"AbschlussID"}},
            {"RechnungsDetail", {"RechnungID"}},
            {"RechnungsDetail", {"ArtikelNummer"}},
            {"RechnungsDetail", {"SNNummer"}},
            {"Angebote", {"Maschine"}},
            {"AngebotsDetail", {"AngebotID"}},
            {"Lieferung", {"Maschine"}},
            {"LieferungDetail", {"LieferungID"}},
            {"Stornos", {"Maschine"}},
            {"Stornos", {"AbschlussID"}},
            {"KassenAbschluss", {"Maschine"}},
            {"KassenBestand", {"Maschine"}},
            {"Rueckgaben", {"RechnungID"}},
        };
        std::vector<IndexSpec> out;
        for (const auto &[table, cols] : list) {
            IndexSpec ix;
            ix.table = QString::fromUtf8(table);
            // The name is made of the table and its columns in index order, for example
            // ix_ArtikelLieferanten_ArtikelNummer_LieferantID. Two entries therefore get different
            // names as long as they differ in table or columns, and renaming a column here also
            // renames its index.
            ix.name = QStringLiteral("ix_") + ix.table;
            for (const char *c : cols) {
                ix.columns << QString::fromUtf8(c);
                ix.name += QLatin1Char('_') + QString::fromUtf8(c);
            }
            out.push_back(ix);
        }
        return out;
    }();
    return indexes;
}

} // namespace vtr::core

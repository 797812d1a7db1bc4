/*
 * Checks the shop database that CreateNewShopDatabase makes: its tables and columns, indexes,
 * delivered rows, column defaults and the command that creates it. The fixture creates a database
 * for each test in a temporary folder and keeps it open, so a test that compares the file's bytes
 * or creates it again closes it first. The plain tests after it look at the older delivered layout
 * and at the field lists for tables added to it, which are narrower than the current layout kept
 * in expectedSchema.
 */
#include "app/core/DeliveredSchema.h"
#include "app/core/NewDatabase.h"
#include "app/core/PinHash.h"
#include "app/core/Schema.h"

#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using namespace vtr::core;
using vtr::Currency;
using vtr::db::Database;

// Shared by the fixture and the plain tests; the tests for a refused password use another text,
// falsch.
const QString password = QStringLiteral("geheim");

// Gives each test a new database with a known administrator PIN and a known day of creation,
// already open in db. The ASSERT lines end the set-up early, since no test makes sense without the
// file.
class NewShopDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QString::fromLatin1(ShopDatabaseFileName));
        NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("4711");
        // A fixed day in the past, so that a default frozen when the table was made can be told
        // from one worked out at each insert.
        options.today = creationDay;
        const NewShopDatabaseResult r = CreateNewShopDatabase(path, password, options);
        ASSERT_TRUE(r.created);
        // A PIN given in the options must be the one used and reported back, not a generated one.
        ASSERT_EQ(r.administratorPin, QStringLiteral("4711"));
        db = Database::open(path, vtr::db::OpenOptions{false, false, password});
    }

    // Declared before db, so it is destroyed after it: the connection closes before the folder is
    // removed.
    QTemporaryDir dir;
    QString path;
    Database db;
    // Expected again as 2024-03-01 in the AktionsPreise lines of expectedSchema; the two must
    // change together.
    const QDate creationDay{2024, 3, 1};
};

// The expected layout, kept here by hand: table, column, type, size, default
// ("-" none; an empty-text default is none to the engine), zero length
// allowed, AutoNumber.
const char *const expectedSchema[] = {
    "AktionsPreise|ArtikelNummer|Text|30|-|1|0",
    "AktionsPreise|ArtikelName|Text|100|-|1|0",
    "AktionsPreise|VKPreis|Currency|0|0|0|0",
    "AktionsPreise|Von|DateTime|0|2024-03-01|0|0",
    "AktionsPreise|Bis|DateTime|0|2024-03-01|0|0",
    "AktionsPreise|AktionsPreis|Currency|0|0|0|0",
    "Angebote|AngebotID|Long|0|-|0|1",
    "Angebote|Maschine|Text|50|-|1|0",
    "Angebote|Datum|DateTime|0|\"Date()\"|0|0",
    "Angebote|Zeit|DateTime|0|\"Time()\"|0|0",
    "Angebote|PersonalNummer|Long|0|0|0|0",
    "Angebote|KundenNummer|Long|0|0|0|0",
    "Angebote|Kunde|Text|101|-|1|0",
    "Angebote|Betrag_Gesamt|Currency|0|0|0|0",
    "AngebotsDetail|AngebotID|Long|0|-|0|0",
    "AngebotsDetail|ArtikelNummer|Text|30|-|1|0",
    "AngebotsDetail|ArtikelName|Text|100|-|1|0",
    "AngebotsDetail|Buchungs_Menge|Double|0|0|0|0",
    "AngebotsDetail|Menge|Double|0|0|0|0",
    "AngebotsDetail|Einheit|Text|20|-|1|0",
    "AngebotsDetail|VKPreis_Brutto|Currency|0|0|0|0",
    "AngebotsDetail|VKPreis_Netto|Double|0|0|0|0",
    "AngebotsDetail|SteuerSatz|Double|0|0|0|0",
    "AngebotsDetail|SNNummer|Text|50|-|1|0",
    "AngebotsDetail|EKPreis|Currency|0|0|0|0",
    "AngebotsDetail|WarenGruppe|Text|50|-|1|0",
    "AngebotsDetail|LangText|Memo|0|-|1|0",
    "AngebotsDetail|Zusatz1|Text|20|-|1|0",
    "AngebotsDetail|Zusatz2|Text|20|-|1|0",
    "AngebotsDetail|PreisInfo|Text|50|-|1|0",
    "AngebotsDetail|BestellNummer|Text|50|-|1|0",
    "AngebotsDetail|VKPreisEinheit|Currency|0|0|0|0",
    "Artikel|Nummer|Text|30|-|1|0",
    "Artikel|WarenGruppe|Text|50|-|1|0",
    "Artikel|Name|Text|100|-|1|0",
    "Artikel|FreiFeld|Text|50|-|1|0",
    "Artikel|LangText|Memo|0|-|1|0",
    "Artikel|EKPreis|Currency|0|-|0|0",
    "Artikel|VKPreis|Currency|0|-|0|0",
    "Artikel|SteuerSatz|Double|0|-|0|0",
    "Artikel|Menge|Double|0|-|0|0",
    "Artikel|Einheit|Text|20|-|1|0",
    "Artikel|Rabatt|YesNo|0|-|0|0",
    "Artikel|Aktiv|YesNo|0|-|0|0",
    "Artikel|PreisAngabe|YesNo|0|-|0|0",
    "Artikel|VolumenAngabe|YesNo|0|-|0|0",
    "Artikel|LagerAktiv|YesNo|0|-|0|0",
    "Artikel|SollBestand|Double|0|-|0|0",
    "Artikel|IstBestand|Double|0|-|0|0",
    "Artikel|SNAngabe|YesNo|0|-|0|0",
    "Artikel|Zusatz1|Text|20|-|1|0",
    "Artikel|Zusatz2|Text|20|-|1|0",
    "Artikel|VKPreis2|Currency|0|0|0|0",
    "Artikel|VKPreis3|Currency|0|0|0|0",
    "ArtikelLieferanten|ArtikelNummer|Text|30|-|1|0",
    "ArtikelLieferanten|LieferantID|Long|0|0|0|0",
    "ArtikelLieferanten|BestellNummer|Text|50|-|1|0",
    "ArtikelLieferanten|EKPreis|Currency|0|0|0|0",
    "ArtikelSerienNummern|ArtikelNummer|Text|30|-|1|0",
    "ArtikelSerienNummern|SNNummer|Text|50|-|1|0",
    "ArtikelSerienNummern|RechnungID|Long|0|0|0|0",
    "ArtikelSerienNummern|VKDatum|Text|30|-|1|0",
    "ArtikelSerienNummern|EKDatum|Text|30|-|1|0",
    "Bestellung|ID|Long|0|-|0|1",
    "Bestellung|Maschine|Text|50|-|1|0",
    "Bestellung|Datum|DateTime|0|\"Date()\"|0|0",
    "Bestellung|Zeit|DateTime|0|\"Time()\"|0|0",
    "Bestellung|KundenNummer|Long|0|-|0|0",
    "Bestellung|PersonalNummer|Long|0|-|0|0",
    "Bestellung|ArtikelNummer|Text|30|-|1|0",
    "Bestellung|ArtikelName|Text|100|-|1|0",
    "Bestellung|Buchungs_Menge|Double|0|-|0|0",
    "Bestellung|Menge|Double|0|-|0|0",
    "Bestellung|Einheit|Text|20|-|1|0",
    "Bestellung|EKPreis|Currency|0|-|0|0",
    "Bestellung|VKPreis|Currency|0|-|0|0",
    "Bestellung|VKPreis_Rabatt|Currency|0|-|0|0",
    "Bestellung|SteuerSatz|Double|0|-|0|0",
    "Bestellung|IsRabatt|YesNo|0|-|0|0",
    "Bestellung|SNNummer|Text|50|-|1|0",
    "Bestellung|WarenGruppe|Text|50|-|1|0",
    "Bestellung|LangText|Memo|0|-|1|0",
    "Bestellung|Zusatz1|Text|20|-|1|0",
    "Bestellung|Zusatz2|Text|20|-|1|0",
    "Bestellung|PreisInfo|Text|50|-|1|0",
    "Bestellung|LieferungID|Long|0|0|0|0",
    "Bestellung|VKPreisEinheit|Currency|0|0|0|0",
    "Colors|ID|Long|0|-|0|1",
    "Colors|Name|Text|50|-|1|0",
    "Colors|BC|Long|0|-|0|0",
    "Colors|FC|Long|0|-|0|0",
    "Colors|PBC|Long|0|-|0|0",
    "Colors|TBC|Long|0|-|0|0",
    "Colors|Aktiv|YesNo|0|-|0|0",
    "Gutscheine|GutscheinID|Long|0|-|0|1",
    "Gutscheine|Datum|DateTime|0|\"Date()\"|0|0",
    "Gutscheine|Zeit|DateTime|0|\"Time()\"|0|0",
    "Gutscheine|Betrag|Currency|0|0|0|0",
    "Gutscheine|SteuerSatz|Double|0|0|0|0",
    "Gutscheine|WarenGruppe|Text|50|-|1|0",
    "Gutscheine|Name|Text|100|-|1|0",
    "KassenAbschluss|AbschlussID|Long|0|-|0|1",
    "KassenAbschluss|Maschine|Text|50|-|1|0",
    "KassenAbschluss|Datum|DateTime|0|\"Date()\"|0|0",
    "KassenAbschluss|Zeit|DateTime|0|\"Time()\"|0|0",
    "KassenAbschluss|PersonalNummer|Long|0|0|0|0",
    "KassenAbschluss|PersonalName|Text|100|-|1|0",
    "KassenAbschluss|WechselGeld|Currency|0|0|0|0",
    "KassenAbschluss|KassenBestand|Currency|0|0|0|0",
    "KassenAbschluss|Abschluss|YesNo|0|0|0|0",
    "KassenBestand|Maschine|Text|50|-|1|0",
    "KassenBestand|Bestand|Currency|0|0|0|0",
    "Kunden|KundenID|Long|0|-|0|1",
    "Kunden|KundenNummer|Text|30|-|1|0",
    "Kunden|Anrede|Text|30|-|1|0",
    "Kunden|Name_1|Text|50|-|1|0",
    "Kunden|Name_2|Text|50|-|1|0",
    "Kunden|Strasse|Text|100|-|1|0",
    "Kunden|PLZ|Text|5|-|1|0",
    "Kunden|Ort|Text|100|-|1|0",
    "Kunden|Telefon|Text|20|-|1|0",
    "Kunden|Telefax|Text|20|-|1|0",
    "Kunden|Mobil|Text|20|-|1|0",
    "Kunden|EMail|Text|255|-|1|0",
    "Kunden|Rabatt|Integer|0|-|0|0",
    "Kunden|Gesperrt|YesNo|0|-|0|0",
    "Kunden|LangText|Memo|0|-|1|0",
    "Kunden|FreiFeld|Text|100|-|1|0",
    "Kunden|Land|Text|100|\"Deutschland\"|1|0",
    "Kunden|EKPreis|YesNo|0|0|0|0",
    "Kunden|PreisGruppe|Integer|0|0|0|0",
    "KundenKFZInfo|ID|Long|0|-|0|1",
    "KundenKFZInfo|KundenID|Long|0|0|0|0",
    "KundenKFZInfo|Kennzeichen|Text|15|-|1|0",
    "KundenKFZInfo|Halter|Memo|0|-|1|0",
    "KundenKFZInfo|TUEV|Text|7|-|1|0",
    "KundenKFZInfo|AU|Text|7|-|1|0",
    "KundenKFZInfo|Schluessel2|Text|4|-|1|0",
    "KundenKFZInfo|Schluessel3|Text|3|-|1|0",
    "KundenKFZInfo|Marke|Text|20|-|1|0",
    "KundenKFZInfo|Typ|Text|20|-|1|0",
    "KundenKFZInfo|FahrgestellNr|Text|17|-|1|0",
    "KundenKFZInfo|KW|Text|7|-|1|0",
    "KundenKFZInfo|Hubraum|Text|4|-|1|0",
    "KundenKFZInfo|Erstzulassung|DateTime|0|\"Date()\"|0|0",
    "KundenKontoOrder|Datum|DateTime|0|-|0|0",
    "KundenKontoOrder|Zeit|DateTime|0|-|0|0",
    "KundenKontoOrder|KundenNummer|Long|0|0|0|0",
    "KundenKontoOrder|PersonalNummer|Long|0|0|0|0",
    "KundenKontoOrder|ArtikelNummer|Text|100|-|1|0",
    "KundenKontoOrder|ArtikelName|Text|100|-|1|0",
    "KundenKontoOrder|Buchungs_Menge|Double|0|0|0|0",
    "KundenKontoOrder|Menge|Double|0|0|0|0",
    "KundenKontoOrder|Einheit|Text|20|-|1|0",
    "KundenKontoOrder|EKPreis|Currency|0|0|0|0",
    "KundenKontoOrder|VKPreis|Currency|0|0|0|0",
    "KundenKontoOrder|VKPreis_Rabatt|Currency|0|0|0|0",
    "KundenKontoOrder|SteuerSatz|Double|0|0|0|0",
    "KundenKontoOrder|IsRabatt|YesNo|0|0|0|0",
    "KundenKontoOrder|SNNummer|Text|50|-|1|0",
    "KundenKontoOrder|WarenGruppe|Text|50|-|1|0",
    "KundenKontoOrder|Zusatz1|Text|20|-|1|0",
    "KundenKontoOrder|Zusatz2|Text|20|-|1|0",
    "KundenKontoOrder|LangText|Memo|0|-|1|0",
    "KundenKontoOrder|PreisInfo|Text|50|-|1|0",
    "KundenKontoOrder|LieferungID|Long|0|0|0|0",
    "KundenKontoOrder|VKPreisEinheit|Currency|0|0|0|0",
    "LieferDateien|ID|Long|0|-|0|1",
    "LieferDateien|Eingelesen|DateTime|0|-|0|0",
    "LieferDateien|Pruefsumme|Text|64|-|1|0",
    "LieferDateien|DateiName|Text|255|-|1|0",
    "Lieferanten|LieferantID|Long|0|-|0|1",
    "Lieferanten|KundenNummer|Text|30|-|1|0",
    "Lieferanten|Anrede|Text|30|-|1|0",
    "Lieferanten|Name_1|Text|50|-|1|0",
    "Lieferanten|Name_2|Text|50|-|1|0",
    "Lieferanten|Strasse|Text|100|-|1|0",
    "Lieferanten|PLZ|Text|5|-|1|0",
    "Lieferanten|Ort|Text|100|-|1|0",
    "Lieferanten|Telefon|Text|20|-|1|0",
    "Lieferanten|Telefax|Text|20|-|1|0",
    "Lieferanten|EMail|Text|255|-|1|0",
    "Lieferanten|Internet|Text|255|-|1|0",
    "Lieferanten|Land|Text|100|\"Deutschland\"|1|0",
    "Lieferanten|Bank|Text|100|-|1|0",
    "Lieferanten|BLZ|Text|20|-|1|0",
    "Lieferanten|Konto|Text|20|-|1|0",
    "Lieferung|LieferungID|Long|0|-|0|1",
    "Lieferung|Maschine|Text|50|-|1|0",
    "Lieferung|Datum|DateTime|0|\"Date()\"|0|0",
    "Lieferung|Zeit|DateTime|0|\"Time()\"|0|0",
    "Lieferung|PersonalNummer|Long|0|0|0|0",
    "Lieferung|KundenNummer|Long|0|0|0|0",
    "Lieferung|Kunde|Text|101|-|1|0",
    "Lieferung|Betrag_Gesamt|Currency|0|0|0|0",
    "Lieferung|InRechnung|YesNo|0|0|0|0",
    "LieferungDetail|LieferungID|Long|0|-|0|0",
    "LieferungDetail|ArtikelNummer|Text|30|-|1|0",
    "LieferungDetail|ArtikelName|Text|100|-|1|0",
    "LieferungDetail|Buchungs_Menge|Double|0|0|0|0",
    "LieferungDetail|Menge|Double|0|0|0|0",
    "LieferungDetail|Einheit|Text|20|-|1|0",
    "LieferungDetail|VKPreis_Brutto|Currency|0|0|0|0",
    "LieferungDetail|VKPreis_Netto|Double|0|0|0|0",
    "LieferungDetail|SteuerSatz|Double|0|0|0|0",
    "LieferungDetail|SNNummer|Text|50|-|1|0",
    "LieferungDetail|EKPreis|Currency|0|0|0|0",
    "LieferungDetail|WarenGruppe|Text|50|-|1|0",
    "LieferungDetail|LangText|Memo|0|-|1|0",
    "LieferungDetail|Zusatz1|Text|20|-|1|0",
    "LieferungDetail|Zusatz2|Text|20|-|1|0",
    "LieferungDetail|PreisInfo|Text|50|-|1|0",
    "LieferungDetail|BestellNummer|Text|50|-|1|0",
    "LieferungDetail|VKPreisEinheit|Currency|0|0|0|0",
    "Personal|ID|Long|0|-|0|1",
    "Personal|Name|Text|50|-|1|0",
    "Personal|Vorname|Text|50|-|1|0",
    "Personal|Strasse|Text|100|-|1|0",
    "Personal|PLZ|Text|5|-|1|0",
    "Personal|Ort|Text|100|-|1|0",
    "Personal|Telefon|Text|20|-|1|0",
    "Personal|Mobil|Text|20|-|1|0",
    "Personal|EMail|Text|255|-|1|0",
    "Personal|PIN|Text|255|-|1|0",
    "Personal|Gesperrt|YesNo|0|-|0|0",
    "Personal|R_Artikel|YesNo|0|-|0|0",
    "Personal|R_Kunden|YesNo|0|-|0|0",
    "Personal|R_Personal|YesNo|0|-|0|0",
    "Personal|R_Berichte|YesNo|0|-|0|0",
    "Personal|R_Rabatt|YesNo|0|-|0|0",
    "Personal|R_Setup|YesNo|0|-|0|0",
    "Personal|R_KassenAbschluss|YesNo|0|-|0|0",
    "Personal|R_RechnungEdit|YesNo|0|-|0|0",
    "Personal|R_SystemExit|YesNo|0|-|0|0",
    "Rechnung|RechnungID|Long|0|-|0|1",
    "Rechnung|Maschine|Text|50|-|1|0",
    "Rechnung|Datum|DateTime|0|\"Date()\"|0|0",
    "Rechnung|Zeit|DateTime|0|\"Time()\"|0|0",
    "Rechnung|PersonalNummer|Long|0|-|0|0",
    "Rechnung|KundenNummer|Long|0|-|0|0",
    "Rechnung|Kunde|Text|101|-|1|0",
    "Rechnung|ZahlArt|Text|20|-|1|0",
    "Rechnung|Betrag_Gesamt|Currency|0|-|0|0",
    "Rechnung|Betrag_Gegeben|Currency|0|-|0|0",
    "Rechnung|Betrag_Zurueck|Currency|0|-|0|0",
    "Rechnung|Abschluss|YesNo|0|-|0|0",
    "Rechnung|KartenTyp|Text|100|-|1|0",
    "Rechnung|Zusatz|Memo|0|-|1|0",
    "Rechnung|AbschlussID|Long|0|0|0|0",
    "Rechnung|UpdateKassenBuch|YesNo|0|0|0|0",
    "Rechnung|RueckgabeVonID|Long|0|0|0|0",
    "RechnungsDetail|RechnungID|Long|0|-|0|0",
    "RechnungsDetail|Maschine|Text|50|-|1|0",
    "RechnungsDetail|Datum|DateTime|0|-|0|0",
    "RechnungsDetail|Zeit|DateTime|0|-|0|0",
    "RechnungsDetail|PersonalNummer|Long|0|-|0|0",
    "RechnungsDetail|KundenNummer|Long|0|-|0|0",
    "RechnungsDetail|Kunde|Text|101|-|1|0",
    "RechnungsDetail|ArtikelNummer|Text|30|-|1|0",
    "RechnungsDetail|ArtikelName|Text|100|-|1|0",
    "RechnungsDetail|Buchungs_Menge|Double|0|-|0|0",
    "RechnungsDetail|Menge|Double|0|-|0|0",
    "RechnungsDetail|Einheit|Text|20|-|1|0",
    "RechnungsDetail|VKPreis_Brutto|Currency|0|-|0|0",
    "RechnungsDetail|VKPreis_Netto|Double|0|0|0|0",
    "RechnungsDetail|SteuerSatz|Double|0|-|0|0",
    "RechnungsDetail|SNNummer|Text|50|-|1|0",
    "RechnungsDetail|EKPreis|Currency|0|0|0|0",
    "RechnungsDetail|WarenGruppe|Text|50|-|1|0",
    "RechnungsDetail|LangText|Memo|0|-|1|0",
    "RechnungsDetail|BestellNummer|Text|50|-|1|0",
    "RechnungsDetail|Zusatz1|Text|20|-|1|0",
    "RechnungsDetail|Zusatz2|Text|20|-|1|0",
    "RechnungsDetail|PreisInfo|Text|50|-|1|0",
    "RechnungsDetail|VKPreisOrg|Currency|0|0|0|0",
    "RechnungsDetail|VKPreisEinheit|Currency|0|0|0|0",
    "Rueckgaben|RechnungID|Long|0|0|0|0",
    "Rueckgaben|RueckgabeID|Long|0|0|0|0",
    "Rueckgaben|Maschine|Text|50|-|1|0",
    "Rueckgaben|Datum|DateTime|0|\"Date()\"|0|0",
    "Rueckgaben|Zeit|DateTime|0|\"Time()\"|0|0",
    "Rueckgaben|PersonalNummer|Long|0|0|0|0",
    "Rueckgaben|ArtikelNummer|Text|30|-|1|0",
    "Rueckgaben|SNNummer|Text|50|-|1|0",
    "Rueckgaben|VKPreis_Brutto|Currency|0|0|0|0",
    "Rueckgaben|Menge|Double|0|0|0|0",
    "Rueckgaben|Buchungs_Menge|Double|0|0|0|0",
    "ShortCut|GroupNumber|Long|0|-|0|0",
    "ShortCut|Number|Long|0|-|0|0",
    "ShortCut|Name|Text|100|-|1|0",
    "ShortCut|ArtikelNummer|Text|30|-|1|0",
    "ShortCutGroup|GroupNumber|Long|0|-|0|0",
    "ShortCutGroup|GroupName|Text|50|-|1|0",
    "Stornos|Maschine|Text|50|-|1|0",
    "Stornos|Datum|DateTime|0|\"Date()\"|0|0",
    "Stornos|Zeit|DateTime|0|\"Time()\"|0|0",
    "Stornos|PersonalNummer|Long|0|0|0|0",
    "Stornos|PersonalName|Text|100|-|1|0",
    "Stornos|ArtikelNummer|Text|30|-|1|0",
    "Stornos|ArtikelName|Text|100|-|1|0",
    "Stornos|WarenGruppe|Text|50|-|1|0",
    "Stornos|Buchungs_Menge|Double|0|0|0|0",
    "Stornos|Menge|Double|0|0|0|0",
    "Stornos|Einheit|Text|20|-|1|0",
    "Stornos|Abschluss|YesNo|0|0|0|0",
    "Stornos|AbschlussID|Long|0|0|0|0",
    "TMPOrder|Maschine|Text|50|-|1|0",
    "TMPOrder|Datum|DateTime|0|-|0|0",
    "TMPOrder|Zeit|DateTime|0|-|0|0",
    "TMPOrder|KundenNummer|Long|0|0|0|0",
    "TMPOrder|PersonalNummer|Long|0|0|0|0",
    "TMPOrder|ArtikelNummer|Text|30|-|1|0",
    "TMPOrder|ArtikelName|Text|100|-|1|0",
    "TMPOrder|Buchungs_Menge|Double|0|0|0|0",
    "TMPOrder|Menge|Double|0|0|0|0",
    "TMPOrder|Einheit|Text|20|-|1|0",
    "TMPOrder|EKPreis|Currency|0|0|0|0",
    "TMPOrder|VKPreis|Currency|0|0|0|0",
    "TMPOrder|VKPreis_Rabatt|Currency|0|0|0|0",
    "TMPOrder|SteuerSatz|Double|0|0|0|0",
    "TMPOrder|IsRabatt|YesNo|0|0|0|0",
    "TMPOrder|SNNummer|Text|50|-|1|0",
    "TMPOrder|WarenGruppe|Text|50|-|1|0",
    "TMPOrder|Zusatz1|Text|20|-|1|0",
    "TMPOrder|Zusatz2|Text|20|-|1|0",
    "TMPOrder|LangText|Memo|0|-|1|0",
    "TMPOrder|PreisInfo|Text|50|-|1|0",
    "TMPOrder|LieferungID|Long|0|0|0|0",
    "TMPOrder|VKPreisEinheit|Currency|0|0|0|0",
    "TerminalTrace|Maschine|Text|50|-|1|0",
    "TerminalTrace|Terminal|Text|100|-|1|0",
    "TerminalTrace|TraceNummer|Long|0|0|0|0",
    "TerminalTrace|Geaendert|DateTime|0|-|0|0",
    "VerbundArtikel|SourceArtikelNummer|Text|30|-|1|0",
    "VerbundArtikel|DestArtikelNummer|Text|30|-|1|0",
    "VerbundArtikel|ArtikelName|Text|100|-|1|0",
    "VerbundArtikel|Anzahl|Integer|0|0|0|0",
};

// Compares the layout line by line with expectedSchema, so a new, changed or moved column needs
// its line there at the right place. Tables stand in the order of their character codes, with
// capitals before small letters, which puts TMPOrder before TerminalTrace; columns stand in the
// order of the table.
TEST_F(NewShopDatabase, HasTheCurrentLayout)
{
    QStringList expected;
    for (const char *line : expectedSchema)
        expected << QString::fromUtf8(line);
    const QStringList actual = describeSchema(db);
    // Not an ASSERT, so the lines are still compared when the counts differ and the first mismatch
    // shows where. One missing column shifts every line after it, so only the first reported line
    // counts.
    EXPECT_EQ(actual.size(), expected.size());
    // Stops at the shorter list, which keeps both lookups within range.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i;
}

// Creating over an existing database must neither write to it nor report a PIN, whether the
// password is right or wrong. Comparing the bytes of the file catches even a change the layout
// would not show.
TEST_F(NewShopDatabase, SecondCreationChangesNothing)
{
    const QStringList before = describeSchema(db);
    // Closed before the bytes are read, so the file is complete on disk and the later comparison
    // sees only what the second creation does.
    db.close();
    const QByteArray bytes = vtr::test::readFileBytes(path);
    const NewShopDatabaseResult again = CreateNewShopDatabase(path, password);
    EXPECT_FALSE(again.created);
    // No new administrator was made, so there is no PIN to tell; an invented one would not log in.
    EXPECT_TRUE(again.administratorPin.isEmpty());
    EXPECT_EQ(vtr::test::readFileBytes(path), bytes);

    db = Database::open(path, vtr::db::OpenOptions{false, false, password});
    EXPECT_EQ(describeSchema(db), before);
    // The bytes are compared once more below, so this connection must be gone as well.
    db.close();
    try {
        CreateNewShopDatabase(path, QStringLiteral("falsch"));
        // Reached only when nothing was thrown. ADD_FAILURE records the failure without throwing,
        // so the handler below does not run for it.
        ADD_FAILURE() << "a wrong password must be reported";
    } catch (const vtr::AppError &e) {
        // The number tells a refused password from any other error that opening the file might
        // raise.
        EXPECT_EQ(e.number(), vtr::err::WrongPassword);
    }
    EXPECT_EQ(vtr::test::readFileBytes(path), bytes);
}

TEST_F(NewShopDatabase, HasTheLookupIndexes)
{
    // Called twice, before and after the indexes are ensured again. ORDER BY gives both lists the
    // same order, so they can be compared as a whole.
    auto indexNames = [&] {
        QStringList names;
        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix*' ORDER BY name"),
            vtr::db::RecordsetType::Snapshot);
        // Leaves the list empty when there is no such index, which the count below then reports.
        for (; !rs.eof(); rs.moveNext())
            names << rs.text("name");
        return names;
    };
    const QStringList names = indexNames();
    // Ties the count to lookupIndexes(), so an index added there is expected here without a
    // change, provided its name starts with ix.
    EXPECT_EQ(names.size(), static_cast<qsizetype>(lookupIndexes().size()));
    // The count alone would not notice a wrong name, so a few are checked by name.
    for (const char *name : {"ix_Artikel_Nummer", "ix_ArtikelLieferanten_BestellNummer", "ix_Rechnung_Maschine",
                             "ix_RechnungsDetail_RechnungID", "ix_Bestellung_Maschine"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    ensureLookupIndexes(db); // idempotent
    // Running it on a database that already has the indexes must neither fail nor add any.
    EXPECT_EQ(indexNames(), names);
}

// Checks the rows a shop starts with: the shortcut buttons, the colour schemes and one
// administrator. The tables for the shop's own data must still be empty.
TEST_F(NewShopDatabase, HoldsTheDeliveredRows)
{
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCutGroup").toInt(), 5);
    // With the total above this shows that no group lies outside 0 to 4.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCutGroup WHERE GroupNumber BETWEEN 0 AND 4").toInt(), 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCut").toInt(), 100);
    // The texts must be empty, not Null: a comparison with '' is never true for Null, so such a
    // row would be missing from the count. The brackets mark Number as a column name.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCut WHERE [Number] BETWEEN 0 AND 19 AND Name = '' "
                        "AND ArtikelNummer = ''").toInt(), 100);
    // No button may appear twice. As the numbers run only from 0 to 19, a hundred different pairs
    // need at least five groups of twenty buttons.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (SELECT DISTINCT GroupNumber, [Number] FROM ShortCut)").toInt(), 100);

    // A YesNo column holds yes as -1, so a comparison with 1 would find no row.
    vtr::db::Recordset colors = db.openRecordset(QStringLiteral("SELECT * FROM Colors WHERE Aktiv = -1"));
    // Exactly one scheme may be active, and the values below are read from that row.
    ASSERT_EQ(colors.recordCount(), 1);
    EXPECT_EQ(colors.value("BC").toLongLong(), 0xD2C6C2);
    EXPECT_EQ(colors.value("FC").toLongLong(), 0xFFFFFF);
    EXPECT_EQ(colors.value("PBC").toLongLong(), 0xF5F1F0);
    EXPECT_EQ(colors.value("TBC").toLongLong(), 0x917777);
    // The other schemes are delivered too, though not active.
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM Colors").toInt(), 1);

    // A bare table name opens the whole table, so the count covers every staff member.
    vtr::db::Recordset staff = db.openRecordset(QStringLiteral("Personal"));
    ASSERT_EQ(staff.recordCount(), 1);
    EXPECT_EQ(staff.text("Name"), QString::fromLatin1(AdministratorName));
    EXPECT_TRUE(PinMatches(QStringLiteral("4711"), staff.text("PIN"))); // stored only as its hash
    // The first account must be able to log in, so it may not be locked.
    EXPECT_FALSE(staff.value("Gesperrt").toBool());
    // These are the nine R_ columns that expectedSchema lists for Personal. A right added there
    // needs its name here too, or nothing checks that the administrator has it.
    for (const char *right : {"R_Artikel", "R_Kunden", "R_Personal", "R_Berichte", "R_Rabatt", "R_Setup",
                              "R_KassenAbschluss", "R_RechnungEdit", "R_SystemExit"})
        EXPECT_TRUE(staff.value(QString::fromLatin1(right)).toBool()) << right;

    // A spot check on the main tables; example articles or customers must not slip into a real
    // shop's database.
    for (const char *table : {"Artikel", "Kunden", "Rechnung", "RechnungsDetail", "Lieferanten", "Bestellung"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0)
            << table;
}

// Inserts a row that names a single column and looks at what the engine puts into Datum and Zeit.
// Tables with Date() and Time() as defaults in expectedSchema must fill them, while those with a
// dash must leave them Null.
TEST_F(NewShopDatabase, DateAndTimeDefaultsFillOnlyWhereTheLayoutSaysSo)
{
    struct Case {
        const char *table;
        const char *column; // the one column the insert sets
        // True where expectedSchema gives the table's Datum and Zeit a default.
        bool filled;
    };
    const Case cases[] = {
        {"Rechnung", "Maschine", true},      {"Angebote", "Maschine", true},
        {"Lieferung", "Maschine", true},     {"Gutscheine", "Betrag", true},
        {"Stornos", "Maschine", true},       {"KassenAbschluss", "Maschine", true},
        {"TMPOrder", "Maschine", false},     {"KundenKontoOrder", "KundenNummer", false},
        {"RechnungsDetail", "RechnungID", false},
    };
    // The day is taken before and after the inserts, so a run across midnight still passes: a row
    // may carry either day or one between.
    const QDate before = QDate::currentDate();
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // The 1 suits each column in the list: a number or an amount takes it as it is, and the
        // text column Maschine holds it as text.
        db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(table, QString::fromLatin1(c.column)));
    }
    const QDate after = QDate::currentDate();
    for (const Case &c : cases) {
        // Relies on these tables being empty in a new database, so that the record it opens on is
        // the one just inserted.
        vtr::db::Recordset rs = db.openRecordset(QString::fromLatin1(c.table));
        ASSERT_FALSE(rs.eof()) << c.table;
        if (c.filled) {
            const QDate d = rs.value("Datum").toDate();
            EXPECT_TRUE(d >= before && d <= after) << c.table;
            // Only shows that a time was filled in, not which one, as the day is already checked
            // above.
            EXPECT_FALSE(rs.isNull("Zeit")) << c.table;
            EXPECT_TRUE(rs.value("Zeit").toTime().isValid()) << c.table;
        } else {
            // Null and not some zero date: the program has to set both itself when it writes to
            // these tables.
            EXPECT_TRUE(rs.isNull("Datum")) << c.table;
            EXPECT_TRUE(rs.isNull("Zeit")) << c.table;
        }
    }

    // Here the date default sits in a column of another name, Erstzulassung, and no time goes with
    // it.
    db.execute(QStringLiteral("INSERT INTO KundenKFZInfo (KundenID) VALUES (1)"));
    const QDate registered = db.scalar("SELECT Erstzulassung FROM KundenKFZInfo").toDate();
    // The row was made after the second day was taken, so the upper limit is read anew.
    EXPECT_TRUE(registered >= before && registered <= QDate::currentDate());

    // Promotions made without dates run from the day the table was made.
    db.execute(QStringLiteral("INSERT INTO AktionsPreise (ArtikelNummer) VALUES ('4001')"));
    vtr::db::Recordset promo = db.openRecordset(QStringLiteral("AktionsPreise"));
    // The default is the creation day itself, stored as a fixed date. Had it been worked out at
    // the insert, the row would carry today's date instead of 2024-03-01.
    EXPECT_EQ(promo.value("Von").toDate(), creationDay);
    EXPECT_EQ(promo.value("Bis").toDate(), creationDay);
}

// Covers rules the engine has to keep for a new database: defaults for omitted columns, amounts
// with four decimals, counters that do not go back, and the limit on the length of a text.
TEST_F(NewShopDatabase, KeepsDefaultsMoneyAndCounters)
{
    // A customer or supplier without a country lives in Germany.
    db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer) VALUES ('1000')"));
    // Sets one column only, so Land and Bank below show what the table fills in by itself.
    db.execute(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES ('Großhandel')"));
    vtr::db::Recordset customer = db.openRecordset(QStringLiteral("Kunden"));
    EXPECT_EQ(customer.text("Land"), QStringLiteral("Deutschland"));
    EXPECT_EQ(customer.value("PreisGruppe").toInt(), 0);
    EXPECT_FALSE(customer.value("EKPreis").toBool());
    // FreiFeld has no default, so an omitted value is Null although the column would also accept
    // an empty text.
    EXPECT_TRUE(customer.isNull("FreiFeld"));
    EXPECT_EQ(db.scalar("SELECT Land FROM Lieferanten").toString(), QStringLiteral("Deutschland"));
    // An empty-text default is no default: the column stays empty (Null).
    EXPECT_TRUE(db.scalar("SELECT Bank FROM Lieferanten").isNull());

    // Money keeps its four places.
    vtr::db::Recordset article = db.openRecordset(QStringLiteral("Artikel"));
    // A new record is opened, filled and written with update(); the price reaches the table only
    // with that last step.
    article.addNew();
    article.setValue(QStringLiteral("Nummer"), QStringLiteral("4001234567890"));
    // The raw value counts ten-thousandths, so 12345 is 1.2345. Rounded to cents it would come
    // back as 1.23 and fail the comparison.
    article.setValue(QStringLiteral("EKPreis"), Currency::fromRaw(12345));
    article.update();
    // Reads the row again from the table, so the check sees the stored price and not the value
    // just set.
    article.requery();
    EXPECT_EQ(article.currency("EKPreis"), Currency::fromRaw(12345));
    EXPECT_EQ(article.value("VKPreis2").toDouble(), 0.0);

    // An AutoNumber is never handed out again, also after its row is gone.
    const int first = db.scalar("SELECT MAX(KundenID) FROM Kunden").toInt();
    // Empties the table, which is the hard case: a counter that took the highest number plus one
    // would start over. If the customer had number 1, the next must get 2 or more, never 1 again.
    db.execute(QStringLiteral("DELETE FROM Kunden"));
    db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer) VALUES ('1001')"));
    EXPECT_GT(db.scalar("SELECT KundenID FROM Kunden").toInt(), first);

    // Text longer than its column is refused.
    try {
        // PLZ takes five characters and this text has six. With FailOnError the refusal arrives as
        // an exception the test can look at.
        db.execute(QStringLiteral("INSERT INTO Kunden (PLZ) VALUES ('123456')"), vtr::db::ExecuteMode::FailOnError);
        ADD_FAILURE() << "a postcode of six characters must be refused";
    } catch (const vtr::AppError &e) {
        // The number shows that the length was the reason and not some other failed insert.
        EXPECT_EQ(e.number(), vtr::err::ValueTooLong);
    }
}

// Runs the command a user would call: the first run creates the database and prints the PIN, a
// second one succeeds silently, and one with the wrong password fails.
TEST(NewShopDatabaseCommand, CreatesOnceAndTellsThePin)
{
    QTemporaryDir dir;
    // The folder daten does not exist yet, so the command has to create it along with the file.
    const QString path = dir.filePath(QStringLiteral("daten/VTRNTLRA.mdb"));
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(CreateNewShopDatabaseCommand(path, password, o, e), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(out.contains(QStringLiteral("PIN ")));
    // Takes everything after the first "PIN " and trims it, so the PIN must be the last thing the
    // command prints. More text behind it would make the length check fail.
    const QString pin = out.section(QStringLiteral("PIN "), 1).trimmed();
    EXPECT_EQ(pin.size(), 6);
    Database db = Database::open(path, vtr::db::OpenOptions{false, true, password});
    // The printed PIN is checked against the stored hash, since a PIN that does not fit would
    // leave the new shop without a login.
    EXPECT_TRUE(PinMatches(pin, db.scalar("SELECT PIN FROM Personal").toString()));
    // Closed before the folder is listed, because an open database may keep helper files next to
    // its own.
    db.close();
    // Only the complete file is left, nothing beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("daten"))).entryList(QDir::Files),
              QStringList{QStringLiteral("VTRNTLRA.mdb")});

    // The stream writes into this text, so emptying it leaves only what the next run prints.
    out.clear();
    // An existing database is no error, so the command can be run again without harm; printing a
    // PIN now would be wrong, as none was set.
    EXPECT_EQ(CreateNewShopDatabaseCommand(path, password, o, e), 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(CreateNewShopDatabaseCommand(path, QStringLiteral("falsch"), o, e), 1);
    // The message must carry the error number, which stays the same when the wording around it
    // changes.
    EXPECT_TRUE(err.contains(QStringLiteral("3031")));
}

// Pins down the layout a database has before the upgrade brings it to expectedSchema. The second
// half checks the options for a variant of that layout.
TEST(DeliveredLayout, IsTheOlderLayoutBeforeTheUpgrade)
{
    QTemporaryDir dir;
    Database db = createDeliveredDatabase(dir.filePath(QStringLiteral("alt.mdb")), password);
    QStringList tables = db.tableNames();
    // The order in which the engine lists its tables does not matter here, so both sides are
    // compared sorted.
    std::sort(tables.begin(), tables.end());
    // Only these nine tables exist at first; others, such as Lieferanten or TMPOrder, belong to
    // the current layout only.
    EXPECT_EQ(tables, (QStringList{"Artikel", "Bestellung", "Colors", "Kunden", "Personal", "Rechnung",
                                   "RechnungsDetail", "ShortCut", "ShortCutGroup"}));
    const vtr::db::TableDef artikel = db.tableDef(QStringLiteral("Artikel"));
    // The supplier still stands in the article itself, so an article has one at most. In the
    // current layout both columns are in ArtikelLieferanten instead, where an article can have
    // several rows.
    EXPECT_TRUE(artikel.hasField(QStringLiteral("LieferantID")));
    EXPECT_TRUE(artikel.hasField(QStringLiteral("BestellNummer")));
    // These three columns are in the current Artikel table, so their absence shows that the
    // upgrade has not run.
    EXPECT_FALSE(artikel.hasField(QStringLiteral("FreiFeld")));
    EXPECT_FALSE(artikel.hasField(QStringLiteral("Zusatz1")));
    EXPECT_FALSE(artikel.hasField(QStringLiteral("SNAngabe")));
    // Thirty characters here against a hundred in the current layout.
    EXPECT_EQ(artikel.field(QStringLiteral("Name")).size(), 30);
    // An amount with four decimals here, while the current layout keeps the net price as a Double.
    EXPECT_EQ(db.tableDef(QStringLiteral("RechnungsDetail")).field(QStringLiteral("VKPreis_Netto")).type(),
              vtr::db::FieldType::Currency);
    EXPECT_FALSE(db.tableDef(QStringLiteral("Kunden")).hasField(QStringLiteral("Land")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCut").toInt(), 100);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Personal").toInt(), 1);
    // Closed before db is given the second database below.
    db.close();

    // A second folder, because the variant uses the same file name and must not meet the first
    // file.
    QTemporaryDir other;
    DeliveredDatabaseOptions options;
    // The variant has no supplier columns in Artikel but already has FreiFeld, and it brings an
    // extra table, Abfragen.
    options.layout.supplierColumns = false;
    options.layout.queryTable = true;
    // Creates the tables without their delivered rows; the count of ShortCut at the end must then
    // be 0 where it was 100 above.
    options.deliveredRows = false;
    db = createDeliveredDatabase(other.filePath(QStringLiteral("alt.mdb")), password, options);
    EXPECT_TRUE(db.hasTable(QStringLiteral("Abfragen")));
    EXPECT_TRUE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("FreiFeld")));
    EXPECT_FALSE(db.tableDef(QStringLiteral("Artikel")).hasField(QStringLiteral("LieferantID")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ShortCut").toInt(), 0);
}

// creationList() gives a table's fields as they are when the table is first made, not as the
// current layout has them. TMPOrder, for example, starts with 17 fields and has 23 in
// expectedSchema.
TEST(CreationList, GivesEachCreatedTableItsFieldsAsCreated)
{
    // Written out by hand on purpose: a column that belongs to a later step but slips into a
    // creation list changes the count and fails here.
    const std::pair<const char *, int> counts[] = {
        {"ArtikelSerienNummern", 4}, {"KassenBestand", 2}, {"TMPOrder", 17}, {"KundenKontoOrder", 19},
        {"Lieferanten", 12}, {"Angebote", 8}, {"Lieferung", 8}, {"KassenAbschluss", 9}, {"Stornos", 13},
        {"Gutscheine", 7}, {"KundenKFZInfo", 14}, {"VerbundArtikel", 4}, {"AktionsPreise", 6},
        {"AngebotsDetail", 13}, {"LieferungDetail", 15}, {"ArtikelLieferanten", 4}, {"TerminalTrace", 4},
        {"Rueckgaben", 11},
    };
    for (const auto &[table, count] : counts)
        EXPECT_EQ(creationList(QString::fromLatin1(table)).size(), static_cast<size_t>(count)) << table;
    // Artikel is already part of the delivered layout, so it has no creation list, and asking for
    // one gives an empty list instead of an error.
    EXPECT_TRUE(creationList(QStringLiteral("Artikel")).empty());

    // Returns a copy, so the result stays valid after the list is gone. A column that is not found
    // gives a blank spec, and the checks below then fail on its values.
    auto find = [](const char *table, const char *column) {
        for (const ColumnSpec &c : creationList(QString::fromLatin1(table)))
            if (c.name == QLatin1String(column))
                return c;
        return ColumnSpec{};
    };
    // Thirty characters at creation, a hundred in the current layout.
    EXPECT_EQ(find("TMPOrder", "ArtikelName").size, 30);
    // This article number also starts at 30, but it ends at 100 in expectedSchema, while the other
    // ArtikelNummer columns there stay at 30.
    EXPECT_EQ(find("KundenKontoOrder", "ArtikelNummer").size, 30);
    // Both detail tables start with the net price as Currency; expectedSchema has it as Double in
    // each.
    EXPECT_EQ(find("AngebotsDetail", "VKPreis_Netto").type, ColumnType::Currency);
    EXPECT_EQ(find("LieferungDetail", "VKPreis_Netto").type, ColumnType::Currency);
    // Only shows that the column is there from the start: for a missing one, find() would give a
    // spec with an empty name.
    EXPECT_EQ(find("LieferungDetail", "Zusatz2").name, QStringLiteral("Zusatz2"));
}

} // namespace

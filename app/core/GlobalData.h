#pragma once
#include "platform/base/Currency.h"
#include "platform/serial/DeviceMap.h"
#include "platform/terminal/ZvtTerminal.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class CSystem;
namespace vtr::db { class Database; }
namespace vtr::terminal { class PaymentTerminal; }

// The exchange records through which a window hands data to a modal dialog
// and gets it back: the caller fills the record, sets its confirmation field
// to 0, opens the dialog, and reads the field and the values afterwards.

struct FarbenRecord {
    qint32 BC = 0;
    qint32 FC = 0;
    qint32 PBC = 0;
    qint32 TBC = 0;
};

struct FirmaRecordType {
    QString USt;
    QString Kopf1, Kopf2, Kopf3, Kopf4, Kopf5;
};

// The logged-in back-office user. `PIN` stays empty: the login checks the
// typed PIN against the staff row and keeps it nowhere.
struct BenutzerRecordType {
    qint32 ID = 0;
    QString Name, Vorname, Strasse, PLZ, Ort, Telefon, Mobil, EMail, PIN;
    bool Gesperrt = false;
    bool R_Artikel = false, R_Kunden = false, R_Personal = false, R_Berichte = false,
         R_Setup = false, R_Rabatt = false, R_KassenAbschluss = false, R_RechnungEdit = false,
         R_SystemExit = false;
};

struct SitzungRecordType {
    qint32 Status = 0;
    qint32 PersonalID = 0;
    QString Name, Vorname;
    bool Gesperrt = false;
    bool R_Artikel = false, R_Kunden = false, R_Personal = false, R_Berichte = false,
         R_Setup = false, R_Rabatt = false, R_KassenAbschluss = false, R_RechnungEdit = false,
         R_SystemExit = false;
    QString Maschine;
    qint32 KundenID = 0;
    QString KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Land;
    qint16 Rabatt = 0;
    bool EKPreis = false;
    qint16 PreisGruppe = 0;
    QString Kennzeichen;
};

// One supplier row of an article as the article detail dialog hands it
// back: the supplier, the order number and the purchase price as it is
// stored in ArtikelLieferanten.
struct ArtikelLieferantZeile {
    qint32 LieferantID = 0;
    QString BestellNummer;
    vtr::Currency EKPreis;
};

struct ArtikelRecordType {
    bool New = false;
    qint32 OK = 0;
    qint32 Buchungs_Menge = 0;
    bool Aktiv = false;
    QString Nummer, Name, FreiFeld, LangText, WarenGruppe;
    QPixmap Bild;
    double Menge = 0;
    double PreisInfoMenge = 0;
    vtr::Currency PreisInfoPreis;
    QString Einheit;
    vtr::Currency SteuerSatz;
    vtr::Currency EKPreis, VKPreis, VKPreis2, VKPreis3;
    bool LagerAktiv = false;
    double SollBestand = 0, IstBestand = 0;
    bool PreisAngabe = false, Rabatt = false, VolumenAngabe = false, SNAngabe = false;
    QString SNNummer;
    QString Zusatz1, Zusatz2;
    // The supplier rows the detail dialog collected; the article's writer
    // stores them with the row. None: the article's rows stay as they are.
    std::optional<std::vector<ArtikelLieferantZeile>> Lieferanten;
};

struct KundenRecordType {
    bool New = false;
    qint32 OK = 0;
    qint32 KundenID = 0;
    QString KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Land, Telefon, Telefax,
        Mobil, EMail;
    QPixmap Bild;
    bool Gesperrt = false;
    qint16 Rabatt = 0;
    QString FreiFeld, LangText;
    bool EKPreis = false;
    qint16 PreisGruppe = 0;
};

struct PersonalRecordType {
    bool New = false;
    qint32 OK = 0;
    qint32 ID = 0;
    QString Name, Vorname, Strasse, PLZ, Ort, Telefon, Mobil, EMail;
    QPixmap Bild;
    QString PIN;
    bool Gesperrt = false;
    bool R_Artikel = false, R_Kunden = false, R_Personal = false, R_Berichte = false,
         R_Setup = false, R_Rabatt = false, R_KassenAbschluss = false, R_RechnungEdit = false,
         R_SystemExit = false;
};

struct LieferantRecordType {
    bool New = false;
    qint32 OK = 0;
    qint32 LieferantID = 0;
    QString KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Telefon, Telefax, EMail,
        Internet, Land, Bank, BLZ, Konto;
};

struct KundenKFZInfoRecordType {
    bool New = false;
    qint32 OK = 0;
    qint32 ID = 0;
    qint32 KundenID = 0;
    QString Kennzeichen, Halter, TUEV, AU, Schluessel2, Schluessel3, Marke, Typ, FahrgestellNr,
        KW, Hubraum;
    QDateTime Erstzulassung;
};

struct ArtikelLieferantRecordType {
    qint32 OK = 0;
    bool New = false;
    qint32 LieferantID = 0;
    QString Lieferant;
    QString BestellNummer;
    vtr::Currency EKPreis;
};

struct SerienNummerRecordType {
    bool New = false;
    qint32 OK = 0;
    QString SNNummer;
    QString EKDatum; // "dd.mm.yyyy"
};

struct ZahlungRecordType {
    qint32 Bezahlt = 0;
    vtr::Currency Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck;
    QString ZahlArt;
    QString KartenTyp;
};

struct RabattRecordType {
    vtr::Currency Prozent;
    qint32 OK = 0;
};

struct FreierPreisRecordType {
    qint32 OK = 0;
    vtr::Currency Preis;
};

struct FreierArtikelRecordType {
    qint32 OK = 0;
    QString Name, WarenGruppe;
    double SteuerSatz = 0;
};

struct PfandRecordType {
    bool Rueckgabe = false;
    qint16 Anzahl = 0;
    vtr::Currency Betrag;
};

struct LangTextRecordType {
    QString Text;
    qint32 OK = 0;
};

struct GutscheinRecordType {
    qint32 OK = 0;
    QString WarenGruppe, Name;
    double SteuerSatz = 0;
    vtr::Currency Betrag;
};

struct EinlageRecordType {
    qint32 OK = 0;
    bool IstEinlage = false;
    QString WarenGruppe, Name;
    double SteuerSatz = 0;
    vtr::Currency Betrag;
};

struct KassenZaehlungRecordType {
    qint32 OK = 0;
    vtr::Currency Betrag;
};

struct BerichteDialogRecordType {
    qint32 Ok = 0;
    qint32 Modus = 0; // 0 a value, 1 a date, 2 a date range
    QString DatumVon, DatumBis;
    QString Wert;
    QString Zeitraum;
};

struct FormularEditRecordType {
    QString Drucker;
    QString Vorlage;
    qint32 Art = 0;
};

struct RechnungsVorlageRecordType {
    qint32 Auswahl = 0; // 0 cancelled, 1 the layout's text, 2 Text
    QString Text;
};

struct VMPLieferantRecordType {
    qint32 LieferantID = 0;
    QString Name_1;
    QString KundenNummer;
    QString EMail; // filled by the article window; the report does not read it
};

// The program's process-wide state. Start-up fills it before the login window
// opens; from then on windows read and write it directly. Every value starts
// false, zero, empty or none.
struct GlobalData {
    // Objects and folders
    std::shared_ptr<vtr::db::Database> Datenbank;
    std::shared_ptr<CSystem> SystemObjekt;
    std::shared_ptr<vtr::terminal::PaymentTerminal> ZVTObjekt;
    QString AppPfad; // program folder, ends with "/"
    QString DBPfad;  // data folder, ends with "/"
    QString DefaultUrl;

    // Flags and values that are not settings
    qint32 NeustartNoetig = 0;
    bool BenutzerWechselAktiv = false;
    bool SNAusWarenEingang = false;
    FarbenRecord Farben;
    FirmaRecordType FirmaRecord;
    QString VKPreisFormat;
    QString EKPreisFormat;
    bool ZVTEnabled = false;
    qint32 DruckModus = 0;
    qint16 Kopies = 0;
    vtr::Currency Wechselgeld;

    // Settings variables ("konfig.ini")
    bool EKPreisNettoAngabe = false;
    bool VKPreisNettoAngabe = false;
    double VollerSteuerSatz = 0;
    double HalberSteuerSatz = 0;
    qint16 DecimalStellen = 0;
    qint16 DecimalStellenEKPreis = 0;
    bool AutoPresseUpdate = false;
    bool RoundDecimal = false;
    QString SteuerText;
    bool OnlyKassenModus = false;
    bool EnabledSWShortCut = false;
    bool ShowKundenKFZInfo = false;
    bool PrintDirectIO = false;
    qint16 PrintDirectIOPort = 0;
    bool AHVerkaufAktiv = false;
    bool DisabledAskForNewArtikel = false;
    bool IsSoundCardAktiv = false;
    QString WaehrungsSymbol;
    bool AbfrageKassenBestand = false;
    bool AbfrageLoginProOrder = false;
    bool ShowLagerBestand = false;
    bool ShowWechselgeldDialog = false;
    bool EnabledIMDisplayModus = false;
    bool AskSchlussText = false;
    bool PrintBruttoToFormular = false;
    bool PrintSpecialBon = false;
    bool PrintSteuerNull = false;
    bool PrintZusatzInfo = false;
    QString BonDrucker;
    QString FormularDrucker;
    QString KassenabschlussDrucker;
    qint16 DefaultDruckModus = 0;
    bool Torvik = false;
    bool EnabledAutoClose = false;
    bool EnabledOrderSearch = false;
    qint16 KundenLCDPort = 0;
    qint16 ClearCode = 0;
    // Where the Windows device names (COM1, LPT1, ...) of drawer, display and
    // receipt printer live on this computer.
    vtr::serial::DeviceMap Geraete;
    // The card terminal's address, port, password and currency (section
    // "ECTerminal").
    vtr::terminal::ZvtSettings ECTerminal;
    qint16 KassenLadePort = 0;
    QString OpenCode;

    // The till's function switches (section "KassenFunction")
    bool BenutzerWechsel = false;
    bool ZwischenBericht = false;
    bool KassenBestand = false;
    bool Gutschrift = false;
    bool Kasseneinlage = false;
    bool Kassenentnahme = false;
    bool Kassenlade = false;
    bool LangText = false;
    bool GutscheinErstellen = false;
    bool GutscheinEinloesen = false;
    bool GutscheinAuszahlung = false;
    bool BestellungParken = false;
    bool Warenrueckgabe = false;
    bool WarenAnkauf = false;
    bool RechnungsHistorie = false;
    bool AngebotsHistorie = false;
    bool LieferscheinHistorie = false;
    bool ArtikelInfo = false;
    bool FreierArtikelPreis = false;
    bool Kunden = false;
    bool Rabatt = false;
    bool Auftrag = false;
    bool MinusBuchung = false;

    // Exchange records
    BenutzerRecordType BenutzerRecord;
    SitzungRecordType SitzungRecord;
    ArtikelRecordType ArtikelRecord;
    KundenRecordType KundenRecord;
    PersonalRecordType PersonalRecord;
    LieferantRecordType LieferantRecord;
    KundenKFZInfoRecordType KundenKFZInfoRecord;
    ArtikelLieferantRecordType ArtikelLieferantRecord;
    SerienNummerRecordType SerienNummerRecord;
    ZahlungRecordType ZahlungRecord;
    RabattRecordType RabattRecord;
    FreierPreisRecordType FreierPreisRecord;
    FreierArtikelRecordType FreierArtikelRecord;
    PfandRecordType PfandRecord;
    LangTextRecordType LangTextRecord;
    GutscheinRecordType GutscheinRecord;
    EinlageRecordType EinlageRecord;
    KassenZaehlungRecordType KassenZaehlungRecord;
    BerichteDialogRecordType BerichteDialogRecord;
    FormularEditRecordType FormularEditRecord;
    RechnungsVorlageRecordType RechnungsVorlageRecord;
    VMPLieferantRecordType VMPLieferantRecord;
};

// The one instance of the process.
GlobalData &G();
// Puts every value back to its start (tests; a process starts that way).
void resetGlobalData();

#include "app/core/Settings.h"

#include "app/core/GlobalData.h"
#include "app/core/SettingsValues.h"
#include "components/utils/CSystem.h"

#include <functional>

QString KonfigIni()
{
    return G().AppPfad + QStringLiteral("konfig.ini");
}

QString OrderIni()
{
    return G().AppPfad + QStringLiteral("order.ini");
}

QString ReadKonfig(const QString &section, const QString &key)
{
    return G().SystemObjekt->ReadProfileString(section, key, KonfigIni());
}

void WriteKonfig(const QString &section, const QString &key, const QString &value)
{
    G().SystemObjekt->WriteProfileString(section, key, value, KonfigIni());
}

QString MakerUrl()
{
    return QStringLiteral("http://www.vtrntlra.example");
}

QString ReadDefaultUrl()
{
    const QString url = G().SystemObjekt
                            ->ReadProfileString(QStringLiteral("URL"), QStringLiteral("Default_Url"),
                                                OrderIni())
                            .trimmed();
    return url.isEmpty() ? MakerUrl() : url;
}

void LoadFirmaRecord()
{
    const QString s = QStringLiteral("FIRMA");
    FirmaRecordType &f = G().FirmaRecord;
    f.USt = ReadKonfig(s, QStringLiteral("USt"));
    f.Kopf1 = ReadKonfig(s, QStringLiteral("Kopf1"));
    f.Kopf2 = ReadKonfig(s, QStringLiteral("Kopf2"));
    f.Kopf3 = ReadKonfig(s, QStringLiteral("Kopf3"));
    f.Kopf4 = ReadKonfig(s, QStringLiteral("Kopf4"));
    f.Kopf5 = ReadKonfig(s, QStringLiteral("Kopf5"));
}

namespace {

const QString Global = QStringLiteral("GLOBAL");
const QString Service = QStringLiteral("SERVICE");
const QString Drucker = QStringLiteral("DRUCKER");

// Flag: on exactly when the value is "1".
bool flag(const QString &section, const QString &key)
{
    return ReadKonfig(section, key) == QLatin1String("1");
}

// Flag; when empty, `written` is stored and the flag takes its meaning.
bool flagWritten(const QString &section, const QString &key, const QString &written)
{
    const QString v = ReadKonfig(section, key);
    if (v.isEmpty()) {
        WriteKonfig(section, key, written);
        return written == QLatin1String("1");
    }
    return v == QLatin1String("1");
}

// Flag of the trimmed value; "0" written when the trimmed value is empty.
bool trimmedFlagWritten(const QString &section, const QString &key)
{
    const QString v = ReadKonfig(section, key).trimmed();
    if (v.isEmpty())
        WriteKonfig(section, key, QStringLiteral("0"));
    return v == QLatin1String("1");
}

qint16 integer(const QString &section, const QString &key, qint16 def)
{
    return SettingsInteger(ReadKonfig(section, key)).value_or(def);
}

double number(const QString &section, const QString &key, double def)
{
    return SettingsNumber(ReadKonfig(section, key)).value_or(def);
}

struct TillSwitch {
    const char *key;
    bool GlobalData::*var;
};

const TillSwitch TillSwitches[] = {
    {"BenutzerWechsel", &GlobalData::BenutzerWechsel},
    {"ZwischenBericht", &GlobalData::ZwischenBericht},
    {"KassenBestand", &GlobalData::KassenBestand},
    {"Gutschrift", &GlobalData::Gutschrift},
    {"Kasseneinlage", &GlobalData::Kasseneinlage},
    {"Kassenentnahme", &GlobalData::Kassenentnahme},
    {"Kassenlade", &GlobalData::Kassenlade},
    {"LangText", &GlobalData::LangText},
    {"GutscheinErstellen", &GlobalData::GutscheinErstellen},
    {"GutscheinEinloesen", &GlobalData::GutscheinEinloesen},
    {"GutscheinAuszahlung", &GlobalData::GutscheinAuszahlung},
    {"BestellungParken", &GlobalData::BestellungParken},
    {"Warenrueckgabe", &GlobalData::Warenrueckgabe},
    {"WarenAnkauf", &GlobalData::WarenAnkauf},
    {"RechnungsHistorie", &GlobalData::RechnungsHistorie},
    {"AngebotsHistorie", &GlobalData::AngebotsHistorie},
    {"LieferscheinHistorie", &GlobalData::LieferscheinHistorie},
    {"ArtikelInfo", &GlobalData::ArtikelInfo},
    {"FreierArtikelPreis", &GlobalData::FreierArtikelPreis},
    {"Kunden", &GlobalData::Kunden},
    {"Rabatt", &GlobalData::Rabatt},
    {"Auftrag", &GlobalData::Auftrag},
    {"MinusBuchung", &GlobalData::MinusBuchung},
};

} // namespace

void LoadSettings()
{
    GlobalData &g = G();

    g.Torvik = flag(Service, QStringLiteral("Torvik"));

    g.AHVerkaufAktiv = flagWritten(Global, QStringLiteral("AHVerkaufAktiv"), QStringLiteral("0"));
    g.AbfrageLoginProOrder = flag(Global, QStringLiteral("AbfrageLoginProOrder"));
    g.ShowKundenKFZInfo = trimmedFlagWritten(Global, QStringLiteral("ShowKundenKFZInfo"));
    g.PrintDirectIO = trimmedFlagWritten(Global, QStringLiteral("PrintDirectIO"));
    // Read from the section spelt "Global"; names are not case-sensitive, so
    // this is the same section as "GLOBAL".
    if (ReadKonfig(QStringLiteral("Global"), QStringLiteral("PrintDirectIOPort")).isEmpty())
        WriteKonfig(Global, QStringLiteral("PrintDirectIOPort"), QStringLiteral("1"));
    g.PrintDirectIOPort = integer(QStringLiteral("Global"), QStringLiteral("PrintDirectIOPort"), 1);
    g.SteuerText = ReadKonfig(Global, QStringLiteral("SteuerText")).trimmed();
    if (g.SteuerText.isEmpty()) {
        g.SteuerText = QStringLiteral("Ust");
        WriteKonfig(Global, QStringLiteral("SteuerText"), g.SteuerText);
    }
    g.RoundDecimal = flagWritten(Global, QStringLiteral("RoundDecimal"), QStringLiteral("1"));
    g.ShowLagerBestand = flagWritten(Global, QStringLiteral("ShowLagerBestand"), QStringLiteral("1"));

    g.PrintBruttoToFormular =
        flagWritten(Drucker, QStringLiteral("PrintBruttoToFormular"), QStringLiteral("0"));

    g.EnabledIMDisplayModus =
        flagWritten(Global, QStringLiteral("EnabledIMDisplayModus"), QStringLiteral("0"));
    g.DisabledAskForNewArtikel =
        flagWritten(Global, QStringLiteral("DisabledAskForNewArtikel"), QStringLiteral("1"));
    g.IsSoundCardAktiv = flagWritten(Global, QStringLiteral("IsSoundCardAktiv"), QStringLiteral("0"));
    g.ShowWechselgeldDialog =
        flagWritten(Global, QStringLiteral("ShowWechselgeldDialog"), QStringLiteral("1"));
    // Kept for the settings file's layout; nothing acts on these two.
    if (ReadKonfig(Global, QStringLiteral("ProtocolAbrechnung")).isEmpty())
        WriteKonfig(Global, QStringLiteral("ProtocolAbrechnung"), QStringLiteral("0"));
    ReadKonfig(Global, QStringLiteral("AbfrageProgrammEnde"));
    g.AbfrageKassenBestand = flag(Global, QStringLiteral("AbfrageKassenBestand"));
    g.AutoPresseUpdate = flag(Global, QStringLiteral("AutoPresseUpdate"));
    g.OnlyKassenModus = flag(Global, QStringLiteral("OnlyKassenModus"));
    g.EnabledSWShortCut = trimmedFlagWritten(Global, QStringLiteral("EnabledSWShortCut"));
    g.EKPreisNettoAngabe = flag(Global, QStringLiteral("EKPreisNettoAngabe"));
    g.VKPreisNettoAngabe = flag(Global, QStringLiteral("VKPreisNettoAngabe"));
    g.WaehrungsSymbol = ReadKonfig(Global, QStringLiteral("WaehrungsSymbol"));
    g.DecimalStellen = integer(Global, QStringLiteral("DecimalStellen"), 2);
    g.DecimalStellenEKPreis = integer(Global, QStringLiteral("DecimalStellenEKPreis"), 2);
    g.HalberSteuerSatz = number(Global, QStringLiteral("HalberSteuerSatz"), 7.0);
    // Germany's full rate has been 19 % since 2007.
    g.VollerSteuerSatz = number(Global, QStringLiteral("VollerSteuerSatz"), 19.0);
    ReadKonfig(Global, QStringLiteral("EnabledCancelAbschluss"));

    g.EnabledAutoClose = flagWritten(Service, QStringLiteral("EnabledAutoClose"), QStringLiteral("0"));
    g.EnabledOrderSearch =
        flagWritten(Service, QStringLiteral("EnabledOrderSearch"), QStringLiteral("1"));

    g.Kopies = integer(Drucker, QStringLiteral("Kopies"), 1);
    g.AskSchlussText = flagWritten(Drucker, QStringLiteral("AskSchlussText"), QStringLiteral("0"));
    g.PrintSpecialBon = flag(Drucker, QStringLiteral("PrintSpecialBon"));
    g.PrintSteuerNull = flag(Drucker, QStringLiteral("PrintSteuerNull"));
    g.PrintZusatzInfo = flagWritten(Drucker, QStringLiteral("PrintZusatzInfo"), QStringLiteral("0"));
    g.DefaultDruckModus = integer(Drucker, QStringLiteral("Default"), 0);
    g.BonDrucker = ReadKonfig(Drucker, QStringLiteral("BonDrucker"));
    g.FormularDrucker = ReadKonfig(Drucker, QStringLiteral("FormularDrucker"));
    g.KassenabschlussDrucker = ReadKonfig(Drucker, QStringLiteral("KassenabschlussDrucker"));

    g.KassenLadePort = integer(QStringLiteral("KassenLade"), QStringLiteral("Port"), 0);
    g.OpenCode = ReadKonfig(QStringLiteral("KassenLade"), QStringLiteral("OpenCode"));
    g.KundenLCDPort = integer(QStringLiteral("KundenLCD"), QStringLiteral("Port"), 0);
    g.ClearCode = integer(QStringLiteral("KundenLCD"), QStringLiteral("ClearCode"), 0);
    // Device paths: a missing key keeps the port's default and is not written.
    for (const QString &key : vtr::serial::DeviceMap::settingKeys())
        g.Geraete.setPath(key, ReadKonfig(vtr::serial::DeviceMap::settingsSection(), key).trimmed());

    // The card terminal: an empty key gets its default written; a value that
    // cannot be used keeps the default without being overwritten.
    const QString ec = QStringLiteral("ECTerminal");
    const vtr::terminal::ZvtSettings zvtDefaults;
    auto ecValue = [&](const char *key, const QString &def) {
        const QString v = ReadKonfig(ec, QLatin1String(key)).trimmed();
        if (v.isEmpty())
            WriteKonfig(ec, QLatin1String(key), def);
        return v.isEmpty() ? def : v;
    };
    g.ECTerminal.Host = ecValue("Host", zvtDefaults.Host);
    g.ECTerminal.Port =
        vtr::terminal::settingsPort(ecValue("Port", QString::number(zvtDefaults.Port))).value_or(zvtDefaults.Port);
    g.ECTerminal.Passwort = ecValue("Passwort", zvtDefaults.Passwort);
    g.ECTerminal.Waehrung = vtr::terminal::settingsCurrency(ecValue("Waehrung", QString::number(zvtDefaults.Waehrung)))
                                .value_or(zvtDefaults.Waehrung);

    const QString kf = QStringLiteral("KassenFunction");
    for (const TillSwitch &s : TillSwitches) {
        const QString key = QLatin1String(s.key);
        const QString v = ReadKonfig(kf, key).trimmed();
        if (v.isEmpty()) {
            WriteKonfig(kf, key, QStringLiteral("-1"));
            g.*s.var = true;
            continue;
        }
        // A value that is no boolean (for instance "ja") is skipped: the
        // switch keeps the value it had.
        if (const auto on = SettingsSwitch(v))
            g.*s.var = *on;
    }

    g.VKPreisFormat = AmountFormat(g.DecimalStellen);
    g.EKPreisFormat = AmountFormat(g.DecimalStellenEKPreis);
}

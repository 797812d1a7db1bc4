/*
 * Drives the loading of the settings file and checks both of its results: the variables in the
 * global data and the text left in the file. The first test goes through the fixture's start with
 * no settings written beforehand and compares the complete file, then the variables. The second
 * bypasses the start and calls LoadSettings() once per table row on a file with a single key. Both
 * read the global data behind G(), so it has to be reset before each further load. The last test
 * calls the value parsers directly and needs no fixture.
 */
#include "CoreFixture.h"

#include "app/core/Settings.h"
#include "app/core/SettingsValues.h"
#include "tests/support/TestSupport.h"

#include <functional>

using namespace coretest;

class Settings : public CoreFixture {};

// The whole file is compared as one map, so a key written too many fails as surely as a missing
// one. Variables whose default is not written, such as DecimalStellen, are checked further down
// through the global data alone.
TEST_F(Settings, FreshKonfigIniFillsItselfWithTheWrittenDefaults)
{
    withDataFolder();
    ASSERT_TRUE(run());

    QMap<QString, QString> expected{
        {"GLOBAL/DBPath", dataDir.path()},
        {"GLOBAL/AHVerkaufAktiv", "0"}, {"GLOBAL/ShowKundenKFZInfo", "0"}, {"GLOBAL/PrintDirectIO", "0"},
        {"GLOBAL/PrintDirectIOPort", "1"}, {"GLOBAL/SteuerText", "Ust"}, {"GLOBAL/RoundDecimal", "1"},
        {"GLOBAL/ShowLagerBestand", "1"}, {"GLOBAL/EnabledIMDisplayModus", "0"},
        {"GLOBAL/DisabledAskForNewArtikel", "1"}, {"GLOBAL/IsSoundCardAktiv", "0"},
        {"GLOBAL/ShowWechselgeldDialog", "1"}, {"GLOBAL/ProtocolAbrechnung", "0"},
        {"GLOBAL/EnabledSWShortCut", "0"}, {"GLOBAL/ZVTEnabled", "0"},
        {"SERVICE/EnabledAutoClose", "0"}, {"SERVICE/EnabledOrderSearch", "1"},
        {"DRUCKER/PrintBruttoToFormular", "0"}, {"DRUCKER/AskSchlussText", "0"},
        {"DRUCKER/PrintZusatzInfo", "0"}, {"DRUCKER/BonDrucker", "Laser"},
        {"DRUCKER/FormularDrucker", "Laser"}, {"DRUCKER/KassenabschlussDrucker", "Laser"},
        {"ECTERMINAL/Host", "127.0.0.1"}, {"ECTERMINAL/Port", "20007"}, {"ECTERMINAL/Passwort", "000000"},
        {"ECTERMINAL/Waehrung", "978"},
    };
    // These switches are written as -1 and must read back as on, while the ones above use 0 and 1.
    // The two groups follow different parsing rules: in the next test RoundDecimal=-1 counts as
    // off.
    for (const char *k : {"BenutzerWechsel", "ZwischenBericht", "KassenBestand", "Gutschrift", "Kasseneinlage",
                          "Kassenentnahme", "Kassenlade", "LangText", "GutscheinErstellen", "GutscheinEinloesen",
                          "GutscheinAuszahlung", "BestellungParken", "Warenrueckgabe", "WarenAnkauf",
                          "RechnungsHistorie", "AngebotsHistorie", "LieferscheinHistorie", "ArtikelInfo",
                          "FreierArtikelPreis", "Kunden", "Rabatt", "Auftrag", "MinusBuchung"})
        expected.insert(QStringLiteral("KASSENFUNCTION/") + QLatin1String(k), "-1");

    QMap<QString, QString> actual;
    // Inserting into a QMap replaces an earlier value, so a key written twice would vanish in the
    // comparison; it has to be caught before the insert.
    for (const auto &[key, value] : iniEntries(konfig())) {
        EXPECT_FALSE(actual.contains(key)) << "twice: " << key.toStdString();
        actual.insert(key, value);
    }
    EXPECT_EQ(actual, expected);

    const GlobalData &g = G();
    const bool on[] = {g.BenutzerWechsel, g.ZwischenBericht, g.KassenBestand, g.Gutschrift, g.Kasseneinlage,
                       g.Kassenentnahme, g.Kassenlade, g.LangText, g.GutscheinErstellen, g.GutscheinEinloesen,
                       g.GutscheinAuszahlung, g.BestellungParken, g.Warenrueckgabe, g.WarenAnkauf,
                       g.RechnungsHistorie, g.AngebotsHistorie, g.LieferscheinHistorie, g.ArtikelInfo,
                       g.FreierArtikelPreis, g.Kunden, g.Rabatt, g.Auftrag, g.MinusBuchung,
                       g.RoundDecimal, g.ShowLagerBestand, g.DisabledAskForNewArtikel, g.ShowWechselgeldDialog,
                       g.EnabledOrderSearch};
    for (bool b : on)
        EXPECT_TRUE(b);
    // Several of these, such as AbfrageLoginProOrder and OnlyKassenModus, have no entry in the
    // expected file: a missing key leaves them off and is not added.
    const bool off[] = {g.EnabledAutoClose, g.AHVerkaufAktiv, g.AbfrageLoginProOrder, g.ShowKundenKFZInfo,
                        g.PrintDirectIO, g.EnabledIMDisplayModus, g.IsSoundCardAktiv, g.AbfrageKassenBestand,
                        g.AutoPresseUpdate, g.OnlyKassenModus, g.EnabledSWShortCut, g.EKPreisNettoAngabe,
                        g.VKPreisNettoAngabe, g.Torvik, g.AskSchlussText, g.PrintSpecialBon, g.PrintSteuerNull,
                        g.PrintZusatzInfo, g.PrintBruttoToFormular, g.ZVTEnabled};
    for (bool b : off)
        EXPECT_FALSE(b);
    EXPECT_EQ(g.PrintDirectIOPort, 1);
    EXPECT_EQ(g.SteuerText, "Ust");
    // Neither number of decimals is in the file. The default of 2 also determines the formats
    // below: two zeros after the point, "###0.00".
    EXPECT_EQ(g.DecimalStellen, 2);
    EXPECT_EQ(g.DecimalStellenEKPreis, 2);
    EXPECT_EQ(g.VKPreisFormat, "###0.00");
    EXPECT_EQ(g.EKPreisFormat, "###0.00");
    // The tax rates fall back to these values in memory only; the expected file has no line for
    // them.
    EXPECT_DOUBLE_EQ(g.HalberSteuerSatz, 7.0);
    EXPECT_DOUBLE_EQ(g.VollerSteuerSatz, 19.0);
    EXPECT_EQ(g.Kopies, 1);
    EXPECT_EQ(g.DefaultDruckModus, 0);
    EXPECT_EQ(g.KassenLadePort, 0);
    EXPECT_EQ(g.KundenLCDPort, 0);
    EXPECT_EQ(g.ClearCode, 0);
    // With no device entry in the file, the path comes from a built-in default.
    EXPECT_EQ(g.Geraete.comPath(1), "/dev/ttyS0");
    EXPECT_EQ(g.WaehrungsSymbol, "");
    EXPECT_EQ(g.OpenCode, "");
    EXPECT_EQ(g.DBPfad, data());
    EXPECT_EQ(g.DefaultUrl, MakerUrl());
    EXPECT_EQ(g.ECTerminal.Host, "127.0.0.1");
    EXPECT_EQ(g.ECTerminal.Port, 20007);
    EXPECT_EQ(g.ECTerminal.Passwort, "000000");
    EXPECT_EQ(g.ECTerminal.Waehrung, 978);
}

// The columns expected and fileAfter separate two effects. An unreadable value gives the default
// in the variable but stays in the file, as with RoundDecimal=yes. An empty value is replaced in
// the file for some keys (ECTerminal Port becomes 20007) and stays empty for others
// (HalberSteuerSatz).
TEST_F(Settings, ParsingRulesOfSingleKeys)
{
    // Taken once and captured by the lambdas below, so resetGlobalData() must refill the same
    // object rather than put another in its place.
    GlobalData &g = G();
    // Switches are turned into text so that one table can hold switches, numbers and strings.
    auto b = [](bool v) { return QString(v ? "on" : "off"); };
    struct Case {
        const char *section;
        const char *key;
        QByteArray line;              // the value as the file holds it
        // A function and not a value, because the table is built before the first load.
        std::function<QString()> var; // the variable after loading
        QString expected;
        // Read back without the enclosing quotes; blanks outside quotes are gone, so " 1 " comes
        // back as "1".
        QString fileAfter;            // the key's value afterwards
    };
    // Neighbouring rows mark the limits of a rule. A quoted " 1" switches ShowKundenKFZInfo on but
    // leaves AbfrageLoginProOrder off. DecimalStellen=0 keeps the point, "###0.".
    // PrintDirectIOPort=40000 and KundenLCD Port=-32769 lie outside 16 signed bits and give the
    // defaults 1 and 0, whereas the terminal's port accepts 22000 and rejects 70000. A tax rate of
    // 16.5 with a point is no German number, so 19 stays.
    const Case cases[] = {
        {"GLOBAL", "RoundDecimal", "0", [&] { return b(g.RoundDecimal); }, "off", "0"},
        {"GLOBAL", "RoundDecimal", "yes", [&] { return b(g.RoundDecimal); }, "off", "yes"},
        {"GLOBAL", "RoundDecimal", "", [&] { return b(g.RoundDecimal); }, "on", "1"},
        {"GLOBAL", "RoundDecimal", "-1", [&] { return b(g.RoundDecimal); }, "off", "-1"},
        // Settings files keep blanks around a value only inside quotes.
        {"GLOBAL", "ShowKundenKFZInfo", "\" 1\"", [&] { return b(g.ShowKundenKFZInfo); }, "on", " 1"},
        {"GLOBAL", "AbfrageLoginProOrder", "\" 1\"", [&] { return b(g.AbfrageLoginProOrder); }, "off", " 1"},
        {"GLOBAL", "DecimalStellen", "3", [&] { return g.VKPreisFormat; }, "###0.000", "3"},
        {"GLOBAL", "DecimalStellen", "x", [&] { return g.VKPreisFormat; }, "###0.00", "x"},
        {"GLOBAL", "DecimalStellen", "0", [&] { return g.VKPreisFormat; }, "###0.", "0"},
        {"GLOBAL", "DecimalStellenEKPreis", "2,5", [&] { return g.EKPreisFormat; }, "###0.00", "2,5"},
        {"GLOBAL", "VollerSteuerSatz", "16,5", [&] { return QString::number(g.VollerSteuerSatz); }, "16.5", "16,5"},
        {"GLOBAL", "VollerSteuerSatz", "abc", [&] { return QString::number(g.VollerSteuerSatz); }, "19", "abc"},
        {"GLOBAL", "VollerSteuerSatz", "16.5", [&] { return QString::number(g.VollerSteuerSatz); }, "19", "16.5"},
        {"GLOBAL", "HalberSteuerSatz", "", [&] { return QString::number(g.HalberSteuerSatz); }, "7", ""},
        {"KassenFunction", "Rabatt", "ja", [&] { return b(g.Rabatt); }, "off", "ja"},
        {"KassenFunction", "Rabatt", " 1 ", [&] { return b(g.Rabatt); }, "on", "1"},
        {"KassenFunction", "Rabatt", "0", [&] { return b(g.Rabatt); }, "off", "0"},
        {"KassenFunction", "Rabatt", "TRUE", [&] { return b(g.Rabatt); }, "on", "TRUE"},
        {"GLOBAL", "PrintDirectIOPort", "40000", [&] { return QString::number(g.PrintDirectIOPort); }, "1", "40000"},
        {"GLOBAL", "PrintDirectIOPort", "x", [&] { return QString::number(g.PrintDirectIOPort); }, "1", "x"},
        {"GLOBAL", "PrintDirectIOPort", "2,5", [&] { return QString::number(g.PrintDirectIOPort); }, "2", "2,5"},
        {"DRUCKER", "Default", "3", [&] { return QString::number(g.DefaultDruckModus); }, "3", "3"},
        {"KundenLCD", "Port", "-32769", [&] { return QString::number(g.KundenLCDPort); }, "0", "-32769"},
        {"GLOBAL", "SteuerText", "\" MwSt \"", [&] { return g.SteuerText; }, "MwSt", " MwSt "},
        {"Geraete", "COM3", "/dev/ttyUSB0", [&] { return g.Geraete.comPath(3); }, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"Geraete", "LPT1", "", [&] { return g.Geraete.lptPath(1); }, "/dev/lp0", ""},
        {"ECTerminal", "Host", " 192.168.1.20 ", [&] { return g.ECTerminal.Host; }, "192.168.1.20", "192.168.1.20"},
        {"ECTerminal", "Port", "22000", [&] { return QString::number(g.ECTerminal.Port); }, "22000", "22000"},
        {"ECTerminal", "Port", "70000", [&] { return QString::number(g.ECTerminal.Port); }, "20007", "70000"},
        {"ECTerminal", "Port", "", [&] { return QString::number(g.ECTerminal.Port); }, "20007", "20007"},
        {"ECTerminal", "Waehrung", "756", [&] { return QString::number(g.ECTerminal.Waehrung); }, "756", "756"},
        {"ECTerminal", "Waehrung", "EUR", [&] { return QString::number(g.ECTerminal.Waehrung); }, "978", "EUR"},
        {"ECTerminal", "Passwort", "", [&] { return g.ECTerminal.Passwort; }, "000000", "000000"},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.key) + "=" + c.line.toStdString();
        // Without the reset a value from the previous row could pass for the result of this one.
        resetGlobalData();
        // Set after the reset, so that it cannot undo them, and before LoadSettings() runs.
        G().SystemObjekt = std::make_shared<CSystem>();
        G().AppPfad = ProgramFolder();
        // The file holds just this key, for example "[GLOBAL]", then "RoundDecimal=0". A failed
        // write ends the test, since the remaining rows would be checked against the wrong file.
        ASSERT_TRUE(vtr::test::writeFileBytes(konfig(), "[" + QByteArray(c.section) + "]\r\n" + c.key + "="
                                                            + c.line + "\r\n"));
        LoadSettings();
        EXPECT_EQ(c.var(), c.expected) << name;
        // Has to follow the load, which may itself write to the file: an empty RoundDecimal is "1"
        // by now.
        EXPECT_EQ(konfigValue(c.section, c.key), c.fileAfter) << name;
    }
}

// The parsers tell "no value" apart from zero or off, which is what lets the loading fall back to
// a default. EXPECT_FALSE stands for no value here.
TEST(SettingsValues, GermanNumbersWhateverTheLocale)
{
    // Outer blanks are dropped, the point groups thousands and the comma starts the decimals.
    EXPECT_EQ(SettingsNumber(" 1.234,5 "), 1234.5);
    EXPECT_EQ(SettingsNumber("-0,5"), -0.5);
    EXPECT_FALSE(SettingsNumber(""));
    EXPECT_FALSE(SettingsNumber("12a"));
    // Halves go to the even neighbour: 2,5 gives 2 and 3,5 gives 4, where plain rounding up would
    // give 3 and 4.
    EXPECT_EQ(SettingsInteger("2,5"), qint16(2));
    EXPECT_EQ(SettingsInteger("3,5"), qint16(4));
    // The largest qint16 is still accepted; one more gives no value instead of wrapping round to
    // -32768.
    EXPECT_EQ(SettingsInteger("32767"), qint16(32767));
    EXPECT_FALSE(SettingsInteger("32768"));
    // Here off is a value that was read, unlike "ja" below, which is not understood at all.
    EXPECT_EQ(SettingsSwitch("false"), false);
    EXPECT_EQ(SettingsSwitch("-1"), true);
    EXPECT_FALSE(SettingsSwitch("ja"));
}

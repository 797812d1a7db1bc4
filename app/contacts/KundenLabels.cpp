// Address labels and customer cards: the customer's variables, the print of
// one label and the designer, through the program's one label engine.
#include "app/contacts/KundenLabels.h"
#include "app/contacts/KundenOperations.h"
#include "app/contacts/KundenStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/MainLabel.h"
#include "platform/labels/LabelEngine.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/ui/Messages.h"

#include <QTreeWidget>
#include <optional>

namespace {

using vtr::labels::VariableType;

// One label variable: its name and type for the engine, and a function that makes its text from a
// customer record. Numbers are handed over as text too. The lambdas in the table must stay without
// captures, or they no longer convert to this plain function pointer.
struct Variable {
    const char *name;
    VariableType type;
    QString (*content)(const KundenRecordType &k);
};
// The position in this table ties a text to its name: readCustomer builds the texts in this order
// and defineAll takes them back by index. KundenNummer appears twice, once as a barcode and once
// as readable text.
const Variable Catalogue[] = {
    {"Barcode", VariableType::Barcode, [](const KundenRecordType &k) { return k.KundenNummer; }},
    {"Kunden-Nr", VariableType::Text, [](const KundenRecordType &k) { return k.KundenNummer; }},
    {"Anrede", VariableType::Text, [](const KundenRecordType &k) { return k.Anrede; }},
    {"Name_1", VariableType::Text, [](const KundenRecordType &k) { return k.Name_1; }},
    {"Name_2", VariableType::Text, [](const KundenRecordType &k) { return k.Name_2; }},
    {"Strasse", VariableType::Text, [](const KundenRecordType &k) { return k.Strasse; }},
    {"PLZ", VariableType::Text, [](const KundenRecordType &k) { return k.PLZ; }},
    {"Ort", VariableType::Text, [](const KundenRecordType &k) { return k.Ort; }},
    {"Land", VariableType::Text, [](const KundenRecordType &k) { return k.Land; }},
    {"Telefon", VariableType::Text, [](const KundenRecordType &k) { return k.Telefon; }},
    {"Telefax", VariableType::Text, [](const KundenRecordType &k) { return k.Telefax; }},
    {"Mobil", VariableType::Text, [](const KundenRecordType &k) { return k.Mobil; }},
    {"EMail", VariableType::Text, [](const KundenRecordType &k) { return k.EMail; }},
    {"Freifeld", VariableType::Text, [](const KundenRecordType &k) { return k.FreiFeld; }},
    {"Preisgruppe", VariableType::Numeric, [](const KundenRecordType &k) { return QString::number(k.PreisGruppe); }},
    {"Rabatt", VariableType::Numeric, [](const KundenRecordType &k) { return QString::number(k.Rabatt); }},
};
constexpr int VariableCount = int(std::size(Catalogue));

// Shared by print and design, because DefineKundenVariables reports a failure only through its
// result.
const QString NoVariables = QStringLiteral("Das System konnte die für den Druck nötigen Variablen nicht erstellen.");


// The contents of the sixteen variables from the customer's row, read
// afresh; none when the row is gone. A column without a value gives an empty
// text ("0" for the numbers), so such a customer still gets a label.
std::optional<QStringList> readCustomer(KundenHost &host)
{
    // Without a current row selectedKundenID throws error 91, which is not caught here. A missing
    // selection is therefore an exception, while a deleted row is an empty result.
    KundenOperations ops(host);
    const std::optional<KundenRecordType> k = LadeKunde(*G().Datenbank, ops.selectedKundenID());
    if (!k)
        return std::nullopt;
    QStringList contents;
    for (const Variable &v : Catalogue)
        contents << v.content(*k);
    return contents;
}

// Expects contents in catalogue order with one entry for each variable: at(0) goes to "Barcode",
// at(14) to "Preisgruppe" and at(15) to "Rabatt". A shorter list would be read past its end.
void defineAll(vtr::labels::LabelEngine &engine, const QStringList &contents)
{
    for (int i = 0; i < VariableCount; ++i)
        engine.defineVariable(QString::fromLatin1(Catalogue[i].name), contents.at(i), Catalogue[i].type);
}

} // namespace

namespace kunden {

bool DefineKundenVariables(KundenHost &host)
{
    try {
        // The row is read before beginDefinitions, so a customer who cannot be read leaves the
        // engine's present definitions alone.
        const std::optional<QStringList> contents = readCustomer(host);
        if (!contents)
            return false;
        vtr::labels::LabelEngine &engine = mainLabel();
        engine.beginDefinitions();
        defineAll(engine, *contents);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void PrintKundenEtikett(KundenHost &host, bool AddressLabel)
{
    QWidget *owner = host.hostWindow();
    try {
        // An empty list gets its own notice here; further down it would only surface as error 91
        // from selectedKundenID. A filled list without a current row still ends that way, in the
        // catch below.
        if (host.customerList()->topLevelItemCount() == 0) {
            ShowNotice(owner, QStringLiteral("Sie müssen mindestens ein Eintrag in Ihrer Kundenliste haben, damit der "
                                         "Druckvorgang gestartet werden kann."));
            return;
        }
        const std::optional<QStringList> contents = readCustomer(host);
        if (!contents)
            return;
        // The project is found without regard to letter case, so the card
        // the designer saved as "KundenKarte.lbl" prints as "Kundenkarte.lbl".
        const QString path = vtr::labels::findProjectFile(
            G().DBPfad, AddressLabel ? QStringLiteral("Adressetikett.lbl") : QStringLiteral("Kundenkarte.lbl"));
        // An empty path means that no project was found, so the user is told which designer
        // command creates it.
        if (path.isEmpty()) {
            ShowNotice(owner, AddressLabel
                              ? QStringLiteral("Die Druckvorlage für das Adressetikett konnte nicht gefunden werden. "
                                               "Bitte starten Sie den Designer (Adressetikett bearbeiten) um diese zu "
                                               "erstellen.")
                              : QStringLiteral("Die Druckvorlage für die Kundenkarte konnte nicht gefunden werden. "
                                               "Bitte starten Sie den Designer (Kundenkarte bearbeiten) um diese zu "
                                               "erstellen."));
            return;
        }
        // This reads the customer's row a second time. If the row was deleted since the first
        // read, the result is false and the user sees the notice instead of a print.
        if (!DefineKundenVariables(host)) {
            ShowNotice(owner, NoVariables);
            return;
        }
        vtr::labels::LabelEngine &engine = mainLabel();
        engine.printStart(vtr::labels::ProjectKindLabel, path, 256, 2, owner, QString());
        if (engine.printOptions(owner, QStringLiteral("Wählen Sie eine Ausgabe für den Druck aus.")) != 0)
            return;
        // Defines the same names again once the output is chosen, now from the contents read at
        // the start, without another look at the database.
        defineAll(engine, *contents);
        engine.printProgress(QStringLiteral("Datensatz 1 von 1 wird gedruckt. Bitte haben Sie einen Moment Geduld."),
                             100);
        engine.printOne();
        engine.printEnd(0);
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, QStringLiteral("frmKunden"));
    }
}

void DesignKundenEtikett(KundenHost &host, bool AddressLabel)
{
    QWidget *owner = host.hostWindow();
    try {
        // A missing selection also ends in this notice, because DefineKundenVariables turns error
        // 91 into false.
        if (!DefineKundenVariables(host)) {
            ShowNotice(owner, NoVariables);
            return;
        }
        // The path is put together and not searched for, so the call is also made when no project
        // exists yet, the case in which the print sends the user here. DBPfad is used as a plain
        // prefix and must end with a separator.
        mainLabel().design(owner, QStringLiteral("Design"), vtr::labels::ProjectKindLabel,
                           G().DBPfad +
                               (AddressLabel ? QStringLiteral("Adressetikett.lbl") : QStringLiteral("KundenKarte.lbl")));
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, QStringLiteral("frmKunden"));
    }
}

} // namespace kunden

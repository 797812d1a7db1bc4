// Address labels and customer cards: the customer's variables, the print of
// one label and the designer, through the program's one label engine.
#include "app/contacts/KundenLabels.h"
#include "app/contacts/KundenOperations.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/MainLabel.h"
#include "platform/db/Database.h"
#include "platform/labels/LabelEngine.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/ui/Messages.h"

#include <QTreeWidget>
#include <optional>

namespace {

using vtr::labels::VariableType;

struct Variable {
    const char *name;
    const char *column;
    VariableType type;
};
const Variable Catalogue[] = {
    {"Barcode", "KundenNummer", VariableType::Barcode}, {"Kunden-Nr", "KundenNummer", VariableType::Text},
    {"Anrede", "Anrede", VariableType::Text},           {"Name_1", "Name_1", VariableType::Text},
    {"Name_2", "Name_2", VariableType::Text},           {"Strasse", "Strasse", VariableType::Text},
    {"PLZ", "PLZ", VariableType::Text},                 {"Ort", "Ort", VariableType::Text},
    {"Land", "Land", VariableType::Text},               {"Telefon", "Telefon", VariableType::Text},
    {"Telefax", "Telefax", VariableType::Text},         {"Mobil", "Mobil", VariableType::Text},
    {"EMail", "EMail", VariableType::Text},             {"Freifeld", "FreiFeld", VariableType::Text},
    {"Preisgruppe", "PreisGruppe", VariableType::Numeric}, {"Rabatt", "Rabatt", VariableType::Numeric},
};
constexpr int VariableCount = int(std::size(Catalogue));

const QString NoVariables = QStringLiteral("Das System konnte die für den Druck nötigen Variablen nicht erstellen.");


// The contents of the sixteen variables from the customer's row, read
// afresh; none when the row is gone. A column without a value gives an empty
// text ("0" for the numbers), so such a customer still gets a label.
std::optional<QStringList> readCustomer(KundenHost &host)
{
    KundenOperations ops(host);
    const int id = ops.selectedKundenID();
    vtr::db::Recordset rs = G().Datenbank->openRecordset(
        QStringLiteral("SELECT * FROM Kunden WHERE KundenID = ?;"), vtr::db::RecordsetType::Snapshot, {id});
    if (rs.eof())
        return std::nullopt;
    QStringList contents;
    for (const Variable &v : Catalogue) {
        const QVariant value = rs.value(QString::fromLatin1(v.column));
        if (v.type == VariableType::Numeric)
            contents << QString::number(value.isNull() ? 0 : value.toLongLong());
        else
            contents << rs.text(QString::fromLatin1(v.column));
    }
    return contents;
}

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
        if (!DefineKundenVariables(host)) {
            ShowNotice(owner, NoVariables);
            return;
        }
        vtr::labels::LabelEngine &engine = mainLabel();
        engine.printStart(vtr::labels::ProjectKindLabel, path, 256, 2, owner, QString());
        if (engine.printOptions(owner, QStringLiteral("Wählen Sie eine Ausgabe für den Druck aus.")) != 0)
            return;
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
        if (!DefineKundenVariables(host)) {
            ShowNotice(owner, NoVariables);
            return;
        }
        mainLabel().design(owner, QStringLiteral("Design"), vtr::labels::ProjectKindLabel,
                           G().DBPfad +
                               (AddressLabel ? QStringLiteral("Adressetikett.lbl") : QStringLiteral("KundenKarte.lbl")));
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, QStringLiteral("frmKunden"));
    }
}

} // namespace kunden

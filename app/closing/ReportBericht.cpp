#include "app/closing/ReportBericht.h"
#include "app/core/PrintedSums.h"

#include "app/closing/KassenAbschlussStore.h"
#include "app/closing/ReportAbschnitte.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/RowValues.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"
#include "components/utils/CSystem.h"
#include "platform/ui/Events.h"
#include "platform/base/AppError.h"
#include "platform/ui/Messages.h"


using vtr::AppError;
using vtr::Currency;
using namespace bericht;
using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;
namespace ui = vtr::ui;

namespace {

const QString Quelle = QStringLiteral("AbschlussBericht");

vtr::db::Database &datenbank()
{
    if (!G().Datenbank)
        throw AppError(91, Quelle, QStringLiteral("Objektvariable nicht festgelegt"));
    return *G().Datenbank;
}

bool abschlussVorhanden(qint32 id)
{
    return LeseKassenAbschluss(datenbank(), id).has_value();
}

} // namespace

QString AbschlussNichtGefundenMeldung(qint32 abschlussID)
{
    return QStringLiteral("Das System konnte den Kassenabschluss mit der Beleg-Nr.: ") + QString::number(abschlussID)
        + QStringLiteral(" nicht finden.");
}

AbschlussSummen AbschlussBerichtDokument(PrintSurface &mainPrinter, const PropertyList &mainProperty,
                                         const AbschlussBerichtAuftrag &auftrag)
{
    GlobalData &g = G();
    BerichtKontext k(mainPrinter, datenbank());
    k.Modus = auftrag.Modus;
    k.BetragFormat = vtr::AmountTextPattern();
    k.WaehrungsSymbol = g.WaehrungsSymbol;
    k.BetragStellen = BelegBetragStellen();

    if (auftrag.Modus == BerichtModus::Zwischenbericht) {
        k.Maschine = g.SitzungRecord.Maschine;
        k.Kassierer = g.SitzungRecord.Vorname + QLatin1Char(' ') + g.SitzungRecord.Name;
        k.ComputerName = g.SystemObjekt ? g.SystemObjekt->ComputerName() : CSystem().ComputerName();
        const QDateTime beginn = auftrag.Beginn.isValid() ? auftrag.Beginn : QDateTime::currentDateTime();
        k.BeginnText = beginn.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
            + beginn.toString(QStringLiteral("HH:mm"));
    } else {
        k.AbschlussID = auftrag.AbschlussID;
        const std::optional<KassenAbschlussRow> a = LeseKassenAbschluss(k.db, auftrag.AbschlussID);
        if (!a)
            throw AppError(vtr::err::NoCurrentRecord, Quelle, AbschlussNichtGefundenMeldung(auftrag.AbschlussID));
        k.PersonalName = a->PersonalName;
        k.KasseName = a->Maschine;
        k.Datum = NullIfInvalid(a->Datum);
        k.Zeit = NullIfInvalid(a->Zeit);
        k.Wechselgeld = a->WechselGeld;
        k.Kassenbestand =
            auftrag.Modus == BerichtModus::Abrechnung ? auftrag.GezaehlterBestand : a->KassenBestand;
    }

    k.Werte = auftrag.Werte ? *auftrag.Werte : ReadAbschlussVorlagenWerte(mainProperty);
    ApplyAbschlussVorlage(mainPrinter, mainProperty, g.KassenabschlussDrucker, k.Werte.UsePrinterFont);

    DruckeKopf(k);
    DruckeStatistik(k);
    k.Werte.WarenGruppenSichtbar = VorlageJa(GetVorlageWert(mainProperty, QStringLiteral("table_warengruppe_visible")));
    DruckeWarenGruppen(k);
    DruckeEinlagen(k);
    DruckeEntnahmen(k);
    DruckeBarBuchungen(k);
    DruckeGesamtKasse(k);
    DruckeKarten(k);
    DruckeAufRechnung(k);
    DruckeGesamtSummen(k);
    EndDokument(mainPrinter);
    return k.Summen;
}

bool ZeigeAbschlussVorschau(QWidget *owner, PropertyList &mainProperty, PrintSurface &mainPrinter,
                            const QString &itemKey)
{
    return ZeigeAbschlussVorschau(owner, mainProperty, mainPrinter, GetKeyID(itemKey, 3));
}

bool ZeigeAbschlussVorschau(QWidget *owner, PropertyList &mainProperty, PrintSurface &mainPrinter,
                            qint32 abschlussID)
{
    vtr::ui::HourglassScope zeiger; // the normal arrow afterwards, however the run ends
    try {
        if (!abschlussVorhanden(abschlussID)) {
            ui::msgBox(AbschlussNichtGefundenMeldung(abschlussID), ui::Buttons::OK, ui::Icon::Critical,
                       SystemMessageTitle, 1, owner);
            return false;
        }
        if (!LoadAbschlussLayout(mainProperty, G().DBPfad)) {
            ShowNotice(owner, AbschlussVorlageFehltMeldung());
            return false;
        }
        AbschlussBerichtAuftrag auftrag;
        auftrag.Modus = BerichtModus::Vorschau;
        auftrag.AbschlussID = abschlussID;
        auftrag.Werte = ReadAbschlussVorlagenWerte(mainProperty);
        AbschlussBerichtDokument(mainPrinter, mainProperty, auftrag);
        return true;
    } catch (const AppError &e) {
        ShowErrorMessage(owner, e);
        return false;
    }
}

bool PrintZwischenBericht(QWidget *owner, PropertyList &mainProperty, PrintSurface &mainPrinter,
                          const QDateTime &beginn)
{
    GlobalData &g = G();
    if (!g.ZwischenBericht)
        return false;
    try {
        if (!g.SitzungRecord.R_Setup) {
            ShowNotice(owner, QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."));
            return false;
        }
        if (!LoadAbschlussLayout(mainProperty, g.DBPfad)) {
            ShowNotice(owner, AbschlussVorlageFehltMeldung());
            return false;
        }
        AbschlussBerichtAuftrag auftrag;
        auftrag.Modus = BerichtModus::Zwischenbericht;
        auftrag.Werte = ReadAbschlussVorlagenWerte(mainProperty);
        auftrag.Beginn = beginn.isValid() ? beginn : QDateTime::currentDateTime();
        AbschlussBerichtDokument(mainPrinter, mainProperty, auftrag);
        PrintDokument(mainPrinter);
        return true;
    } catch (const AppError &e) {
        ShowErrorMessage(owner, e);
        return false;
    }
}

#include "app/shell/OpenKasse.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/WindowOpeners.h"
#include "app/closing/frmKasseWechselGeld.h"
#include "app/till/window/frmKasse.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

namespace {

constexpr int TypeMismatch = 13;

QString computerName()
{
    if (G().SystemObjekt)
        return G().SystemObjekt->ComputerName();
    return CSystem().ComputerName();
}

// Runs one step; a type mismatch is passed over, any other error ends the
// routine with the common error box (false).
template <typename F>
bool step(QWidget *owner, F &&f)
{
    try {
        f();
        return true;
    } catch (const vtr::AppError &e) {
        if (e.number() == TypeMismatch)
            return true;
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(owner, e);
        return false;
    }
}

} // namespace

void CopyBenutzerToSitzung()
{
    const BenutzerRecordType &b = G().BenutzerRecord;
    SitzungRecordType &s = G().SitzungRecord;
    s.Status = 0;
    s.PersonalID = b.ID;
    s.Name = b.Name;
    s.Vorname = b.Vorname;
    s.Gesperrt = b.Gesperrt;
    s.R_Artikel = b.R_Artikel;
    s.R_Kunden = b.R_Kunden;
    s.R_Personal = b.R_Personal;
    s.R_Berichte = b.R_Berichte;
    s.R_Setup = b.R_Setup;
    s.R_Rabatt = b.R_Rabatt;
    s.R_KassenAbschluss = b.R_KassenAbschluss;
    s.R_RechnungEdit = b.R_RechnungEdit;
    s.R_SystemExit = b.R_SystemExit;
}

std::optional<vtr::Currency> ReadKassenBestand(vtr::db::Database &db, const QString &maschine)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM KassenBestand WHERE Maschine = ?;"),
                                             vtr::db::RecordsetType::Snapshot, {maschine});
    if (rs.eof())
        return std::nullopt;
    return rs.currency(QStringLiteral("Bestand"));
}

void WriteKassenBestand(vtr::db::Database &db, const QString &maschine, vtr::Currency bestand)
{
    db.execute(QStringLiteral("INSERT INTO KassenBestand (Maschine, Bestand) VALUES (?, ?);"),
               {maschine, vtr::db::currencyValue(bestand)}, vtr::db::ExecuteMode::FailOnError);
}

void OpenKasse(QWidget *owner, OpenKasseCaller caller)
{
    // A till already open keeps the person at it: the quick start's login
    // may be older than the till's last cashier change, and would hand that
    // login's rights to whoever stands at the till. Only a till left without
    // a cashier takes the quick start's user.
    const frmKasse *open = frmKasse::Instance();
    const qint32 atTill = G().SitzungRecord.PersonalID;
    if (caller == OpenKasseCaller::Main && open && open->isVisible() && atTill != 0
        && atTill != G().BenutzerRecord.ID) {
        step(owner, [&] { OpenAreaWindow(Area::Kasse, nullptr); });
        return;
    }
    if (!step(owner, CopyBenutzerToSitzung))
        return;

    if (caller == OpenKasseCaller::Main && G().SitzungRecord.Gesperrt) {
        vtr::ui::msgBox(QStringLiteral("Ihr Konto ist im Moment gesperrt. Wenden Sie sich an den dafür zuständigen "
                                       "Mitarbeiter."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Systemmedlung..."), 1,
                        owner);
        return;
    }

    if (G().AbfrageKassenBestand) {
        std::optional<vtr::Currency> bestand;
        const QString maschine = computerName();
        if (!step(owner, [&] { bestand = ReadKassenBestand(*G().Datenbank, maschine); }))
            return;
        if (bestand) {
            G().Wechselgeld = *bestand;
        } else {
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            {
                frmKasseWechselGeld dlg(owner);
                vtr::ui::runModal(dlg);
            }
            vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
            if (!step(owner, [&] { WriteKassenBestand(*G().Datenbank, maschine, G().Wechselgeld); }))
                return;
        }
    }

    // The till window opens without owner; the notice of a build without
    // one belongs to the asking window.
    if (!hasWindowOpener(Area::Kasse)) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowNotYetAvailable(owner);
        return;
    }
    step(owner, [&] { OpenAreaWindow(Area::Kasse, nullptr); });
}

#include "app/closing/Umsatz.h"

#include "app/closing/AbschlussDruck.h"
#include "app/closing/BelegSummen.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

namespace {

// The gross of this till's open receipts and lines that `bedingung` takes,
// as the receipts printed it: what the interim report shows for them.
vtr::Currency summe(vtr::db::Database &db, const QString &maschine, const QString &bedingung)
{
    return BelegGesamt(BelegSteuerZeilen(
                           db,
                           {QStringLiteral("Rechnung.Abschluss = False AND Rechnung.Maschine = ? AND ") + bedingung,
                            {maschine}},
                           BelegBetragStellen()))
        .Brutto;
}

} // namespace

UmsatzSeitAbschluss LeseUmsatz(vtr::db::Database &db, const QString &maschine)
{
    UmsatzSeitAbschluss u;
    u.Bar = summe(db, maschine,
                  QStringLiteral("(Rechnung.ZahlArt = 'BAR' OR Rechnung.ZahlArt = 'RUECKGABE') AND ")
                      + KeineKassenBewegung());
    u.Entnahme = summe(db, maschine,
                       QStringLiteral("Rechnung.ZahlArt = 'ENTNAHME' AND RechnungsDetail.ArtikelNummer = '401-Entnahme'"));
    u.Einlage = summe(db, maschine,
                      QStringLiteral("Rechnung.ZahlArt = 'EINLAGE' AND RechnungsDetail.ArtikelNummer = '401-Einlage'"));
    u.Karte = summe(db, maschine, QStringLiteral("Rechnung.ZahlArt = 'KARTE' AND ") + KeineKassenBewegung());
    return u;
}

QString UmsatzText(const UmsatzSeitAbschluss &u)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Folgende Beträge wurden seit dem letzten Kassenabschluss gebucht:") + crlf + crlf
           + QStringLiteral("BAR:\t\t") + AbschlussBetragText(u.Bar) + crlf + QStringLiteral("Karte:\t\t")
           + AbschlussBetragText(u.Karte) + crlf + QStringLiteral("401-Entnahme:\t") + AbschlussBetragText(u.Entnahme)
           + crlf + QStringLiteral("401-Einlage:\t") + AbschlussBetragText(u.Einlage);
}

void ShowUmsatz(QWidget *owner)
{
    try {
        const GlobalData &g = G();
        if (!g.KassenBestand)
            return;
        if (!g.SitzungRecord.R_Setup) {
            ShowNotice(owner, QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."));
            return;
        }
        const QString text = UmsatzText(LeseUmsatz(*g.Datenbank, g.SitzungRecord.Maschine));
        vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Umsatzabfrage..."), 1,
                        owner);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
    }
}

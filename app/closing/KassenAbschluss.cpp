#include "app/closing/KassenAbschluss.h"

#include "app/closing/AbschlussDruck.h"
#include "app/closing/ReportVorlage.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/layouts/DruckSteuerung.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/terminal/PaymentTerminal.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>

void DruckeKassenAbschlussBeleg(vtr::print::PrintSurface &p, qint32 nummer, bool druckerSchrift)
{
    const SitzungRecordType &s = G().SitzungRecord;
    if (!druckerSchrift)
        SetFett(p, true);
    WriteText(p, QStringLiteral("Kassenabschlussbeleg Nr.: ") + QString::number(nummer) + QStringLiteral("\r\n"));
    if (!druckerSchrift)
        SetFett(p, false);
    WriteText(p, s.Vorname + QLatin1Char(' ') + s.Name + QStringLiteral("\r\n"));
    const QString computer = G().SystemObjekt ? G().SystemObjekt->ComputerName() : QString();
    WriteText(p, QStringLiteral("Kasse: ") + computer + QStringLiteral("\r\n\r\n"));
    WriteText(p, QStringLiteral("Wählen Sie aus der Schnellstartleiste den Menüpunkt 'Kasse abrechnen' und geben Sie "
                                "die Kassenabschluss Beleg Nr. ein."));
}

void KassenAbschlussDurchfuehren(QWidget *owner, int offenePositionen, const std::function<void()> &schliessen)
{
    try {
        if (offenePositionen > 0) {
            ShowNotice(owner, QStringLiteral("Es befinden Sie noch nicht abgerechnete Positionen in der Kasse. Der "
                                             "Kassenabschluss kann daher nicht vorgenommen werden."));
            return;
        }
        AbschlussDruckSteuerung &druck = KasseDruck();
        if (!LoadAbschlussLayout(druck.mainProperty, G().DBPfad)) {
            ShowNotice(owner, AbschlussBelegVorlageFehltMeldung());
            return;
        }
        if (vtr::ui::msgBox(QStringLiteral("Möchten sie den Kassenabschluss wirklich durchführen?"),
                            vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, QStringLiteral("Kassenabschluss..."),
                            1, owner)
            != vtr::ui::Answer::Yes)
            return;

        GlobalData &g = G();
        if (g.ZVTEnabled && g.ZVTObjekt) {
            g.ZVTObjekt->Kassenschnitt(); // its answer does not stop the closing
            QCoreApplication::processEvents();
        }
        const bool druckerSchrift = AbschlussUsePrinterFont(druck.mainProperty);

        // The closing row and its stamps are one write, committed before
        // the receipt prints: no till waits for the printer, and the
        // closing stands whatever the print.
        vtr::db::Database &db = *g.Datenbank;
        qint32 nummer = 0;
        {
            vtr::db::Transaction trans(db);
            nummer = NeuerKassenAbschluss(db);
            if (nummer != 0) {
                StempleKassenAbschluss(db, g.SitzungRecord.Maschine, nummer);
                trans.commit();
            }
        }
        if (nummer == 0) {
            vtr::ui::msgBox(QStringLiteral("Der Kassenabschluss konnte nicht erstellt werden. Es ist ein Fehler in der "
                                           "Datenbank aufgetreten."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, owner);
            return;
        }
        try {
            vtr::print::PrintSurface &p = druck.mainPrinter;
            ApplyAbschlussVorlage(p, druck.mainProperty, g.BonDrucker, druckerSchrift);
            DruckeKassenAbschlussBeleg(p, nummer, druckerSchrift);
            EndDokument(p);
            PrintDokument(p);
        } catch (const std::exception &e) {
            ShowErrorMessage(owner, e, QStringLiteral("frmKasse")); // the closing's number follows below
        }

        ShowNotice(owner, QStringLiteral("Der Kassenabschlussbeleg Nr.: ") + QString::number(nummer)
                              + QStringLiteral(" wurde erfolgreich erstellt. Bitte wählen Sie den Menüpunkt 'Kasse "
                                               "abrechnen' und geben Sie die Kassenabschluss Beleg Nr. ein."));
        QCoreApplication::processEvents();
        if (schliessen)
            schliessen();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
    }
}

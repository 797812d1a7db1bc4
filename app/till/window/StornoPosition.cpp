#include "app/till/window/StornoPosition.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/WindowOpeners.h"
#include "app/till/window/ParkedOrder.h"
#include "app/till/window/InputLine.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/OrderTill.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/serial/CommControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"


using namespace vtr::ui;

namespace {

const QString GutscheinNummer = QStringLiteral("401-Gutschein");

vtr::db::Database &db()
{
    if (!G().Datenbank || !G().Datenbank->isOpen())
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

// Deletes the vouchers sold by the open order of this till.
void deleteGutscheineOfBestellung(vtr::db::Database &d, const QString &maschine)
{
    vtr::db::Recordset rows = d.openRecordset(
        QStringLiteral("SELECT SNNummer FROM Bestellung WHERE Maschine = ? AND ArtikelNummer = ?"),
        vtr::db::RecordsetType::Snapshot, {maschine, GutscheinNummer});
    while (!rows.eof()) {
        DeleteGutscheinOfPosition(d, rows.text(QStringLiteral("SNNummer")));
        rows.moveNext();
    }
    rows.close();
}

} // namespace

bool DeleteGutscheinOfPosition(vtr::db::Database &d, const QString &snNummer)
{
    // The voucher number comes from the position as text; a text that is no
    // number names no voucher.
    bool ok = false;
    const qlonglong id = snNummer.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    return d.execute(QStringLiteral("DELETE FROM Gutscheine WHERE GutscheinID = ?"), {id}) > 0;
}

void WriteStornoRow(vtr::db::Database &d, const OpenOrderRow &position, const SitzungRecordType &sitzung)
{
    // Datum, Zeit, Abschluss and AbschlussID take their column defaults: the
    // row waits for the next till closing of this till.
    d.execute(QStringLiteral("INSERT INTO Stornos (Maschine, PersonalNummer, PersonalName, ArtikelNummer, "
                             "ArtikelName, WarenGruppe, Buchungs_Menge, Menge, Einheit) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {position.Maschine, sitzung.PersonalID, sitzung.Vorname + QLatin1Char(' ') + sitzung.Name,
               position.ArtikelNummer, position.ArtikelName, position.WarenGruppe, position.Buchungs_Menge,
               position.Menge, position.Einheit});
}

void StornoSelectedPosition(OrderTill &till, InputLineTill &line)
{
    if (till.positionCount() == 0)
        return;
    try {
        // The highlighted line's stored row, re-found by its id.
        const std::optional<OpenOrderRow> selected = line.currentPosition();
        if (!selected)
            return;
        const OpenOrderRow &position = *selected;
        const int id = position.ID;
        const QString &nummer = position.ArtikelNummer;
        const QString &sn = position.SNNummer;
        vtr::db::Database &d = db();
        bool gutscheinGeloescht = false;
        {
            vtr::db::Transaction t(d);
            if (nummer == GutscheinNummer)
                gutscheinGeloescht = DeleteGutscheinOfPosition(d, sn);
            WriteStornoRow(d, position, G().SitzungRecord);
            d.execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {id});
            t.commit();
        }
        // Told once the void stands: a failed void deletes no voucher.
        if (gutscheinGeloescht)
            ShowNotice(till.owner(),
                       QStringLiteral("Der Gutschein mit der Nummer ") + sn + QStringLiteral(" wurde gelöscht."));
        till.requeryOrder();
        till.LoadBestellungen();
    } catch (const std::exception &e) {
        reportUnexpected(till.owner(), e);
    }
}

bool QueryCloseKasse(OrderTill &till)
{
    const QString maschine = G().SitzungRecord.Maschine;
    if (till.positionCount() > 0) {
        if (msgBox(QStringLiteral("Es sind noch nicht abgerechnete Buchungen vorhanden. Möchten Sie diese jetzt "
                                  "stornieren?"),
                   Buttons::YesNo, Icon::Question, SystemMessageTitle, 1, till.owner())
            != Answer::Yes)
            return false;
        try {
            vtr::db::Database &d = db();
            vtr::db::Transaction t(d);
            deleteGutscheineOfBestellung(d, maschine);
            for (const OpenOrderRow &row : ReadOpenOrder(d, maschine))
                WriteStornoRow(d, row, G().SitzungRecord);
            d.execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {maschine});
            t.commit();
            till.requeryOrder();
        } catch (const std::exception &e) {
            // Nothing of the void stands: the order stays, and so does the
            // till, so that no position leaves without its Stornos row.
            reportUnexpected(till.owner(), e);
            return false;
        }
    }

    // The parked order of this till is offered next; the window closes
    // whatever the answer.
    return QueryCloseParkedBestellung(till.owner());
}

void FinishCloseKasse(vtr::serial::CommControl &com)
{
    try {
        if (com.portOpen())
            com.setPortOpen(false);
    } catch (const std::exception &) {
        // A port that will not close must not keep the till open.
    }
    if (G().OnlyKassenModus)
        if (QWidget *login = LoginWindow())
            login->show();
}

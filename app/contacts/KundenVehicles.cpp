// The customer window's e-mail and vehicle operations: start a mail to the
// selected customer, and create, edit and delete the customer's vehicle rows
// through the vehicle dialog.
#include "app/contacts/KundenOperations.h"
#include "app/contacts/KundenStore.h"
#include "app/contacts/frmKundenKFZInfo.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QTreeWidget>
#include <QUrl>

namespace {

const QString Source = QStringLiteral("frmKunden");
const QString CrLf = QStringLiteral("\r\n");


// Holds the replacement for the vehicle dialog. As a function-local static it is created on first
// use, so start-up code in another source file can set it whatever the initialisation order; until
// then it is empty.
std::function<void(QWidget *)> &kfzOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

} // namespace

namespace kunden {

// An empty function brings the real dialog back, since RunKundenKFZInfoDialog tests the opener
// before calling it.
void SetKundenKFZInfoOpener(std::function<void(QWidget *)> opener)
{
    kfzOpener() = std::move(opener);
}

// Nothing is returned: EditKFZInfo reads the outcome from G().KundenKFZInfoRecord, so a
// replacement opener has to set OK and the fields there before it returns.
void RunKundenKFZInfoDialog(QWidget *owner)
{
    if (kfzOpener()) {
        kfzOpener()(owner);
        return;
    }
    frmKundenKFZInfo dialog(owner);
    vtr::ui::runModal(dialog);
}

} // namespace kunden

void KundenOperations::SendKundenEMail()
{
    QWidget *owner = host_.hostWindow();
    try {
        QTreeWidget *list = host_.customerList();
        if (list->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *item = list->currentItem();
        // A filled list can still have no current row; the error thrown here is shown by the catch
        // below.
        if (!item)
            throw vtr::AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        const QString address = item->text(8).trimmed(); // "E-Mail", as the list shows it
        if (address.trimmed().isEmpty()) {
            ShowNotice(owner, QStringLiteral("Für diesen Kunden ist keine E-Mail Adresse eingetragen."));
            return;
        }
        // As a URL, so that blanks and umlauts reach the mail program intact.
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        // DecodedMode takes the address literally, so a % in it is no escape; FullyEncoded then
        // writes % as %25 and ü as %C3%BC.
        url.setPath(address, QUrl::DecodedMode);
        vtr::shell::open(url.toString(QUrl::FullyEncoded));
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

// New and existing vehicles take the same path through the global record: it is filled here,
// changed by the dialog, and stored only if OK was set.
void KundenOperations::EditKFZInfo(bool IsNew)
{
    QWidget *owner = host_.hostWindow();
    KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
    try {
        if (host_.customerList()->topLevelItemCount() == 0) {
            ShowNotice(owner, QStringLiteral("Sie müssen zuerst ein Kunden anlegen, bevor Sie diese Aktion ausführen können."));
            return;
        }
        const int kundenId = selectedKundenID();
        // Used both when the row is already missing before the dialog opens and when it vanishes
        // while the dialog is open.
        const auto vehicleGone = [&] {
            ShowNotice(owner, QStringLiteral("Das System konnte die angeforderten Daten nicht finden. Wahrscheinlich "
                                             "wurden diese durch einen anderen Benutzer gelöscht.") +
                                  CrLf + CrLf + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht."));
            LoadStatusKFZInfo();
        };
        // Clears what an earlier vehicle left in the global record, including its New flag.
        r = KundenKFZInfoRecordType();
        // The dialog fills the record; the row is written after it, so that
        // no write lock is held while it is open.
        if (IsNew) {
            r.New = true;
            // Midnight matches how a stored first registration is read back.
            r.Erstzulassung = QDateTime(QDate::currentDate(), QTime(0, 0));
        } else {
            QTreeWidgetItem *row = host_.historyList()->currentItem();
            if (!row)
                throw vtr::AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
            const std::optional<KundenKFZInfoRecordType> stored =
                LadeKundenKFZInfo(*G().Datenbank, GetKeyID(row->data(0, kunden::KeyRole).toString(), 2));
            if (!stored) {
                vehicleGone();
                return;
            }
            // A column without a value opens as an empty field.
            r = *stored;
        }
        // Set after the load, because r = *stored replaces the whole record; a new vehicle gets
        // its customer here as well.
        r.KundenID = kundenId;
        // 0 stands for not confirmed, so closing the dialog without confirming leaves the table
        // unchanged.
        r.OK = 0;
        kunden::RunKundenKFZInfoDialog(owner);
        if (r.OK == 0)
            return;
        if (!SpeichereKundenKFZInfo(*G().Datenbank, r)) {
            vehicleGone();
            return;
        }
        // Under another tab the history list shows other rows, so there is no vehicle list to
        // refresh.
        if (host_.selectedTabKey() == QLatin1String("KFZInfo"))
            LoadStatusKFZInfo();
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

void KundenOperations::DeleteKFZInfo()
{
    QWidget *owner = host_.hostWindow();
    try {
        QTreeWidget *list = host_.historyList();
        // The history list serves several tabs, and only under KFZInfo do its row keys name
        // vehicles.
        if (host_.selectedTabKey() != QLatin1String("KFZInfo") || list->topLevelItemCount() == 0)
            return;
        const QString question = QStringLiteral("Möchten Sie diese KFZ Informationen des Kunden wirklich löschen?") +
                                 CrLf + CrLf + QStringLiteral("ACHTUNG: Diese Daten gehen unwiederbringlich verloren.");
        if (vtr::ui::msgBox(question, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, owner) !=
            vtr::ui::Answer::Yes)
            return;
        QTreeWidgetItem *row = list->currentItem();
        if (!row)
            throw vtr::AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        // Restores the pointer before the error travels on, so the message box does not appear
        // under the hourglass.
        try {
            LoescheKundenKFZInfo(*G().Datenbank, GetKeyID(row->data(0, kunden::KeyRole).toString(), 2));
        } catch (...) {
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            throw;
        }
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        LoadStatusKFZInfo();
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

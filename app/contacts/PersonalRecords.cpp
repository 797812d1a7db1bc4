// The staff records of the staff window: create and edit through the staff
// detail dialog, delete under two guards, the picture file, the e-mail.
#include "app/contacts/frmPersonal.h"
#include "app/contacts/frmPersonalDetail.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/PersonalStore.h"

#include "app/core/ErrorBox.h"
#include "platform/shell/DesktopOpen.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

namespace {

const QString CrLf = QStringLiteral("\r\n");


// Error 91 for an action started without a current row; it is built here and thrown by the caller.
vtr::AppError noSelection(const QString &source)
{
    return vtr::AppError(91, source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
}

// A file that does not exist counts as removed, so staff without a picture need no check first;
// only a failing removal throws.
void removeFile(const QString &file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw vtr::AppError(75, QStringLiteral("frmPersonal"), QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
}

// Replaces the staff member's picture whole; the old picture stays when the
// new one cannot be written.
void writePicture(const QString &file, const QPixmap &picture)
{
    // The picture is stored as BMP whatever format it was loaded from.
    if (!vtr::text::replaceFile(file, [&picture](QIODevice &out) { return picture.save(&out, "BMP"); }))
        throw vtr::AppError(75, QStringLiteral("frmPersonal"), QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
}

} // namespace

// The row key is "ID" followed by the record id, as EditPersonal sets it for a new row, such as
// ID17 for 17. Without a current row this throws, so callers need no check of their own but have
// to call it inside their try.
int frmPersonal::selectedId() const
{
    QTreeWidgetItem *item = lvwDetail->currentItem();
    if (!item)
        throw noSelection(objectName());
    return GetKeyID(item->data(0, Qt::UserRole).toString(), 2);
}

// The dialog and this method share G().PersonalRecord: it is filled here, changed by the dialog
// and stored only if OK was set. The picture file follows the database row, and the list row comes
// last, so a save that throws leaves the list as it was.
void frmPersonal::EditPersonal(bool IsNew)
{
    PersonalRecordType &r = G().PersonalRecord;
    try {
        if (IsNew) {
            r = PersonalRecordType();
            r.New = true;
            // A new staff member starts with these four rights; the other flags keep the record's
            // defaults.
            r.R_Rabatt = r.R_KassenAbschluss = r.R_RechnungEdit = r.R_SystemExit = true;
        } else {
            const std::optional<PersonalRecordType> stored = LadePersonal(*G().Datenbank, selectedId());
            if (!stored) {
                ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                            "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht.") +
                                 CrLf + CrLf + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht..."));
                LoadPersonal();
                return;
            }
            r = *stored;
            const QString file = PictureFile(r.ID);
            // Without a file Bild stays null. A file that exists but cannot be loaded has to stop
            // the edit, because a null picture would make the step after the save remove that
            // file.
            if (QFileInfo::exists(file) && !r.Bild.load(file))
                throw vtr::AppError(481, objectName(), QStringLiteral("Ungültiges Bild"));
        }
        // Closing the dialog without confirming leaves this at 0, and nothing is written.
        r.OK = 0;
        {
            frmPersonalDetail dialog(this);
            vtr::ui::runModal(dialog);
        }
        if (r.OK == 0) {
            r.PIN.clear();
            return;
        }
        // A row another user deleted meanwhile is not written again; the
        // list shows the values as they were confirmed.
        const PersonalGespeichert saved = SpeicherePersonal(*G().Datenbank, r);
        // The typed PIN sits in a global record, so it is cleared as soon as the save is through
        // with it; the cancel and error paths clear it too.
        r.PIN.clear();
        if (saved == PersonalGespeichert::LetzterVerwalter) {
            // Another PC took the right from the other holders meanwhile.
            ShowNotice(this, LetzterVerwalterText);
            return;
        }

        // This has to follow the save, because a new record gets its ID there and the file name
        // depends on it.
        const QString file = PictureFile(r.ID);
        if (r.Bild.isNull())
            removeFile(file);
        else
            writePicture(file, r.Bild);

        QTreeWidgetItem *item = nullptr;
        if (r.New) {
            // With no rows shown the whole list is loaded instead, which brings the new row in
            // from the table.
            if (lvwDetail->topLevelItemCount() == 0) {
                LoadPersonal();
                return;
            }
            item = new QTreeWidgetItem(lvwDetail);
            item->setData(0, Qt::UserRole, QStringLiteral("ID") + QString::number(r.ID));
            fillItem(item, r);
            // A negative detailSortColumn_ skips the sort, and the new row stays where it was
            // appended.
            if (detailSortColumn_ >= 0)
                lvwDetail->sortItems(detailSortColumn_, detailOrder_);
            lvwDetail->setCurrentItem(item);
            lvwDetail->scrollToItem(item);
        } else {
            item = lvwDetail->currentItem();
            fillItem(item, r);
        }
        // The click handler is called by hand because making a row current in code is no click.
        lvwDetail_ItemClick(item);
        lvwDetail->setFocus();
    } catch (const std::exception &e) {
        r.PIN.clear();
        ShowErrorMessage(this, e, objectName());
    }
}

// The last-holder guard runs before the question and the booking guard after it; both have to pass
// before anything is deleted. The id is read once, so guards, row and picture all concern the same
// person.
void frmPersonal::DeletePersonal()
{
    try {
        if (lvwDetail->topLevelItemCount() == 0)
            return;
        const int id = selectedId();
        vtr::db::Database &db = *G().Datenbank;
        if (LetzterPersonalVerwalter(db, id)) {
            ShowNotice(this, LetzterVerwalterText);
            return;
        }
        const QString question =
            QStringLiteral("Möchten Sie diesen Mitarbeiter wirklich löschen?") + CrLf + CrLf +
            QStringLiteral("ACHTUNG: Diese Aktion kann unerwünschte Auswirkungen bei den Berichten haben.") +
            QStringLiteral("Wenn Sie sich nicht sicher sind, deaktivieren Sie diesen Mitarbeiter.");
        if (vtr::ui::msgBox(question, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, this) !=
            vtr::ui::Answer::Yes)
            return;
        if (PersonalHatBuchungen(db, id)) {
            ShowNotice(this, QStringLiteral("Sie können diesen Mitarbeiter nicht löschen, da dessen Konto bereits "
                                        "bebucht ist. Setzen Sie diesen Mitarbeiter auf gesperrt."));
            return;
        }
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        // The row goes first: if the database refuses, the error skips the file removal and the
        // picture is kept.
        LoeschePersonal(db, id);
        vtr::ui::doEvents();
        removeFile(PictureFile(id));
        vtr::ui::doEvents();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        LoadPersonal();
    } catch (const std::exception &e) {
        // Errors from the steps before the hourglass arrive here too; for them the reset changes
        // nothing.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmPersonal::AddPersonalBild()
{
    try {
        // Taken before the file dialog opens, so a missing selection is reported at once and the
        // target file is already fixed.
        const QString file = PictureFile(selectedId());
        const std::optional<QString> chosen = contacts::ChoosePictureFile(this, G().DBPfad);
        if (!chosen)
            return;
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        QPixmap picture;
        // Loading comes before writing, so a file that is no readable picture leaves the stored
        // one untouched.
        if (!picture.load(*chosen))
            throw vtr::AppError(481, objectName(), QStringLiteral("Ungültiges Bild"));
        if (!picture.isNull()) {
            writePicture(file, picture);
            sspBild->setPixmap(picture);
        } else {
            sspBild->setText(QStringLiteral("Kein Mitarbeiterbild vorhanden"));
        }
        lvwDetail_ItemClick(lvwDetail->currentItem());
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmPersonal::DeletePersonalBild()
{
    try {
        const QString file = PictureFile(selectedId());
        if (vtr::ui::msgBox(QStringLiteral("Möchten Sie die Mitarbeiterabbildung wirklich löschen?"),
                            vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, QStringLiteral("Löschen..."), 1,
                            this) == vtr::ui::Answer::No)
            return;
        // A staff member without a picture file passes here as well, since removeFile accepts a
        // missing file.
        removeFile(file);
        vtr::ui::doEvents();
        sspBild->setText(QStringLiteral("Kein Mitarbeiterbild verfügbar"));
        lvwDetail_ItemClick(lvwDetail->currentItem());
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmPersonal::SendPersonalEMail()
{
    try {
        if (lvwDetail->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *item = lvwDetail->currentItem();
        if (!item)
            throw noSelection(objectName());
        // The address comes from the seventh list column and not from the database, so it is only
        // as current as the list.
        const QString address = item->text(6).trimmed();
        if (address.isEmpty()) {
            ShowNotice(this, QStringLiteral("Für diesen Mitarbeiter ist keine E-Mail Adresse eingetragen."));
            return;
        }
        vtr::shell::open(QStringLiteral("mailto:") + address);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

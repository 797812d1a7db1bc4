// The customer window's list and record operations: fill the customer list,
// create and edit a customer through the customer detail dialog, delete one
// or all customers, jump to a customer, and show the selected customer's
// picture and history.
#include "app/contacts/KundenOperations.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/KundenStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/core/Helpers.h"
#include "app/kit/BackOfficeWindow.h"
#include "app/contacts/frmKundenDetail.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Icons.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The origin named in the errors thrown here and in the messages shown for them.
const QString Source = QStringLiteral("frmKunden");
const QString CrLf = QStringLiteral("\r\n");
const QString NoPicture = QStringLiteral("Kein Kundenbild verfügbar");


// True only for Yes; every other answer counts as a refusal, so callers can simply return on
// false.
bool ask(QWidget *owner, const QString &text, const QString &title = SystemMessageTitle)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, title, 1, owner) ==
           vtr::ui::Answer::Yes;
}

// The key in IconRole and the visible icon describe the same state and must change together; code
// that needs the state can read the key, as icons cannot be compared by content.
void setRowIcon(QTreeWidgetItem *item, bool locked)
{
    item->setData(0, kunden::IconRole, locked ? QStringLiteral("Gesperrt") : QStringLiteral("Kontakt"));
    item->setIcon(0, vtr::ui::standardIcon(locked ? QStyle::SP_MessageBoxCritical : QStyle::SP_FileIcon));
}

// A file that does not exist counts as removed, so callers need not know whether the customer had
// a picture. Only an existing file that cannot be deleted raises error 75.
void removePicture(const QString &file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw vtr::AppError(75, Source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
}

// The picture as a bitmap in place of the old file; the old file stays when
// the new one cannot be written.
void writePicture(const QString &file, const QImage &image)
{
    // The format is named because a bare device has no file suffix from which Qt could derive it.
    const bool written = vtr::text::replaceFile(file, [&](QIODevice &device) { return image.save(&device, "BMP"); });
    if (!written)
        throw vtr::AppError(75, Source, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
}

} // namespace

namespace kunden {

// Customer 17 gets "kundimg_17.bmp" directly behind DBPfad, which must therefore end with a
// separator.
QString PictureFile(qint32 KundenID)
{
    return G().DBPfad + QStringLiteral("kundimg_") + QString::number(KundenID) + QStringLiteral(".bmp");
}

} // namespace kunden

// Only a reference is kept, so the host must outlive this object. Nothing else is set up, which
// makes it cheap to create one for a single call, as the label code does.
KundenOperations::KundenOperations(KundenHost &host) : host_(host) {}

// Takes the list's current item and gets the number back out of its key: "ID17", as written by
// LoadKunden, gives 17.
int KundenOperations::selectedKundenID() const
{
    QTreeWidgetItem *item = host_.customerList()->currentItem();
    if (!item)
        throw vtr::AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return GetKeyID(item->data(0, kunden::KeyRole).toString(), 2);
}

void KundenOperations::clearPicture(const QString &caption)
{
    host_.picturePanel()->setText(caption); // also drops a shown picture
}

void KundenOperations::showPicture(const QString &file)
{
    contacts::ShowPictureFile(host_.picturePanel(), file, Source);
}

// Name_1 goes to column 0 and the eight texts to columns 1 to 8, so KundenNummer lands in 1 and
// EMail in 8. A further text also needs a higher loop bound. The key in KeyRole is not set here;
// whoever creates a row must do that.
void KundenOperations::fillRow(QTreeWidgetItem *item, const KundenRecordType &r)
{
    item->setText(0, r.Name_1);
    const QString texts[] = {r.KundenNummer, r.Strasse, r.PLZ, r.Ort, r.Telefon, r.Telefax, r.Mobil, r.EMail};
    for (int i = 0; i < 8; ++i)
        item->setText(i + 1, texts[i]);
    item->setData(0, kunden::TagRole, r.KundenNummer);
    setRowIcon(item, r.Gesperrt);
}

// Rebuilds the whole list and ends on its first row, so an earlier selection is lost. The list is
// emptied before the query runs; if the query fails, it stays empty and the error is shown.
void KundenOperations::LoadKunden()
{
    QTreeWidget *list = host_.customerList();
    try {
        BusyPointer wait;
        list->clear();
        host_.sortingOff(list);
        clearPicture(NoPicture);
        // repaint draws at once. The query that follows keeps the event loop from running, so a
        // normal update would leave the old rows and picture on screen until it is done.
        host_.picturePanel()->repaint();
        list->viewport()->repaint();
        // The rows are made apart from the list and handed to it at once:
        // a row added to the list announces every text set on it.
        QList<QTreeWidgetItem *> rows;
        for (const KundenRecordType &k : KundenListe(*G().Datenbank)) {
            auto *item = new QTreeWidgetItem;
            item->setData(0, kunden::KeyRole, QStringLiteral("ID") + QString::number(k.KundenID));
            fillRow(item, k);
            rows << item;
        }
        // From here on the list owns the items.
        list->addTopLevelItems(rows);
        const bool any = list->topLevelItemCount() > 0;
        // This must come before ShowKundenStatus, which then sets "EditDeleteGrafik" again
        // according to whether the first customer has a picture.
        for (const char *k : {"FileOpen", "FileEMail", "EditDelete", "EditDeleteAll", "EditDeleteGrafik", "EditAddGrafik"})
            host_.setToolEnabled(QString::fromLatin1(k), any);
        if (any) {
            QTreeWidgetItem *first = list->topLevelItem(0);
            list->setCurrentItem(first);
            ShowKundenStatus(first);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(host_.hostWindow(), e, Source);
    }
}

// A null item is ignored, so callers may pass currentItem() unchecked. The existence of the
// picture file decides both what the panel shows and whether the delete tool is enabled.
void KundenOperations::ShowKundenStatus(QTreeWidgetItem *item)
{
    if (!item)
        return;
    try {
        const QString file = kunden::PictureFile(GetKeyID(item->data(0, kunden::KeyRole).toString(), 2));
        if (QFileInfo::exists(file)) {
            host_.picturePanel()->clear();
            host_.setToolEnabled(QStringLiteral("EditDeleteGrafik"), true);
            showPicture(file);
        } else {
            clearPicture(NoPicture);
            host_.setToolEnabled(QStringLiteral("EditDeleteGrafik"), false);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(host_.hostWindow(), e, Source);
        // After a failure here the history is not loaded, so the user does not get a second
        // message for the same row.
        return;
    }
    LoadStatus(host_.selectedTabKey());
}

void KundenOperations::EditKunde(bool IsNew)
{
    // The record is shared: the dialog receives only the owner window, and all values travel in
    // and out through G().KundenRecord.
    KundenRecordType &r = G().KundenRecord;
    QWidget *owner = host_.hostWindow();
    QTreeWidget *list = host_.customerList();
    const QString gone = QStringLiteral("Das System konnte die angeforderten Daten nicht finden. Wahrscheinlich "
                                        "wurden diese durch einen anderen Benutzer gelöscht.") +
                         CrLf + CrLf + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht.");
    try {
        // Clears what the last edit left behind, so that a new customer does not start with
        // another customer's values or picture.
        r = KundenRecordType();
        // The dialog fills the record; the row is written after it, so that
        // no write lock is held while it is open. A new customer's number
        // is given out first: the dialog proposes it, and a cancelled
        // customer's number is never given out again.
        if (IsNew) {
            r.New = true;
            r.KundenID = ReserviereKundenID(*G().Datenbank);
            r.KundenNummer = QString::number(r.KundenID);
            r.Land = QStringLiteral("Deutschland");
        } else {
            const int id = selectedKundenID();
            // The stored row is read because the list shows only some of the columns and may be
            // out of date.
            const std::optional<KundenRecordType> stored = LadeKunde(*G().Datenbank, id);
            if (!stored) {
                ShowNotice(owner, gone);
                LoadKunden();
                return;
            }
            r = *stored;
            const QString file = kunden::PictureFile(r.KundenID);
            // An existing picture that cannot be loaded stops the edit here. Otherwise Bild would
            // stay empty, and saving would take that as "no picture" and delete the file.
            if (QFileInfo::exists(file) && !r.Bild.load(file))
                throw vtr::AppError(481, Source, QStringLiteral("Ungültiges Bild"));
        }
        // Set after the record has been assigned, since that assignment replaces the whole record.
        // If it still is 0 after the dialog, nothing is written.
        r.OK = 0;
        RunKundenDetailDialog(owner);
        if (r.OK == 0)
            return;
        // False means that the row vanished while the dialog was open; the list is then reloaded
        // and the picture file left as it is.
        if (!SpeichereKunde(*G().Datenbank, r)) {
            ShowNotice(owner, gone);
            LoadKunden();
            return;
        }

        // The picture follows only after the row is stored, so a failed save leaves the old file
        // alone. An empty Bild removes the file.
        const QString file = kunden::PictureFile(r.KundenID);
        if (r.Bild.isNull())
            removePicture(file);
        else
            writePicture(file, r.Bild.toImage());

        QTreeWidgetItem *item = nullptr;
        if (r.New) {
            // The first customer goes through LoadKunden, which also enables the tools that an
            // empty list had switched off.
            if (list->topLevelItemCount() == 0) {
                LoadKunden();
                return;
            }
            // The constructor appends the item to the list, which owns it. Scrolling comes after
            // resort, because that may move the row to another place.
            item = new QTreeWidgetItem(list);
            item->setData(0, kunden::KeyRole, QStringLiteral("ID") + QString::number(r.KundenID));
            fillRow(item, r);
            host_.resort(list);
            list->setCurrentItem(item);
            list->scrollToItem(item);
        } else {
            // The edited row is taken to be the current one, so the current row must not change
            // while the dialog is open.
            item = list->currentItem();
            fillRow(item, r);
        }
        ShowKundenStatus(item);
        list->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

void KundenOperations::DeleteKunden(bool DeleteAll)
{
    QWidget *owner = host_.hostWindow();
    try {
        if (host_.customerList()->topLevelItemCount() == 0)
            return;
        const QString warning =
            QStringLiteral("ACHTUNG: Diese Aktion kann unerwünschte Auswirkungen bei den Berichten haben.");
        const QString question =
            DeleteAll ? QStringLiteral("Sind Sie sicher, dass Sie alle Kunden löschen möchten?") + CrLf + CrLf + warning +
                            QStringLiteral("Wenn Sie sich nicht sicher sind, deaktivieren Sie diese Kunden.")
                      : QStringLiteral("Möchten Sie diesen Kunden wirklich löschen?") + CrLf + CrLf + warning +
                            QStringLiteral("Wenn Sie sich nicht sicher sind, deaktivieren Sie diesen Kunden.");
        if (!ask(owner, question))
            return;
        {
            // The busy pointer lasts only for this block. It is gone before LoadKunden sets its
            // own and, after an exception, before the error message appears.
            BusyPointer wait;
            if (DeleteAll) {
                LoescheAlleKunden(*G().Datenbank);
            } else {
                // The row goes first: a failed delete keeps the customer with
                // its picture.
                const int id = selectedKundenID();
                LoescheKunde(*G().Datenbank, id);
                removePicture(kunden::PictureFile(id));
            }
        }
        // Reached only after a successful delete; a failure keeps the list and its selection as
        // they are.
        LoadKunden();
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

// Key has the form stored in KeyRole, such as "ID17", and must match exactly. Only the loaded rows
// are searched, not the database, so a customer added elsewhere since the last fill also ends in
// the notice.
void KundenOperations::GotoKunde(const QString &Key)
{
    QTreeWidget *list = host_.customerList();
    try {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            if (item->data(0, kunden::KeyRole).toString() != Key)
                continue;
            list->setCurrentItem(item);
            list->scrollToItem(item);
            ShowKundenStatus(item);
            list->setFocus();
            return;
        }
        ShowNotice(host_.hostWindow(), QStringLiteral("Der von Ihnen angeforderte Datensatz konnte nicht gefunden werden. "
                                                  "Wahrscheinlich wurde dieser durch einen anderen Benutzer gelöscht."));
    } catch (const std::exception &e) {
        ShowErrorMessage(host_.hostWindow(), e, Source);
    }
}

// ---------------------------------------------------------------------------
// Pictures and e-mail

void KundenOperations::AddKundenBild()
{
    QWidget *owner = host_.hostWindow();
    try {
        // The target is settled before the file dialog opens, so a missing selection is reported
        // before the user has to choose anything.
        const QString file = kunden::PictureFile(selectedKundenID());
        const std::optional<QString> chosen = contacts::ChoosePictureFile(owner, G().DBPfad);
        if (!chosen)
            return;
        {
            BusyPointer wait;
            // The chosen file is read completely before the old picture is touched. An unreadable
            // file thus changes nothing, and choosing the customer's present picture works too.
            // Any format Qt can read ends up as a bitmap, to match the ".bmp" name.
            QImage image;
            if (!image.load(*chosen))
                throw vtr::AppError(481, Source, QStringLiteral("Ungültiges Bild"));
            writePicture(file, image);
        }
        // Shows the new picture and enables "EditDeleteGrafik", since the file now exists.
        ShowKundenStatus(host_.customerList()->currentItem());
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

void KundenOperations::DeleteKundenBild()
{
    QWidget *owner = host_.hostWindow();
    try {
        const QString file = kunden::PictureFile(selectedKundenID());
        if (!ask(owner, QStringLiteral("Möchten Sie das Kundenbild wirklich löschen?"), QStringLiteral("Löschen...")))
            return;
        // If the removal fails, the exception skips the two lines below and the picture stays on
        // display.
        removePicture(file);
        clearPicture(NoPicture);
        // With the file gone, this turns off "EditDeleteGrafik".
        ShowKundenStatus(host_.customerList()->currentItem());
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, Source);
    }
}

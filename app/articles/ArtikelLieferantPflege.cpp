/*
 * Creates, changes and deletes suppliers from the article window's tree and opens the VMP report
 * for the selected one. Data reaches the dialogs through shared records in `G()`: `EditLieferant`
 * fills `LieferantRecord`, opens the dialog and, once it is confirmed, writes the record to the
 * table, while `ShowVMPMeldung` fills `VMPLieferantRecord` for its own dialog. The tree is rebuilt
 * after a change, so nodes are found again by key or text, never by an old pointer.
 */
#include "app/articles/ArtikelLieferantPflege.h"

#include "app/articles/ArtikelTreeNodes.h"
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelVMPMeldung.h"
#include "app/contacts/frmLieferantDetail.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QTreeWidget>

namespace {

void info(frmArtikel &w, const QString &text)
{
    ShowNotice(&w, text);
}

void noSupplier(frmArtikel &w)
{
    info(w, QStringLiteral("Wählen Sie ein Lieferant aus der Liste aus und wiederholen Sie den Vorgang."));
}

// The supplier's ID is held in the node's key. The offset 4 must stay the same as in
// `EditLieferant`, which reads the ID from its noted key.
int selectedLieferantID(const frmArtikel &w)
{
    return GetKeyID(ArtikelNodeKey(w.tvwGruppe->currentItem()), 4);
}

} // namespace

void DeleteLieferantRows(vtr::db::Database &db, int lieferantID)
{
    // The shared transaction keeps link rows and supplier together: a failure between the two
    // statements cannot leave a supplier stripped of its order data.
    vtr::db::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE LieferantID = ?"), {lieferantID},
               vtr::db::ExecuteMode::FailOnError);
    db.execute(QStringLiteral("DELETE FROM Lieferanten WHERE LieferantID = ?"), {lieferantID},
               vtr::db::ExecuteMode::FailOnError);
    t.commit();
}

void EditLieferant(frmArtikel &w, bool IsNew)
{
    try {
        const QTreeWidgetItem *node = w.tvwGruppe->currentItem();
        // Key, tag and text are copied at once, since the node may no longer exist after the
        // dialog and the rebuild of the tree.
        const QString notedKey = ArtikelNodeKey(node);
        const QString notedTag = ArtikelNodeTag(node);
        const QString notedText = node ? node->text(0) : QString();
        LieferantRecordType &r = G().LieferantRecord;
        // Declared out here because, for an existing supplier, the recordset stays open across the
        // dialog and is then used to write the changes back.
        vtr::db::Recordset rs;
        if (!IsNew) {
            // A supplier can only be changed from its own node. A new one can be created from any
            // node, so the check belongs to this branch.
            if (notedTag != QLatin1String("CHILD_LIEF")) {
                noSupplier(w);
                return;
            }
            // A dynaset, unlike the snapshot in `ShowVMPMeldung`, because this row is edited
            // further down.
            rs = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM Lieferanten WHERE LieferantID = ?"),
                                              vtr::db::RecordsetType::Dynaset, {GetKeyID(notedKey, 4)});
            if (rs.eof()) {
                info(w, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich "
                                       "wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\nDas System "
                                       "aktualisiert jetzt Ihre Ansicht..."));
                w.FillGruppenTree();
                vtr::ui::doEvents();
                return;
            }
            // Resets the whole shared record first, so that no field of the supplier handled
            // before remains in it.
            r = LieferantRecordType{};
            r.New = false;
            r.LieferantID = rs.value(QStringLiteral("LieferantID")).toInt();
            // `texts` and `columns` are paired by position: index 5 is `PLZ` in both. A new field
            // must be added to both at the same place, because the loop takes its length from
            // `columns` alone and would otherwise read past the end of `texts` or miss the field.
            QString LieferantRecordType::*const texts[] = {
                &LieferantRecordType::KundenNummer, &LieferantRecordType::Anrede,  &LieferantRecordType::Name_1,
                &LieferantRecordType::Name_2,       &LieferantRecordType::Strasse, &LieferantRecordType::PLZ,
                &LieferantRecordType::Ort,          &LieferantRecordType::Telefon, &LieferantRecordType::Telefax,
                &LieferantRecordType::EMail,        &LieferantRecordType::Internet, &LieferantRecordType::Land,
                &LieferantRecordType::Bank,         &LieferantRecordType::BLZ,     &LieferantRecordType::Konto};
            const char *const columns[] = {"KundenNummer", "Anrede", "Name_1", "Name_2", "Strasse",
                                           "PLZ",          "Ort",    "Telefon", "Telefax", "EMail",
                                           "Internet",     "Land",   "Bank",   "BLZ",     "Konto"};
            for (size_t i = 0; i < std::size(columns); ++i)
                r.*texts[i] = rs.text(QString::fromLatin1(columns[i])); // Null reads as ""
            r.OK = 0;
        } else {
            r = LieferantRecordType{};
            r.New = true;
            r.Anrede = QStringLiteral("Firma");
            r.Land = QStringLiteral("Deutschland");
        }
        // When the dialog is not confirmed, neither table nor tree is touched, but the shared
        // record keeps what was loaded into it.
        if (!ShowLieferantDetail(&w))
            return;
        // The branch follows the flag in the shared record, not the parameter `IsNew`.
        if (r.New)
            AddLieferantRow(*G().Datenbank, r);
        else {
            rs.edit();
            SetLieferantColumns(rs, r);
            rs.update();
        }
        w.FillGruppenTree();
        // Goods-group nodes carry no key: they are found again by their text.
        const bool byKey = !notedKey.isEmpty();
        // The key still finds a supplier whose name was just changed. With a goods group selected,
        // creating a supplier returns to that group. The tag is compared as well, so a supplier
        // that happens to have the same text is not taken.
        SelectArtikelNode(w, [&](const QTreeWidgetItem *it) {
            return byKey ? ArtikelNodeKey(it) == notedKey
                         : ArtikelNodeTag(it) == QLatin1String("CHILD") && it->text(0) == notedText;
        });
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}

void DeleteLieferant(frmArtikel &w)
{
    try {
        if (ArtikelNodeTag(w.tvwGruppe->currentItem()) != QLatin1String("CHILD_LIEF")) {
            noSupplier(w);
            return;
        }
        // The ID is taken before the question, so the deletion concerns the supplier that was
        // selected when the user started it.
        const int id = selectedLieferantID(w);
        if (vtr::ui::msgBox(
                QStringLiteral("Möchten Sie diesen Lieferanten und alle zugehörigen Bestelldaten wirklich löschen?"),
                vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, &w)
            != vtr::ui::Answer::Yes)
            return;
        DeleteLieferantRows(*G().Datenbank, id);
        w.FillGruppenTree();
        // The deleted supplier's node is gone, so the selection moves to the node above the
        // suppliers.
        SelectArtikelNode(w, [](const QTreeWidgetItem *it) { return ArtikelNodeKey(it) == QLatin1String("ROOT_LIEF"); });
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}

void ShowVMPMeldung(frmArtikel &w)
{
    try {
        vtr::db::Recordset rs = G().Datenbank->openRecordset(
            QStringLiteral("SELECT LieferantID, Name_1, EMail, KundenNummer FROM Lieferanten WHERE LieferantID = ?"),
            vtr::db::RecordsetType::Snapshot, {selectedLieferantID(w)});
        // The supplier is read afresh from the table, because the tree may still show one that has
        // since been deleted.
        if (rs.eof()) {
            info(w, QStringLiteral("Die von Ihnen angeforderten Daten des Lieferanten konnten nicht gefunden werden. "
                                   "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."));
            return;
        }
        VMPLieferantRecordType &v = G().VMPLieferantRecord;
        // The record must be filled before the dialog opens, as the call hands over only the
        // window.
        v.LieferantID = rs.value(QStringLiteral("LieferantID")).toInt();
        v.Name_1 = rs.text(QStringLiteral("Name_1"));
        v.KundenNummer = rs.text(QStringLiteral("KundenNummer"));
        v.EMail = rs.text(QStringLiteral("EMail"));
        ShowArtikelVMPMeldung(&w);
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}

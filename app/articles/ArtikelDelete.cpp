/*
 * Deletes articles, goods groups or the whole article table, and stores or removes article
 * pictures. The functions that take a database do their row work in one transaction each and know
 * nothing of the window. The functions that take the window ask the user first, call them, then
 * rebuild the tree if articles were deleted. Failures arrive there as exceptions and become
 * message boxes, so each path that set the hourglass must also reset the pointer.
 */
#include "app/articles/ArtikelDelete.h"

#include "app/articles/ArtikelStore.h"
#include "app/articles/ArtikelTreeNodes.h"
#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBar.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

using vtr::db::ExecuteMode;

namespace {

const QString NoPicture = QStringLiteral("Kein Artikelbild verfügbar");

// The side rows of one article, in the order the deletion takes them.
void deleteSideRows(vtr::db::Database &db, const QString &n)
{
    // Opens no transaction of its own; the caller must hold one, so that these rows and the
    // article rows go together.
    const QVariantList p{n};
    db.execute(QStringLiteral("DELETE FROM ArtikelSerienNummern WHERE ArtikelNummer = ?"), p, ExecuteMode::FailOnError);
    db.execute(QStringLiteral("DELETE FROM VerbundArtikel WHERE SourceArtikelNummer = ?"), p, ExecuteMode::FailOnError);
    db.execute(QStringLiteral("DELETE FROM AktionsPreise WHERE ArtikelNummer = ?"), p, ExecuteMode::FailOnError);
    db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = ?"), p, ExecuteMode::FailOnError);
}

void emptyShortCuts(vtr::db::Database &db, const QString &n)
{
    // Every key with this number is emptied, to empty strings and not to Null, the same form
    // `DeleteAllArtikelRows` leaves behind.
    db.execute(QStringLiteral("UPDATE ShortCut SET Name = '', ArtikelNummer = '' WHERE ArtikelNummer = ?"), {n},
               ExecuteMode::FailOnError);
}

// Errors of our database layer get the operation's own message; the rest the
// common error box.
void reportDeleteError(frmArtikel &w, const std::exception &e, const QString &dbText)
{
    // Reset before the box opens, so that the user does not answer it under an hourglass. The
    // callers rely on this and do not reset the pointer in their own handlers.
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    // The cast gives a null pointer for exceptions of another type, which then take the general
    // branch.
    const auto *app = dynamic_cast<const vtr::AppError *>(&e);
    if (app && app->source() == QLatin1String("vtr_db"))
        vtr::ui::msgBox(dbText, vtr::ui::Buttons::OK, vtr::ui::Icon::Exclamation, SystemMessageTitle, 1, &w);
    else
        ShowErrorMessage(&w, e, w.objectName());
}

bool ask(frmArtikel &w, const QString &text, const QString &title, int defaultButton = 1)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, title, defaultButton, &w)
           == vtr::ui::Answer::Yes;
}

// Reads the article number from the first column of the current row; without a current row the
// result is an empty string.
QString selectedNummer(const frmArtikel &w)
{
    const QTreeWidgetItem *item = w.lvwDetail->currentItem();
    return item ? item->text(0) : QString();
}

} // namespace

// Walks the whole tree from the top and takes the first node that `match` accepts, then runs the
// click handler on it as if the user had chosen it. Returns false and leaves the selection alone
// when no node matches.
bool SelectArtikelNode(frmArtikel &w, const std::function<bool(const QTreeWidgetItem *)> &match)
{
    for (QTreeWidgetItemIterator it(w.tvwGruppe); *it; ++it) {
        if (!match(*it))
            continue;
        {
            // Blocked for this one call only: slots tied to the change of selection would
            // otherwise run in addition to the explicit click call below.
            const QSignalBlocker quiet(w.tvwGruppe);
            w.tvwGruppe->setCurrentItem(*it);
        }
        w.tvwGruppe->scrollToItem(*it);
        w.tvwGruppe_NodeClick(*it);
        return true;
    }
    return false;
}

void DeleteArtikelRows(vtr::db::Database &db, const QString &nummer)
{
    vtr::db::Transaction t(db);
    deleteSideRows(db, nummer);
    db.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = ?"), {nummer}, ExecuteMode::FailOnError);
    emptyShortCuts(db, nummer);
    t.commit();
}

QStringList DeleteWarenGruppeRows(vtr::db::Database &db, const QString &gruppe)
{
    vtr::db::Transaction t(db);
    // The numbers must be collected before anything is deleted. The side tables and quick keys
    // know an article only by its number, and once the article rows are gone nothing links them to
    // the group.
    QStringList nummern;
    {
        // The inner block ends the life of the recordset before the first row is changed.
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT Nummer FROM Artikel WHERE WarenGruppe = ?"),
                                                 vtr::db::RecordsetType::Snapshot, {gruppe});
        for (; !rs.eof(); rs.moveNext())
            nummern << rs.text(QStringLiteral("Nummer"));
    }
    for (const QString &n : nummern) {
        emptyShortCuts(db, n);
        deleteSideRows(db, n);
    }
    db.execute(QStringLiteral("DELETE FROM Artikel WHERE WarenGruppe = ?"), {gruppe}, ExecuteMode::FailOnError);
    t.commit();
    return nummern;
}

void DeleteAllArtikelRows(vtr::db::Database &db)
{
    vtr::db::Transaction t(db);
    // The side tables are emptied before `Artikel`, as in the other deletions. No statement has a
    // condition, so side rows whose article no longer exists go as well.
    for (const char *sql : {"UPDATE ShortCut SET Name = '', ArtikelNummer = '';", "UPDATE ShortCutGroup SET GroupName = '';",
                            "DELETE FROM ArtikelLieferanten;", "DELETE FROM AktionsPreise;",
                            "DELETE FROM ArtikelSerienNummern;", "DELETE FROM VerbundArtikel;", "DELETE FROM Artikel;"})
        db.execute(QString::fromLatin1(sql), ExecuteMode::FailOnError);
    t.commit();
}

void DeleteArtikelBildFiles(const QStringList &nummern)
{
    for (const QString &n : nummern) {
        const QString file = ArtikelBildPfad(n);
        if (QFile::exists(file)) {
            QFile::remove(file);
            // Pending events are handled after each removed file, so other window code can run
            // before the list is finished.
            vtr::ui::doEvents();
        }
    }
}

bool StoreArtikelBild(const QImage &picture, const QString &nummer)
{
    // Encoded as BMP whatever the source format was, so a JPEG is converted too. The callback
    // returns the result of the encoding, so a failed one is reported to `replaceFile`.
    return vtr::text::replaceFile(ArtikelBildPfad(nummer),
                                  [&picture](QIODevice &out) { return picture.save(&out, "BMP"); });
}

void DeleteArtikel(frmArtikel &w)
{
    if (w.lvwDetail->topLevelItemCount() == 0)
        return;
    if (!ask(w, QStringLiteral("Möchten Sie diesen Artikel wirklich löschen?"), QStringLiteral("Löschen...")))
        return;
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        const QString n = selectedNummer(w);
        DeleteArtikelRows(*G().Datenbank, n);
        vtr::ui::doEvents();
        DeleteArtikelBildFiles({n});
        const QTreeWidgetItem *node = w.tvwGruppe->currentItem();
        // The text is copied now because the refill may destroy the nodes, after which `node` must
        // not be used.
        const QString noted = node ? node->text(0) : QString();
        w.FillGruppenTree();
        SelectArtikelNode(w, [&noted](const QTreeWidgetItem *it) { return it->text(0) == noted; });
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        reportDeleteError(w, e, QStringLiteral("Beim Löschen des Artikel ist ein Datenbankfehler aufgetreten."));
    }
}

void DeleteWarenGruppe(frmArtikel &w)
{
    const QTreeWidgetItem *node = w.tvwGruppe->currentItem();
    // Only nodes tagged CHILD stand for a goods group; their text is the value searched for in
    // `WarenGruppe`.
    if (ArtikelNodeTag(node) != QLatin1String("CHILD")) {
        ShowNotice(&w, QStringLiteral("Dieses Element kann nicht gelöscht werden."));
        return;
    }
    if (!ask(w, QStringLiteral("Möchten Sie diese Artikelgruppe und alle darin befindlichen Artikel wirklich löschen?"),
             QStringLiteral("Löschen...")))
        return;
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        // The inner call runs first and has committed before the first file is touched. If it
        // throws, no picture is removed. It also takes the node's text before the tree is rebuilt.
        DeleteArtikelBildFiles(DeleteWarenGruppeRows(*G().Datenbank, node->text(0)));
        w.FillGruppenTree();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        reportDeleteError(w, e, QStringLiteral("Beim Löschen der Warengruppen ist ein Datenbankfehler aufgetreten."));
    }
}

void DeleteAllArtikel(frmArtikel &w)
{
    // Unlike the other questions here, this one makes the second button the default.
    if (!ask(w, QStringLiteral("Möchten Sie wirklich alle Artikel löschen?"), QStringLiteral("Artikel löschen..."), 2))
        return;
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        DeleteAllArtikelRows(*G().Datenbank);
        w.FillGruppenTree();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(&w, e, w.objectName());
    }
}

void InsertArtikelBild(frmArtikel &w)
{
    // Read before the file dialog opens, so the picture goes to the article that was selected when
    // the operation began.
    const QString n = selectedNummer(w);
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Open;
    request.title = QStringLiteral("Grafik aus Datei einfügen");
    // Pictures from cameras often carry their extension in capitals.
    request.filter = QStringLiteral("GIF, JPEG, BMP    (*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp;*.GIF;*.JPG;*.BMP");
    request.initDir = G().DBPfad;
    request.owner = &w;
    QString chosen;
    try {
        chosen = vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &e) {
        // `fileDialog` reports by exception; the error with this number ends the operation without
        // a message.
        if (e.number() == 32755)
            return;
        ShowErrorMessage(&w, e);
        return;
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        QImageReader reader(chosen);
        // The content decides the format, not the extension, so a JPEG named .bmp still loads.
        reader.setDecideFormatFromContent(true);
        const QImage picture = reader.read();
        // QImageReader does not throw but returns a null image on failure. Raising an error here
        // sends that case through the same handler as a failed write.
        if (picture.isNull())
            throw vtr::AppError(481, QStringLiteral("frmArtikel"), QStringLiteral("Ungültiges Bild."));
        w.sspArtBild->setText(QString());
        if (!StoreArtikelBild(picture, n))
            throw vtr::AppError(75, QStringLiteral("frmArtikel"),
                                QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + ArtikelBildPfad(n));
        vtr::ui::doEvents();
        w.showPicture(n);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        // The label's text may already be cleared at this point, so the display is built again for
        // this article before the error is shown.
        w.showPicture(n);
        ShowErrorMessage(&w, e, w.objectName());
    }
}

void DeleteArtikelBild(frmArtikel &w)
{
    try {
        const QString n = selectedNummer(w);
        if (!ask(w, QStringLiteral("Möchten Sie die Artikelabbildung wirklich löschen?"), QStringLiteral("Löschen...")))
            return;
        // Only the file is removed; no database row changes.
        DeleteArtikelBildFiles({n});
        w.sspArtBild->clear();
        w.sspArtBild->setText(NoPicture);
        w.showPicture(n);
    } catch (const std::exception &e) {
        ShowErrorMessage(&w, e, w.objectName());
    }
}

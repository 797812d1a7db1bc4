/*
 * Runs a modal dialog that lists the promotional prices of articles, each with a date range, and
 * adds or deletes them in the database. A search puts the found article into artikel_ and prefills
 * the input boxes. Adding checks those boxes against artikel_, writes the row to the store and
 * then shows it in the list. Deleting goes through the store too, after which the list is read
 * again. The handlers catch exceptions themselves and report them in an error box, so the dialog
 * stays open after a database failure.
 */
#include "app/articles/frmArtikelAktionsPreis.h"
#include "app/kit/DialogControls.h"
#include "app/articles/AktionsPreisStore.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "components/wizard/sevText.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {
// Formats a date without an explicit pattern. The list cells and the prefilled date boxes both use
// it, so they show dates alike.
QString shortDate(const QDate &date)
{
    return vtr::text::vbFormat(QVariant(date));
}
// A stored row may lack a start or end date; its cell then stays empty.
QString dateCell(const std::optional<QDate> &date)
{
    return date ? shortDate(*date) : QString();
}
} // namespace

frmArtikelAktionsPreis::frmArtikelAktionsPreis(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelAktionsPreis", QStringLiteral("Aktionspreise"), wizPane,
        QStringLiteral("Aktionspreise festlegen..."),
        QStringLiteral("Geben Sie die gewünschte Aritelnummer ein und klicken Sie auf Suchen. Anschließend legen Sie "
                       "den Aktionspreis und den Zeitraum fest. Klicken Sie auf die Schaltfläche Hinzufügen und der "
                       "gewünschte Artikel steht sofort als Aktion bereit."));
    txtPreis = new sevText(this);
    txtPreis->setObjectName(QStringLiteral("txtPreis"));
    txtPreis->setCaption(QStringLiteral("Aktionspreis"));
    txtPreis->setNumberMode(2, true, true);
    txtPreis->setMaxLength(12);
    txtPreis->setValue(0);
    txtVon = new sevText(this);
    txtVon->setObjectName(QStringLiteral("txtVon"));
    txtVon->setCaption(QStringLiteral("Von"));
    txtVon->setDateMode(true);
    txtBis = new sevText(this);
    txtBis->setObjectName(QStringLiteral("txtBis"));
    txtBis->setCaption(QStringLiteral("Bis"));
    txtBis->setDateMode(true);
    for (sevText *box : {txtPreis, txtVon, txtBis})
        box->setFixedSize(twips(1500), twips(525));
    // Assigns just the ArtikelEntry part of this dialog, which supplies the shared widgets. The
    // three boxes must exist before this call because they are handed in, and the buttons
    // connected below come from it. Counted from zero, columns 2 and 5 are the two prices, Preis
    // and Aktion; appendListRow passes the same pair, so moving a column means changing both
    // places.
    static_cast<artikelside::ArtikelEntry &>(*this) = artikelside::buildArtikelEntry(
        this, layout, {txtPreis, txtVon, txtBis},
        {QStringLiteral("Artikel-Nr / EAN Code"), QStringLiteral("Artikelname"), QStringLiteral("Preis"),
         QStringLiteral("Von"), QStringLiteral("Bis"), QStringLiteral("Aktion")},
        {2000, 2600, 900, 1300, 1300, 900}, {2, 5});
    resize(twips(10200), twips(6600));
    MakeAmountField(txtPreis->lineEdit(), AmountKeys::Any); // the box takes only numbers

    connect(cmdSuchen, &QPushButton::clicked, this, [this] { cmdSuchen_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    // Comes last because loading fills the list built above.
    Form_Load();
}

void frmArtikelAktionsPreis::Form_Load()
{
    try {
        artikel_.open();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Runs even when open() failed, so the existing prices are still read.
    LoadAktionsPreise();
}

void frmArtikelAktionsPreis::LoadAktionsPreise()
{
    artikelside::WaitCursor wait;
    // Emptied before the read, so a reload doesn't double the rows and a failed read leaves no old
    // ones.
    lvwDetail->clear();
    try {
        for (const AktionsPreisRow &row : ReadAktionsPreise(*G().Datenbank))
            appendListRow(row);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Outside the try block, so it also runs after a failed read.
    artikelside::listLoaded(lvwDetail, cmdRemove);
}

void frmArtikelAktionsPreis::appendListRow(const AktionsPreisRow &row)
{
    // The cells must follow the order of the headings given in the constructor. Only the
    // promotional price uses the configured sales price format.
    artikelside::appendRow(lvwDetail,
                           {row.artikelNummer, row.artikelName, vtr::text::vbFormat(QVariant(row.vkPreis.toDouble())),
                            dateCell(row.von), dateCell(row.bis),
                            vtr::text::vbFormat(row.aktionsPreis, G().VKPreisFormat)},
                           {2, 5});
}

// Clears the input boxes only. The article held in artikel_ is untouched, which is why
// cmdAdd_Click calls forget() separately.
void frmArtikelAktionsPreis::resetFields()
{
    txtArtikelName->clear();
    txtArtikelNummer->clear();
    txtPreis->setValue(0);
    txtVon->setText(QString());
    txtBis->setText(QString());
}

void frmArtikelAktionsPreis::cmdSuchen_Click()
{
    try {
        const artikelside::Search result = artikel_.search(this, txtArtikelNummer->text());
        if (result == artikelside::Search::Found) {
            txtArtikelName->setText(artikel_.name());
            // Starts from the regular price, and both dates start as today: adding without further
            // edits stores a one-day entry at the normal price.
            txtPreis->setValue(artikel_.vkPreis().toDouble());
            const QString today = shortDate(QDate::currentDate());
            txtVon->setText(today);
            txtBis->setText(today);
            txtPreis->SetFocus();
            return;
        }
        // Any other outcome leaves the boxes as they were.
        if (result == artikelside::Search::NotFound)
            resetFields();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelAktionsPreis::cmdAdd_Click()
{
    try {
        const QString typed = txtArtikelNummer->text();
        // The row carries the found article's own number, as the till looks
        // it up, whatever letter case was typed.
        const QString nummer = artikel_.holds(typed) ? artikel_.nummer() : typed;
        // Checked before the search state, so a number already listed gets the duplicate notice
        // even if it was typed without a search.
        if (artikelside::listHolds(lvwDetail, nummer)) {
            ShowNotice(this, QStringLiteral("Dieser Artikel existiert bereits in der Liste."));
            resetFields();
            txtArtikelNummer->setFocus();
            return;
        }
        // A row carries the name and price of the article its number names.
        if (!artikel_.holds(typed)) {
            artikelside::articleNotFound(this);
            txtArtikelNummer->setFocus();
            return;
        }
        const std::optional<double> preis = txtPreis->Value();
        // An empty value is refused, but 0 passes: 0.00 is accepted, -0.01 is not.
        if (!preis || *preis < 0) {
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Aktionspreis eingeben."));
            txtPreis->setValue(0);
            txtPreis->SetFocus();
            return;
        }
        const std::optional<QDate> von = txtVon->DateValue();
        const std::optional<QDate> bis = txtBis->DateValue();
        // Both dates are required. Equal dates pass, so 5 to 5 March is a valid single day, while
        // 6 to 5 March is refused.
        if (!von || !bis || *von > *bis) {
            ShowNotice(this, QStringLiteral("Sie müssen einen gültigen Zeitraum für den Aktionspreis "
                                            "eingeben."));
            txtVon->SetFocus();
            return;
        }
        const AktionsPreisRow row{nummer, txtArtikelName->text(), artikel_.vkPreis(), *von, *bis,
                                  vtr::Currency::fromDouble(*preis)};
        // Stored before it is shown: if the write throws, the list gains no row and the typed
        // values stay in the boxes.
        AddAktionsPreis(*G().Datenbank, row);
        appendListRow(row);
        cmdRemove->setEnabled(true);
        artikel_.forget();
        resetFields();
        txtArtikelNummer->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelAktionsPreis::cmdRemove_Click()
{
    try {
        const std::optional<QString> nummer = artikelside::rowToRemove(
            this, lvwDetail, QStringLiteral("Möchten Sie diesen Aktionspreis wirklich löschen?"));
        // No number came back, so nothing is deleted.
        if (!nummer)
            return;
        LoescheAktionsPreis(*G().Datenbank, *nummer);
        // Reads everything again instead of removing one row, so the list matches the store. If
        // the delete throws, this is skipped and the list stays as it was.
        LoadAktionsPreise();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void ShowArtikelAktionsPreis(QWidget *owner)
{
    // The constructor has already loaded the list before the dialog appears. The dialog lives on
    // the stack, so it is destroyed once the modal run returns.
    frmArtikelAktionsPreis dialog(owner);
    vtr::ui::runModal(dialog);
}

/*
 * Maintains the articles that are booked along with one source article. The constructor builds the
 * form and loads it at once: the source number comes from the row selected in the article window,
 * and the list is then filled from the database. ShowArtikelVerbund runs the dialog only when that
 * source was found. A search goes through artikel_, and an add is accepted only for a number that
 * artikel_ holds. Adds and removals go straight to the database, so closing has nothing left to
 * save.
 */
#include "app/articles/frmArtikelVerbund.h"
#include "app/kit/DialogControls.h"
#include "app/articles/VerbundStore.h"

#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "components/wizard/sevText.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using vtr::ui::twips;

frmArtikelVerbund::frmArtikelVerbund(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelVerbund", QStringLiteral("Artikelverbund"), wizPane, QStringLiteral("Verbundene Artikel..."),
        QStringLiteral("Geben Sie hier die Artikel ein, welche beim Buchen des "
                       "ausgewählten Artikels automatisch mit gebucht werden sollen."));
    txtAnzahl = new sevText(this);
    txtAnzahl->setObjectName(QStringLiteral("txtAnzahl"));
    txtAnzahl->setCaption(QStringLiteral("Anzahl"));
    txtAnzahl->setNumberMode(0, false, false);
    txtAnzahl->setMaxLength(3);
    txtAnzahl->setValue(1);
    txtAnzahl->setFixedSize(twips(1000), twips(525));
    // The builder returns the shared controls as an ArtikelEntry, and this assignment puts them
    // into the inherited part of the dialog. txtAnzahl has to exist before it, and the connects
    // below need the buttons it delivers.
    static_cast<artikelside::ArtikelEntry &>(*this) = artikelside::buildArtikelEntry(
        this, layout, {txtAnzahl},
        {QStringLiteral("Artikel-Nr / EAN Code"), QStringLiteral("Artikelname"), QStringLiteral("Anzahl")},
        {2000, 3600, 900}, {2});
    resize(twips(8400), twips(6000));
    MakeAmountField(txtAnzahl->lineEdit(), AmountKeys::Any); // the box takes only numbers

    connect(cmdSuchen, &QPushButton::clicked, this, [this] { cmdSuchen_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    Form_Load();
}

// loaded_ turns true only once the source number is known. On failure the method returns before
// the list is read, and the message goes to the parent because this dialog is not on screen yet.
void frmArtikelVerbund::Form_Load()
{
    try {
        artikel_.open();
        frmArtikel *window = frmArtikel::Instance();
        QTreeWidgetItem *selected = window ? window->lvwDetail->currentItem() : nullptr;
        // In Qt an item can be current without being selected, so both are tested before its
        // number is taken.
        if (!selected || !selected->isSelected())
            throw vtr::AppError(91, objectName(), QStringLiteral("Objektvariable nicht festgelegt"));
        source_ = selected->text(0);
        loaded_ = true;
    } catch (const std::exception &e) {
        ShowErrorMessage(parentWidget(), e, objectName());
        return;
    }
    LoadVerbundArtikel();
}

// The list is emptied first, so a failed read leaves no rows of an earlier state behind.
// listLoaded runs after success and failure alike.
void frmArtikelVerbund::LoadVerbundArtikel()
{
    artikelside::WaitCursor wait;
    lvwDetail->clear();
    try {
        for (const VerbundRow &row : ReadVerbundArtikel(*G().Datenbank, source_))
            artikelside::appendRow(lvwDetail, {row.dest, row.artikelName, QString::number(row.anzahl)}, {2});
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    artikelside::listLoaded(lvwDetail, cmdRemove);
}

void frmArtikelVerbund::resetFields()
{
    txtArtikelName->clear();
    txtArtikelNummer->clear();
    txtAnzahl->setValue(1);
    txtArtikelNummer->setFocus();
}

void frmArtikelVerbund::cmdSuchen_Click()
{
    try {
        const artikelside::Search result = artikel_.search(this, txtArtikelNummer->text());
        if (result == artikelside::Search::Found) {
            txtArtikelName->setText(artikel_.name());
            txtAnzahl->SetFocus();
        } else if (result == artikelside::Search::NotFound) {
            txtArtikelNummer->clear();
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// The checks run in the order duplicate, self-reference, unknown article, count. The first two
// start the entry over; the last two keep the typed number so it need not be entered again.
void frmArtikelVerbund::cmdAdd_Click()
{
    try {
        const QString nummer = txtArtikelNummer->text();
        if (artikelside::listHolds(lvwDetail, nummer)) {
            ShowNotice(this, QStringLiteral("Dieser Artikel existiert bereits in der Liste."));
            resetFields();
            return;
        }
        if (nummer == source_) {
            ShowNotice(this, QStringLiteral("Dieser Artikel konnte nicht hinzugefügt werden, da er auf sich "
                                            "selbst verweist."));
            resetFields();
            return;
        }
        // A link names an article that exists: the one found last.
        if (!artikel_.holds(nummer)) {
            artikelside::articleNotFound(this);
            txtArtikelNummer->setFocus();
            return;
        }
        const std::optional<double> anzahl = txtAnzahl->Value();
        // The count is rounded down before the test: 2.7 is stored as 2, while 0.5 becomes 0 and
        // is refused.
        if (!anzahl || std::floor(*anzahl) < 1) {
            ShowNotice(this, QStringLiteral("Sie müssen die Menge mindestens auf 1 setzen."));
            txtAnzahl->setValue(1);
            txtAnzahl->SetFocus();
            return;
        }
        const int count = int(std::floor(*anzahl));
        // The link is stored before its row is shown, so a failed insert throws past appendRow and
        // the list gains no row without a stored link.
        AddVerbundArtikel(*G().Datenbank, {source_, nummer, txtArtikelName->text(), count});
        artikelside::appendRow(lvwDetail, {nummer, txtArtikelName->text(), QString::number(count)}, {2});
        cmdRemove->setEnabled(true);
        artikel_.forget();
        resetFields();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelVerbund::cmdRemove_Click()
{
    try {
        const std::optional<QString> nummer = artikelside::rowToRemove(
            this, lvwDetail, QStringLiteral("Möchten Sie diesen Verbundartikel wirklich löschen?"));
        if (!nummer)
            return;
        LoescheVerbundArtikel(*G().Datenbank, source_, *nummer);
        // Reading the list again shows what the table holds after the deletion and passes the list
        // and the remove button through listLoaded once more.
        LoadVerbundArtikel();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void ShowArtikelVerbund(QWidget *owner)
{
    frmArtikelVerbund dialog(owner);
    if (dialog.loaded())
        vtr::ui::runModal(dialog);
}

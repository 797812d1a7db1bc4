/*
 * Manages the serial numbers of one article with two dialogs: a list, and an input dialog for a
 * single number. The list dialog fixes its article once in Form_Load, either from the registered
 * goods receipt callback or from the selected row of the article window. Adding and editing fill
 * G().SerienNummerRecord, run the input dialog on it and go on only if its OK field is set. After
 * each database change the list is read again, so it shows what is stored and not what was typed.
 */
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/SerienNummerStore.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/BackOfficeWindow.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {
constexpr int KeyRole = Qt::UserRole;
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Holds the callback in a function-local static, which is created on first use and is empty until
// setWarenEingangArtikelNummer fills it.
std::function<QString()> &warenEingang()
{
    static std::function<QString()> current;
    return current;
}
} // namespace

// Registers the source of the article number used while G().SNAusWarenEingang is set. The function
// is kept after this call, so whatever it refers to must stay alive until it is replaced; passing
// an empty function removes it.
void setWarenEingangArtikelNummer(std::function<QString()> current)
{
    warenEingang() = std::move(current);
}

frmArtikelSerienNummer::frmArtikelSerienNummer(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelSerienNummer", QStringLiteral("Seriennummern"), wizPane,
        QStringLiteral("Serien / Vetragsnummern..."),
        QStringLiteral("Geben Sie hier Ihre Serien- bzw. Vertragsnummern für diesen Artikel ein. Diese Daten werden "
                       "beim Kassiervorgang abgefragt. Damit haben Sie immer eine genaue Kontrolle über verkaufte "
                       "Geräte..."));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(twips(240), twips(120), twips(240), 0);
    lvwDetail = makeReportList(this, QStringLiteral("lvwDetail"),
                               {QStringLiteral("Serien / Vertragsnummer"), QStringLiteral("EK Datum"),
                                QStringLiteral("VK Datum"), QStringLiteral("Beleg Nr")},
                               {2400, 1200, 1200, 1000});
    lvwDetail->setContextMenuPolicy(Qt::NoContextMenu);
    body->addWidget(lvwDetail, 1);
    auto *buttons = new QVBoxLayout;
    cmdAdd = artikelside::makeButton(this, "cmdAdd", QStringLiteral("&Hinzufügen"));
    cmdEdit = artikelside::makeButton(this, "cmdEdit", QStringLiteral("&Bearbeiten"));
    cmdRemove = artikelside::makeButton(this, "cmdRemove", QStringLiteral("&Entfernen"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Schließen"));
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdRemove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(twips(9600), twips(5400));

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda takes only the new current item of the signal's two arguments; it may be null.
    connect(lvwDetail, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { lvwDetail_ItemClick(item); });
    // Runs last because it needs the list and the buttons, and may already show an error.
    Form_Load();
}

// Finds the article and loads its numbers. The article stays the same for the life of the dialog,
// even if the selection in the article window changes later.
void frmArtikelSerienNummer::Form_Load()
{
    cmdEdit->setEnabled(false);
    cmdRemove->setEnabled(false);
    try {
        if (G().SNAusWarenEingang) {
            if (!warenEingang())
                throw vtr::AppError(91, objectName(), QStringLiteral("Objektvariable nicht festgelegt"));
            artikelNummer_ = warenEingang()();
        } else {
            frmArtikel *artikel = frmArtikel::Instance();
            QTreeWidgetItem *selected = artikel ? artikel->lvwDetail->currentItem() : nullptr;
            // In Qt an item can be current without being selected, so both are checked before its
            // number is used.
            if (!selected || !selected->isSelected())
                throw vtr::AppError(91, objectName(), QStringLiteral("Objektvariable nicht festgelegt"));
            // Column 0 of the article list supplies the article number.
            artikelNummer_ = selected->text(0);
        }
    } catch (const std::exception &e) {
        // Without an article nothing can be added to it.
        cmdAdd->setEnabled(false);
        ShowErrorMessage(this, e, objectName());
        // Returns without loading, as there is no article to query; edit and remove were already
        // disabled at the start.
        return;
    }
    LoadSerienNummern();
}

// Rebuilds the list from the database and selects the first row. Every item pointer taken before
// this call is invalid afterwards, because clear deletes the items.
void frmArtikelSerienNummer::LoadSerienNummern()
{
    artikelside::WaitCursor wait;
    // Clearing, filling and selecting would otherwise emit currentItemChanged. That leads through
    // lvwDetail_ItemClick to findSelectedRow, which can call this method again while the list is
    // half built.
    QSignalBlocker block(lvwDetail);
    lvwDetail->clear();
    try {
        // Item keys are built from the numbers (compared as the database
        // compares them), so a second row with a listed number stays out.
        QSet<QString> keys;
        for (const SerienNummerRow &row : ReadSerienNummern(*G().Datenbank, artikelNummer_)) {
            const QString &nummer = row.snNummer;
            // Upper and lower case count as equal: after "Ab1" a row "AB1" is skipped, and the
            // spelling read first is the one shown.
            if (keys.contains(nummer.toLower()))
                continue;
            keys.insert(nummer.toLower());
            auto *item = new QTreeWidgetItem(lvwDetail);
            // The key is "ID_" plus the number as stored; the other methods skip these three
            // characters to get the number back.
            item->setData(0, KeyRole, QStringLiteral("ID_") + nummer);
            item->setText(0, nummer);
            item->setText(1, row.ekDatum);
            item->setText(2, row.vkDatum);
            // A row without a receipt number shows an empty cell, not 0.
            item->setText(3, row.rechnungID ? QString::number(*row.rechnungID) : QString());
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Also reached after a failed read, so the buttons depend on the rows that were actually
    // listed.
    const bool any = lvwDetail->topLevelItemCount() > 0;
    cmdEdit->setEnabled(any);
    cmdRemove->setEnabled(any);
    if (any) {
        QTreeWidgetItem *first = lvwDetail->topLevelItem(0);
        lvwDetail->setCurrentItem(first);
        lvwDetail->scrollToItem(first);
    }
}

// Checks on each change of selection that the row still exists, so an outdated list is noticed
// before a command is used.
void frmArtikelSerienNummer::lvwDetail_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    try {
        findSelectedRow();
    } catch (const std::exception &) {
        // A failed look-up changes nothing; the commands look again.
    }
}

// Returns true if the selected number is still stored. Otherwise it reports the vanished row,
// reloads the list and returns false; with no current item it throws.
bool frmArtikelSerienNummer::findSelectedRow()
{
    QTreeWidgetItem *item = lvwDetail->currentItem();
    if (!item)
        throw vtr::AppError(3021, objectName(), QStringLiteral("Kein aktueller Datensatz."));
    // Copied out of the item before the query, as the reload below deletes the item.
    const QString nummer = GetKeyText(item->data(0, KeyRole).toString(), 3);
    if (SerienNummerStored(*G().Datenbank, artikelNummer_, nummer))
        return true;
    artikelside::vanishedRow(this);
    LoadSerienNummern();
    return false;
}

// Asks for a new number and stores it for the article. Today's date is offered as the purchase
// date.
void frmArtikelSerienNummer::cmdAdd_Click()
{
    try {
        SerienNummerRecordType &r = G().SerienNummerRecord;
        // The record must be ready before the input dialog is constructed, because its constructor
        // already reads it. New set to true is what makes the number field editable.
        r = SerienNummerRecordType();
        r.New = true;
        r.EKDatum = QDate::currentDate().toString(DateFormat);
        r.OK = 0;
        frmArtikelSerienNummerInput input(this);
        vtr::ui::runModal(input);
        // OK was set to 0 beforehand, so closing the dialog in any way other than saving counts as
        // cancelled.
        if (r.OK == 0)
            return;
        // A number already stored for this article is refused before anything is written; the user
        // has to start the command again.
        if (ZaehleSerienNummer(*G().Datenbank, artikelNummer_, r.SNNummer) > 0) {
            ShowNotice(this, QStringLiteral("Diese Seriennummer wurde bereits vergeben."));
            return;
        }
        AddSerienNummer(*G().Datenbank, artikelNummer_, r.SNNummer, r.EKDatum);
        LoadSerienNummern();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Changes the purchase date of the selected number. The number itself stays fixed: New is false,
// which disables its field in the input dialog.
void frmArtikelSerienNummer::cmdEdit_Click()
{
    if (lvwDetail->topLevelItemCount() == 0)
        return;
    try {
        lvwDetail->setFocus();
        QTreeWidgetItem *item = lvwDetail->currentItem();
        if (!item)
            throw vtr::AppError(3021, objectName(), QStringLiteral("Kein aktueller Datensatz."));
        SerienNummerRecordType &r = G().SerienNummerRecord;
        r.OK = 0;
        r.SNNummer = item->text(0);
        r.EKDatum = item->text(1);
        r.New = false;
        frmArtikelSerienNummerInput input(this);
        vtr::ui::runModal(input);
        if (r.OK == 0)
            return; // a cancelled change writes nothing
        // The row of the number shown, looked up again: the list may be
        // older than the table.
        if (!ChangeSerienNummerEKDatum(*G().Datenbank, artikelNummer_,
                                       GetKeyText(item->data(0, KeyRole).toString(), 3), r.EKDatum))
            artikelside::vanishedRow(this);
        // Reloads even if the row was not found, so that the outdated entry disappears from the
        // list.
        LoadSerienNummern();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Deletes the selected number after confirmation. The number comes from the item key, and a false
// result means the row was already gone; the list is reloaded in both cases.
void frmArtikelSerienNummer::cmdRemove_Click()
{
    try {
        QTreeWidgetItem *item = lvwDetail->currentItem();
        if (!item)
            throw vtr::AppError(3021, objectName(), QStringLiteral("Kein aktueller Datensatz."));
        if (!artikelside::confirmed(this, QStringLiteral("Möchten Sie diese Seriennummer wirklich löschen? Diese "
                                                         "Aktion kann Auswirkungen auf bereits vorhandene Buchungen "
                                                         "haben.")))
            return;
        if (!LoescheSerienNummer(*G().Datenbank, artikelNummer_, GetKeyText(item->data(0, KeyRole).toString(), 3)))
            artikelside::vanishedRow(this);
        LoadSerienNummern();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------

frmArtikelSerienNummerInput::frmArtikelSerienNummerInput(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout =
        artikelside::beginDialog(this, "frmArtikelSerienNummerInput", QStringLiteral("Seriennummer Eingabe"), wizPane,
                                 QStringLiteral("Serien- Vertragsnummer"),
                                 QStringLiteral("Bitte geben Sie die Serien- Vertragsnummer, sowie gegebenenfalls "
                                                "das Einkaufsdatum für diesen Artikel ein."));
    lblSNNummer = new QLabel(QStringLiteral("Serien- Vertragsnummer"), this);
    lblSNNummer->setObjectName(QStringLiteral("lblSNNummer"));
    lblEKDatum = new QLabel(QStringLiteral("Einkaufsdatum"), this);
    lblEKDatum->setObjectName(QStringLiteral("lblEKDatum"));
    txtSNNummer = new QLineEdit(this);
    txtSNNummer->setObjectName(QStringLiteral("txtSNNummer"));
    txtSNNummer->setMaxLength(50);
    dtEKDatum = new QDateEdit(this);
    dtEKDatum->setObjectName(QStringLiteral("dtEKDatum"));
    dtEKDatum->setCalendarPopup(true);
    dtEKDatum->setDisplayFormat(DateFormat);
    cmdOK = artikelside::makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    // Makes Enter in the number field save the input.
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    grid->addWidget(lblSNNummer, 0, 0);
    grid->addWidget(txtSNNummer, 0, 1);
    grid->addWidget(lblEKDatum, 1, 0);
    grid->addWidget(dtEKDatum, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    artikelside::addFooter(layout, {}, {cmdOK, cmdCancel});
    resize(twips(6600), twips(3000));

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Needs the finished widgets, and expects the caller to have filled G().SerienNummerRecord
    // already.
    Form_Load();
}

// Copies the record into the fields. If the date cannot be read, saving is disabled, so the
// default value of the date field cannot replace the stored date unnoticed.
void frmArtikelSerienNummerInput::Form_Load()
{
    const SerienNummerRecordType &r = G().SerienNummerRecord;
    txtSNNummer->setText(r.SNNummer);
    txtSNNummer->setEnabled(r.New);
    QDate date = QDate::fromString(r.EKDatum.trimmed(), DateFormat);
    // The second format accepts dates without leading zeros: "5.3.2024" fails with dd.MM.yyyy but
    // is read here as 5 March 2024.
    if (!date.isValid())
        date = QDate::fromString(r.EKDatum.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid()) {
        ShowErrorMessage(this, 13, objectName(), QStringLiteral("Typen unverträglich"));
        cmdOK->setEnabled(false);
        return;
    }
    dtEKDatum->setDate(date);
}

// Writes the input back to the record. The caller looks only at OK, so it has to be set here in
// addition to accept.
void frmArtikelSerienNummerInput::cmdOK_Click()
{
    SerienNummerRecordType &r = G().SerienNummerRecord;
    r.EKDatum = dtEKDatum->date().toString(DateFormat).trimmed();
    // Trimmed here so that the duplicate check in cmdAdd_Click and the stored value use the number
    // without surrounding blanks.
    r.SNNummer = txtSNNummer->text().trimmed();
    r.OK = 1;
    accept();
}

void frmArtikelSerienNummerInput::cmdCancel_Click()
{
    G().SerienNummerRecord.OK = 0;
    reject();
}

// G().SNAusWarenEingang must be set correctly before this call, because the constructor already
// uses it to find the article.
void ShowArtikelSerienNummer(QWidget *owner)
{
    frmArtikelSerienNummer dialog(owner);
    vtr::ui::runModal(dialog);
}

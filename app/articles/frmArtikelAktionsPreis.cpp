#include "app/articles/frmArtikelAktionsPreis.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/shell/BackOfficeWindow.h"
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
QString shortDate(const QDate &date)
{
    return vtr::text::vbFormat(QVariant(date));
}
QString dateCell(const vtr::db::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? QString() : shortDate(rs.value(field).toDate());
}
} // namespace

frmArtikelAktionsPreis::frmArtikelAktionsPreis(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArtikelAktionsPreis"));
    setWindowTitle(QStringLiteral("Aktionspreise"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = artikelside::addHeader(
        this, layout, QStringLiteral("Aktionspreise festlegen..."),
        QStringLiteral("Geben Sie die gewünschte Aritelnummer ein und klicken Sie auf Suchen. Anschließend legen Sie "
                       "den Aktionspreis und den Zeitraum fest. Klicken Sie auf die Schaltfläche Hinzufügen und der "
                       "gewünschte Artikel steht sofort als Aktion bereit."));
    lblArtikelNummer = new QLabel(QStringLiteral("Artikel-Nr / EAN Code"), this);
    lblArtikelNummer->setObjectName(QStringLiteral("lblArtikelNummer"));
    lblArtikelName = new QLabel(QStringLiteral("Artikel"), this);
    lblArtikelName->setObjectName(QStringLiteral("lblArtikelName"));
    txtArtikelNummer = new QLineEdit(this);
    txtArtikelNummer->setObjectName(QStringLiteral("txtArtikelNummer"));
    txtArtikelName = new QLineEdit(this);
    txtArtikelName->setObjectName(QStringLiteral("txtArtikelName"));
    txtArtikelName->setReadOnly(true);
    cmdSuchen = artikelside::makeButton(this, "cmdSuchen", QStringLiteral("Suchen"));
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
    cmdAdd = artikelside::makeButton(this, "cmdAdd", QStringLiteral("&Hinzufügen"));
    cmdRemove = artikelside::makeButton(this, "cmdRemove", QStringLiteral("&Entfernen"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Schließen"));
    lvwDetail = makeReportList(this, QStringLiteral("lvwDetail"),
                               {QStringLiteral("Artikel-Nr / EAN Code"), QStringLiteral("Artikelname"),
                                QStringLiteral("Preis"), QStringLiteral("Von"), QStringLiteral("Bis"),
                                QStringLiteral("Aktion")},
                               {2000, 2600, 900, 1300, 1300, 900});
    lvwDetail->setContextMenuPolicy(Qt::NoContextMenu);
    lvwDetail->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvwDetail->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(120), twips(240), 0);
    grid->addWidget(lblArtikelNummer, 0, 0);
    grid->addWidget(txtArtikelNummer, 0, 1);
    grid->addWidget(cmdSuchen, 0, 2);
    grid->addWidget(lblArtikelName, 1, 0);
    grid->addWidget(txtArtikelName, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(twips(240), 0, twips(240), 0);
    boxes->addWidget(txtPreis);
    boxes->addWidget(txtVon);
    boxes->addWidget(txtBis);
    boxes->addStretch();
    boxes->addWidget(cmdAdd, 0, Qt::AlignBottom);
    layout->addLayout(boxes);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(twips(240), 0, twips(240), 0);
    listRow->addWidget(lvwDetail);
    layout->addLayout(listRow, 1);
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(twips(240), 0, twips(240), 0);
    foot->addWidget(cmdRemove);
    foot->addStretch();
    foot->addWidget(cmdCancel);
    layout->addLayout(foot);
    resize(twips(10200), twips(6600));

    connect(cmdSuchen, &QPushButton::clicked, this, [this] { cmdSuchen_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmArtikelAktionsPreis::Form_Load()
{
    try {
        artikel_.open();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    LoadAktionsPreise();
}

void frmArtikelAktionsPreis::LoadAktionsPreise()
{
    artikelside::WaitCursor wait;
    lvwDetail->clear();
    try {
        list_ = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM AktionsPreise ORDER BY Bis DESC;"),
                                             vtr::db::RecordsetType::Dynaset);
        for (; !list_.eof(); list_.moveNext())
            artikelside::appendRow(
                lvwDetail,
                {list_.text(QStringLiteral("ArtikelNummer")), list_.text(QStringLiteral("ArtikelName")),
                 list_.text(QStringLiteral("VKPreis")), dateCell(list_, QStringLiteral("Von")),
                 dateCell(list_, QStringLiteral("Bis")),
                 vtr::text::vbFormat(list_.currency(QStringLiteral("AktionsPreis")), G().VKPreisFormat)},
                {2, 5});
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    const bool any = lvwDetail->topLevelItemCount() > 0;
    cmdRemove->setEnabled(any);
    if (any) {
        lvwDetail->setCurrentItem(lvwDetail->topLevelItem(0));
        lvwDetail->scrollToItem(lvwDetail->topLevelItem(0));
    }
}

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
        const QString nummer = txtArtikelNummer->text();
        if (nummer.trimmed().isEmpty())
            return;
        if (artikel_.find(nummer)) {
            txtArtikelName->setText(artikel_.name());
            txtPreis->setValue(artikel_.vkPreis().toDouble());
            const QString today = shortDate(QDate::currentDate());
            txtVon->setText(today);
            txtBis->setText(today);
            txtPreis->SetFocus();
            return;
        }
        artikelside::articleNotFound(this);
        resetFields();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelAktionsPreis::cmdAdd_Click()
{
    try {
        const QString nummer = txtArtikelNummer->text();
        if (artikelside::listHolds(lvwDetail, nummer)) {
            artikelside::notice(this, QStringLiteral("Dieser Artikel existiert bereits in der Liste."));
            resetFields();
            txtArtikelNummer->setFocus();
            return;
        }
        // A row carries the name and price of the article its number names.
        if (!artikel_.holds(nummer)) {
            artikelside::articleNotFound(this);
            txtArtikelNummer->setFocus();
            return;
        }
        const std::optional<double> preis = txtPreis->Value();
        if (!preis || *preis < 0) {
            artikelside::notice(this, QStringLiteral("Sie müssen ein gültigen Aktionspreis eingeben."));
            txtPreis->setValue(0);
            txtPreis->SetFocus();
            return;
        }
        const std::optional<QDate> von = txtVon->DateValue();
        const std::optional<QDate> bis = txtBis->DateValue();
        if (!von || !bis || *von > *bis) {
            artikelside::notice(this, QStringLiteral("Sie müssen einen gültigen Zeitraum für den Aktionspreis "
                                                     "eingeben."));
            txtVon->SetFocus();
            return;
        }
        const vtr::Currency aktion = vtr::Currency::fromDouble(*preis);
        list_.addNew();
        list_.setValue(QStringLiteral("ArtikelNummer"), nummer);
        list_.setValue(QStringLiteral("ArtikelName"), txtArtikelName->text());
        list_.setValue(QStringLiteral("VKPreis"), artikel_.vkPreis());
        list_.setValue(QStringLiteral("Von"), *von);
        list_.setValue(QStringLiteral("Bis"), *bis);
        list_.setValue(QStringLiteral("AktionsPreis"), aktion);
        try {
            list_.update();
        } catch (...) {
            list_.cancelUpdate();
            throw;
        }
        artikelside::appendRow(lvwDetail,
                               {nummer, txtArtikelName->text(), vtr::text::vbFormat(QVariant(artikel_.vkPreis().toDouble())),
                                shortDate(*von), shortDate(*bis), vtr::text::vbFormat(aktion, G().VKPreisFormat)},
                               {2, 5});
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
        QTreeWidgetItem *item = lvwDetail->currentItem();
        if (lvwDetail->topLevelItemCount() == 0 || !item)
            return;
        if (!artikelside::confirmed(this, QStringLiteral("Möchten Sie diesen Aktionspreis wirklich löschen?")))
            return;
        G().Datenbank->execute(QStringLiteral("DELETE FROM AktionsPreise WHERE ArtikelNummer = ?;"), {item->text(0)});
        LoadAktionsPreise();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void ShowArtikelAktionsPreis(QWidget *owner)
{
    frmArtikelAktionsPreis dialog(owner);
    vtr::ui::runModal(dialog);
}

#include "app/articles/frmArtikelVerbund.h"

#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/shell/BackOfficeWindow.h"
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
    setObjectName(QStringLiteral("frmArtikelVerbund"));
    setWindowTitle(QStringLiteral("Artikelverbund"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = artikelside::addHeader(this, layout, QStringLiteral("Verbundene Artikel..."),
                                     QStringLiteral("Geben Sie hier die Artikel ein, welche beim Buchen des "
                                                    "ausgewählten Artikels automatisch mit gebucht werden sollen."));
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
    txtAnzahl = new sevText(this);
    txtAnzahl->setObjectName(QStringLiteral("txtAnzahl"));
    txtAnzahl->setCaption(QStringLiteral("Anzahl"));
    txtAnzahl->setNumberMode(0, false, false);
    txtAnzahl->setMaxLength(3);
    txtAnzahl->setValue(1);
    txtAnzahl->setFixedSize(twips(1000), twips(525));
    cmdAdd = artikelside::makeButton(this, "cmdAdd", QStringLiteral("&Hinzufügen"));
    cmdRemove = artikelside::makeButton(this, "cmdRemove", QStringLiteral("&Entfernen"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Schließen"));
    lvwDetail = makeReportList(this, QStringLiteral("lvwDetail"),
                               {QStringLiteral("Artikel-Nr / EAN Code"), QStringLiteral("Artikelname"),
                                QStringLiteral("Anzahl")},
                               {2000, 3600, 900});
    lvwDetail->setContextMenuPolicy(Qt::NoContextMenu);
    lvwDetail->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(120), twips(240), 0);
    grid->addWidget(lblArtikelNummer, 0, 0);
    grid->addWidget(txtArtikelNummer, 0, 1);
    grid->addWidget(cmdSuchen, 0, 2);
    grid->addWidget(lblArtikelName, 1, 0);
    grid->addWidget(txtArtikelName, 1, 1, 1, 2);
    grid->addWidget(txtAnzahl, 2, 0);
    grid->addWidget(cmdAdd, 2, 2, Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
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
    resize(twips(8400), twips(6000));

    connect(cmdSuchen, &QPushButton::clicked, this, [this] { cmdSuchen_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmArtikelVerbund::Form_Load()
{
    try {
        artikel_.open();
        frmArtikel *window = frmArtikel::Instance();
        QTreeWidgetItem *selected = window ? window->lvwDetail->currentItem() : nullptr;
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

void frmArtikelVerbund::LoadVerbundArtikel()
{
    artikelside::WaitCursor wait;
    lvwDetail->clear();
    try {
        list_ = G().Datenbank->openRecordset(
            QStringLiteral("SELECT * FROM VerbundArtikel WHERE SourceArtikelNummer = ?;"),
            vtr::db::RecordsetType::Dynaset, {source_});
        for (; !list_.eof(); list_.moveNext())
            artikelside::appendRow(lvwDetail,
                                   {list_.text(QStringLiteral("DestArtikelNummer")),
                                    list_.text(QStringLiteral("ArtikelName")), list_.text(QStringLiteral("Anzahl"))},
                                   {2});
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
        const QString nummer = txtArtikelNummer->text();
        if (nummer.trimmed().isEmpty())
            return;
        if (artikel_.find(nummer)) {
            txtArtikelName->setText(artikel_.name());
            txtAnzahl->SetFocus();
            return;
        }
        artikelside::articleNotFound(this);
        txtArtikelNummer->clear();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelVerbund::cmdAdd_Click()
{
    try {
        const QString nummer = txtArtikelNummer->text();
        if (artikelside::listHolds(lvwDetail, nummer)) {
            artikelside::notice(this, QStringLiteral("Dieser Artikel existiert bereits in der Liste."));
            resetFields();
            return;
        }
        if (nummer == source_) {
            artikelside::notice(this, QStringLiteral("Dieser Artikel konnte nicht hinzugefügt werden, da er auf sich "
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
        if (!anzahl || std::floor(*anzahl) < 1) {
            artikelside::notice(this, QStringLiteral("Sie müssen die Menge mindestens auf 1 setzen."));
            txtAnzahl->setValue(1);
            txtAnzahl->SetFocus();
            return;
        }
        const int count = int(std::floor(*anzahl));
        list_.addNew();
        list_.setValue(QStringLiteral("SourceArtikelNummer"), source_);
        list_.setValue(QStringLiteral("DestArtikelNummer"), nummer);
        list_.setValue(QStringLiteral("ArtikelName"), txtArtikelName->text());
        list_.setValue(QStringLiteral("Anzahl"), count);
        try {
            list_.update();
        } catch (...) {
            list_.cancelUpdate();
            throw;
        }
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
        QTreeWidgetItem *item = lvwDetail->currentItem();
        if (lvwDetail->topLevelItemCount() == 0 || !item)
            return;
        if (!artikelside::confirmed(this, QStringLiteral("Möchten Sie diesen Verbundartikel wirklich löschen?")))
            return;
        G().Datenbank->execute(
            QStringLiteral("DELETE FROM VerbundArtikel WHERE SourceArtikelNummer = ? AND DestArtikelNummer = ?;"),
            {source_, item->text(0)});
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

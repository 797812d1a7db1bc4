/*
 * Changes the prices of one goods group or one supplier by a percentage. The optWahl buttons
 * decide what cboListe offers, and cmdOK_Click turns the chosen entry, the percentage and the
 * price kind into a PreisUpdate that UpdateArtikelPreise applies to the database. The dialog stays
 * open after a successful run, so another click on the button runs the update again.
 */
#include "app/articles/frmArtikelPreisUpdate.h"
#include "app/articles/ArtikelAbfragen.h"
#include "app/articles/ArtikelStore.h"
#include "app/kit/DialogControls.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

frmArtikelPreisUpdate::frmArtikelPreisUpdate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArtikelPreisUpdate"));
    setWindowTitle(QStringLiteral("Preisupdate"));
    auto *layout = AddDialogHeader(
        this, QStringLiteral("Preise aktualisieren / ändern"),
        QStringLiteral("Wählen Sie aus, ob Sie die Preise des Lieferanten oder der Warengruppe pflegen wollen. "
                       "Bestimmen Sie den Prozentsatz und die Grundlage der Preispflege."),
        &wizPane);

    auto *body = new QGridLayout;
    body->setContentsMargins(vtr::ui::twips(240), vtr::ui::twips(120), vtr::ui::twips(240), 0);
    // Two option buttons in a row of their own group, named name_0 and name_1.
    auto options = [this](QRadioButton *(&buttons)[2], const char *name, const char *first, const char *second) {
        // Each pair needs its own group: radio buttons with the same parent exclude one another,
        // so without it choosing a price kind would uncheck the choice between goods group and
        // supplier.
        auto *group = new QButtonGroup(this);
        auto *row = new QHBoxLayout;
        const char *const texts[] = {first, second};
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new QRadioButton(QString::fromUtf8(texts[i]), this);
            buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            group->addButton(buttons[i], i);
            row->addWidget(buttons[i]);
        }
        return row;
    };
    body->addLayout(options(optWahl, "optWahl", "nach Warengruppe", "nach Lieferant"), 0, 0, 1, 3);
    // The clicked signal comes from the user only, not from setChecked, which is why the
    // constructor calls optWahl_Click itself for the first fill.
    for (int i = 0; i < 2; ++i)
        connect(optWahl[i], &QRadioButton::clicked, this, [this, i] { optWahl_Click(i); });
    lblBezeichnung = new QLabel(QStringLiteral("Warengruppe"), this);
    lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    cboListe = new QComboBox(this);
    cboListe->setObjectName(QStringLiteral("cboListe"));
    body->addWidget(lblBezeichnung, 1, 0);
    body->addWidget(cboListe, 1, 1, 1, 2);
    txtProzent = new QLineEdit(this);
    txtProzent->setObjectName(QStringLiteral("txtProzent"));
    body->addWidget(new QLabel(QStringLiteral("Preise um"), this), 2, 0);
    body->addWidget(txtProzent, 2, 1);
    MakeAmountField(txtProzent, AmountKeys::Any); // checked as a number on OK
    body->addWidget(new QLabel(QStringLiteral("% anheben auf"), this), 2, 2);
    body->addLayout(options(optPreis, "optPreis", "EK Preis", "VK Preis"), 3, 1, 1, 2);
    layout->addLayout(body);
    layout->addStretch();

    cmdOK = new QPushButton(QStringLiteral("Preise &aktualisieren"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->setContentsMargins(0, 0, vtr::ui::twips(240), 0);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(vtr::ui::twips(7800), vtr::ui::twips(4200));

    // Starts with goods group and sales price. The checked button must match the index passed to
    // optWahl_Click below, because cmdOK_Click reads the buttons to decide how to interpret the
    // list entry.
    optWahl[0]->setChecked(true);
    optPreis[1]->setChecked(true);
    try {
        optWahl_Click(0);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Refills cboListe for the chosen kind: 0 lists goods groups, 1 lists suppliers. It handles its
// own errors, so a failed read leaves the list empty or partly filled and the dialog open.
void frmArtikelPreisUpdate::optWahl_Click(int index)
{
    try {
        cboListe->clear();
        cboListe->setEditText(QString());
        const bool gruppe = index == 0;
        lblBezeichnung->setText(gruppe ? QStringLiteral("Warengruppe") : QStringLiteral("Lieferant"));
        // Lets the new label text and the emptied list appear before the database is read.
        vtr::ui::doEvents();
        const QIcon icon = style()->standardIcon(gruppe ? QStyle::SP_DirIcon : QStyle::SP_FileDialogInfoView);
        if (gruppe) {
            // Goods groups carry no key, since cmdOK_Click passes the name itself on.
            for (const QString &g : ArtikelWarenGruppen(*G().Datenbank))
                cboListe->addItem(icon, g);
        } else {
            // Supplier entries carry "ID" plus the number, so that cmdOK_Click can identify the
            // supplier without relying on the displayed name.
            for (const LieferantName &l : LieferantenNamen(*G().Datenbank))
                cboListe->addItem(icon, l.Name_1, QStringLiteral("ID") + QString::number(l.LieferantID));
        }
        // With nothing to list the index stays -1, and cmdOK_Click then reports that no entry is
        // selected.
        if (cboListe->count() > 0)
            cboListe->setCurrentIndex(0);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Checks the percentage first, then runs the update. Bad input returns before the pointer changes,
// so only the code below has to restore it.
void frmArtikelPreisUpdate::cmdOK_Click()
{
    const std::optional<double> p = vtr::text::parseGermanNumber(txtProzent->text());
    // -100 % and less would leave prices of 0 or below zero.
    if (!p || *p <= -100) {
        ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Prozentsatz für die Preispflege angeben."));
        txtProzent->setFocus();
        return;
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        if (cboListe->currentIndex() < 0)
            throw vtr::AppError(91, objectName(), QStringLiteral("Es ist kein Eintrag ausgewählt."));
        PreisUpdate u;
        u.nachLieferant = optWahl[1]->isChecked();
        u.ekPreis = optPreis[0]->isChecked();
        // Turns the percentage into a multiplier: 5 gives 1.05 and -10 gives 0.9. The check above
        // keeps it greater than zero.
        u.factor = *p / 100 + 1;
        // Only the field that matches nachLieferant is filled; the 2 skips the "ID" prefix of the
        // supplier key.
        if (u.nachLieferant)
            u.lieferantID = GetKeyID(cboListe->currentData().toString(), 2);
        else
            u.warenGruppe = cboListe->currentText();
        UpdateArtikelPreise(*G().Datenbank, u);
        // The pointer is restored before the message opens, and again in the handler, so that
        // neither message is shown under the hourglass.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowNotice(this, QStringLiteral("Ihre Artikelpreise wurden erfolgreich um ")
                             + vtr::text::vbFormat(*p, QStringLiteral("0.00")) + QStringLiteral(" % aktualisiert."));
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void ShowArtikelPreisUpdate(QWidget *owner)
{
    frmArtikelPreisUpdate dialog(owner);
    vtr::ui::runModal(dialog);
}

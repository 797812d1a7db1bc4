/*
 * Changes one supplier's purchase prices by a percentage, straight in the database. Form_Load
 * lists the suppliers with their IDs as item keys; both action buttons run change, which checks
 * the percentage, turns it into a factor and applies it to the selected supplier. The dialog is
 * not closed by a change, so a further press works on the prices as they are by then.
 */
#include "app/contacts/frmLieferantPreisUpdate.h"
#include "app/kit/DialogControls.h"

#include "app/contacts/LieferantEKPreis.h"
#include "app/contacts/LieferantenStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using vtr::ui::twips;

frmLieferantPreisUpdate::frmLieferantPreisUpdate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLieferantPreisUpdate"));
    setWindowTitle(QStringLiteral("Preisupdate"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = AddDialogHeader(this, QStringLiteral("Preise aktualisieren / ändern"),
                                   QStringLiteral("Geben Sie die Prozentzahl ein und wählen Sie aus, ob Sie die Preise "
                                                  "anheben oder reduzieren wollen."),
                                   &wizPane);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    cboListe = new QComboBox(this);
    cboListe->setObjectName(QStringLiteral("cboListe"));
    cboListe->setMinimumWidth(twips(4800));
    txtProzent = new QLineEdit(QStringLiteral("0"), this);
    txtProzent->setObjectName(QStringLiteral("txtProzent"));
    txtProzent->setAlignment(Qt::AlignRight);
    txtProzent->setMaxLength(50);
    txtProzent->setMaximumWidth(twips(1200));
    MakeAmountField(txtProzent, AmountKeys::Any); // checked when a button is pressed
    grid->addWidget(new QLabel(QStringLiteral("Lieferant"), this), 0, 0);
    grid->addWidget(cboListe, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Preise um"), this), 1, 0);
    grid->addWidget(txtProzent, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("% "), this), 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();

    // Enter runs none of the buttons.
    cmdAnheben = makeButton(this, "cmdAnheben", QStringLiteral("Anheben"));
    cmdReduzieren = makeButton(this, "cmdReduzieren", QStringLiteral("Reduzieren"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    AddDialogFoot(layout, {cmdAnheben, cmdReduzieren, cmdCancel});
    setTabOrder(cboListe, txtProzent);
    setTabOrder(txtProzent, cmdAnheben);
    setTabOrder(cmdAnheben, cmdReduzieren);
    setTabOrder(cmdReduzieren, cmdCancel);

    connect(cmdAnheben, &QPushButton::clicked, this, [this] { cmdAnheben_Click(); });
    connect(cmdReduzieren, &QPushButton::clicked, this, [this] { cmdReduzieren_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Needs cboListe to exist, so it runs at the end of the constructor.
    Form_Load();
}

void frmLieferantPreisUpdate::Form_Load()
{
    try {
        cboListe->clear();
        const QIcon kontakt = style()->standardIcon(QStyle::SP_FileIcon);
        for (const LieferantName &l : LieferantenNamen(*G().Datenbank)) {
            // The key is the prefix ID and the number, so supplier 17 gets ID17; change takes the
            // number out again.
            cboListe->addItem(kontakt, l.Name_1, QStringLiteral("ID") + QString::number(l.LieferantID));
            // Addresses the item just added, which is the last one.
            cboListe->setItemData(cboListe->count() - 1, QStringLiteral("Kontakt"), Qt::UserRole + 1);
        }
        // With no supplier the index stays at -1, which change answers with an error.
        if (cboListe->count() > 0)
            cboListe->setCurrentIndex(0);
    } catch (const std::exception &e) {
        // The dialog still opens after a failed read, with whatever rows were added before the
        // error.
        ShowErrorMessage(this, e, objectName());
    }
}

// Raises the prices when anheben is true and lowers them otherwise. Input the user can correct
// leads to a notice with the focus back in the percentage field; everything else that fails is
// thrown and shown as an error.
void frmLieferantPreisUpdate::change(bool anheben)
{
    double prozent = 0;
    auto refuse = [this] {
        ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Prozentsatz für die Preispflege angeben."));
        txtProzent->setFocus();
    };
    // Runs before the hourglass is set, so this refusal has no pointer to restore. On success
    // prozent holds the number read from the text.
    if (!PreisUpdateProzent(txtProzent->text(), prozent))
        return refuse();
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        // Only a reduction passes its percentage through this extra step. The adjusted value
        // replaces the typed one, so the factor and the closing notice both use it.
        if (!anheben)
            prozent = PreisUpdateProzentGanz(prozent);
        // The factor is worked out from the percentage alone; the direction is handed to
        // UpdateLieferantEKPreise separately.
        const double faktor = PreisUpdateFaktor(prozent);
        // A factor of 0 or below would leave the prices Null or negative.
        if (faktor <= 0) {
            // This return leaves the try block without passing the later resets, so the pointer is
            // restored here, before the notice opens.
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            return refuse();
        }
        // Thrown rather than shown directly, so that the handler below restores the pointer and
        // reports it like a database error.
        if (cboListe->currentIndex() < 0)
            throw vtr::AppError(91, objectName(), QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        // The 2 is the length of the prefix ID set in Form_Load; change both together.
        const qint32 id = GetKeyID(cboListe->currentData().toString(), 2);
        UpdateLieferantEKPreise(*G().Datenbank, id, faktor, anheben);
        // Restored before the notice, which waits for the user.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        // A raise is reported with two decimals, a reduction with one.
        if (anheben)
            ShowNotice(this, QStringLiteral("Ihre EK Preise wurden erfolgreich um ")
                           + vtr::text::vbFormat(QVariant(prozent), QStringLiteral("0.00"))
                           + QStringLiteral(" % angehoben."));
        else
            ShowNotice(this, QStringLiteral("Ihre EK Preise wurden erfolgreich um ")
                           + vtr::text::vbFormat(QVariant(prozent), QStringLiteral("0.0"))
                           + QStringLiteral(" % reduziert."));
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

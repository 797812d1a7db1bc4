/*
 * Lets the cashier pick one of several articles that share an order number. The constructor builds
 * the window and calls Form_Load, which adds one row per match and selects the first. Taking a row
 * copies the text of its first column into chosen, so that column is data as well as display.
 * Cancelling empties chosen, and the caller reads it once the dialog has ended.
 */
#include "app/till/dialogs/frmKasseArtikelLieferanten.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/KeyPad.h"
#include "app/till/sale/TillArticles.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseArtikelLieferanten::frmKasseArtikelLieferanten(QWidget *parent, const QString &bestellNummer)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKasseArtikelLieferanten"));
    setWindowTitle(QStringLiteral("Artikelauswahl..."));
    wizPane = MakeTillDialogPane(this, QStringLiteral("Artikelauswahl..."),
                                 QStringLiteral("Zu dieser Bestellnummer wurden mehrere Artikel gefunden. Bitte wählen "
                                                "Sie den Artikel aus, welchen Sie buchen möchten."));
    wizPane->setMinimumSize(twips(8400), twips(4800));
    lvwArtikel = new QTreeWidget(wizPane);
    lvwArtikel->setObjectName(QStringLiteral("lvwArtikel"));
    lvwArtikel->setRootIsDecorated(false);
    lvwArtikel->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwArtikel->setGeometry(twipsRect(120, 960, 8160, 3180));
    lvwArtikel->setHeaderLabels({QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                 QStringLiteral("VK Preis"), QStringLiteral("Lieferant"), QStringLiteral("Best.")});
    for (int c : {2, 4})
        lvwArtikel->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The widths add up to 8100 twips, just under the 8160 of the list; a wider column needs a
    // narrower neighbour or brings a horizontal scroll bar.
    const int widths[] = {1900, 2600, 1200, 1700, 700};
    for (int c = 0; c < 5; ++c)
        lvwArtikel->setColumnWidth(c, twips(widths[c]));
    cmdOK = new QPushButton(QStringLiteral("Über&nehmen"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(5520, 4260, 1335, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(6960, 4260, 1335, 405));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmKasseArtikelLieferanten::reject);
    ColourTillDialog(wizPane, {lvwArtikel}, {cmdOK, cmdCancel});
    // Comes after the buttons are made, because the fill ends by switching cmdOK on or off.
    Form_Load(bestellNummer);
    CentreTillDialog(this);
}

void frmKasseArtikelLieferanten::Form_Load(const QString &bestellNummer)
{
    try {
        const GlobalData &g = G();
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        // Only links whose supplier and article both exist; the rows in the
        // order the database gives them.
        for (const BestellNummerArtikel &row : ReadArtikelZuBestellNummer(*g.Datenbank, bestellNummer)) {
            auto *item = new QTreeWidgetItem(lvwArtikel);
            item->setIcon(0, icon);
            // cmdOK_Click reads this text back as the result, so it must stay the bare article
            // number without decoration.
            item->setText(0, row.ArtikelNummer);
            item->setText(1, row.Name);
            item->setText(2, vtr::text::vbFormat(row.VKPreis, g.VKPreisFormat) + QLatin1Char(' ') + g.WaehrungsSymbol);
            item->setText(3, row.Lieferant);
            item->setText(4, vtr::text::vbFormat(row.IstBestand));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            // The count is 1 only right after the first row went in, so that row becomes current
            // and selected and can be taken without a tap on the list.
            if (lvwArtikel->topLevelItemCount() == 1)
                lvwArtikel->setCurrentItem(item);
        }
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
    // Runs after a caught error too: when the read failed, the list is empty, the button goes off
    // and only cancelling is left.
    cmdOK->setEnabled(lvwArtikel->topLevelItemCount() > 0);
}

void frmKasseArtikelLieferanten::cmdOK_Click()
{
    // Only a selected entry is taken; without one the button does nothing.
    QTreeWidgetItem *item = lvwArtikel->currentItem();
    // Current and selected are not the same: Ctrl+click can deselect a row that stays the current
    // one.
    if (!item || !item->isSelected())
        return;
    chosen = item->text(0);
    accept();
}

// Qt also sends Escape and the close button of the title bar through this override, so these ways
// out leave chosen empty just as cmdCancel does.
void frmKasseArtikelLieferanten::reject()
{
    chosen.clear();
    QDialog::reject();
}

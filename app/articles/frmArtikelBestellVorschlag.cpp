/*
 * Lists the quantities to reorder, for one supplier or for all, and lets the user change, remove
 * and print lines. Choosing a supplier leads through cboLieferant_Click to LoadBestellVorschlag,
 * which rebuilds the tree. From then on the tree is the only store of the proposal: editing,
 * totals and printing read its cells back as text. A row's value comes from its hidden unit price
 * and its quantity cell through setValue, and showTotal has to follow a change of rows or
 * quantities. The current row feeds the two edit fields, and cmdOK_Click writes them back to it.
 */
#include "app/articles/frmArtikelBestellVorschlag.h"
#include "app/kit/DialogControls.h"
#include "app/articles/ArtikelAbfragen.h"

#include "app/articles/ArtikelBestand.h"
#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSurface.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using vtr::text::vbFormat;

namespace {

const QString Amount = QStringLiteral("###0.00");
// The order must match the header labels and the widths array in the constructor. ColWert stays
// last because printing runs from ColNummer to ColEinheit and so leaves the value out.
enum Column { ColNummer, ColBestell, ColName, ColSoll, ColIst, ColMenge, ColEinheit, ColWert };
// Unit price as a double, kept on the ColNummer cell; no column shows it, and setValue needs it
// whenever the quantity changes.
constexpr int RolePreis = Qt::UserRole;

// Unit price × the quantity cell, formatted; the quantity cell must hold a number.
void setValue(QTreeWidgetItem *item)
{
    // Text that does not parse counts as 0. With a unit price of 2.50, a quantity of 4 gives a
    // value of 10.00.
    const double menge = vtr::text::parseGermanNumber(item->text(ColMenge)).value_or(0);
    item->setText(ColWert, vbFormat(item->data(ColNummer, RolePreis).toDouble() * menge, Amount));
}

} // namespace

// Builds the controls, connects them and ends by listing the first supplier entry. The owner is
// kept by reference because its printer is used later, so it has to outlive the dialog.
frmArtikelBestellVorschlag::frmArtikelBestellVorschlag(frmArtikel &owner) : QDialog(&owner), m_owner(owner)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelBestellVorschlag", QStringLiteral("Bestellvorschlag"), wizPane,
        QStringLiteral("Bestellvorschlag bearbeiten..."),
        QStringLiteral("Dieser Vorschlag wurde aus den Differenzen zwischen Soll- und Istbestand der Artikel "
                       "generiert. Sie können aber die vorgeschlagenen Mengen ändern, indem Sie ein neuen Wert "
                       "eingeben und mit Enter bestätigen..."));
    auto *body = new QGridLayout;
    body->setContentsMargins(vtr::ui::twips(240), vtr::ui::twips(120), vtr::ui::twips(240), 0);
    cboLieferant = new QComboBox(this);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    cboLieferant->setEditable(true);
    // Text typed into the box never becomes an entry of its own; eventFilter matches it against
    // the existing names instead.
    cboLieferant->setInsertPolicy(QComboBox::NoInsert);
    body->addWidget(new QLabel(QStringLiteral("Lieferant:"), this), 0, 0);
    body->addWidget(cboLieferant, 0, 1, 1, 3);
    lvwArtikel = new QTreeWidget(this);
    lvwArtikel->setObjectName(QStringLiteral("lvwArtikel"));
    lvwArtikel->setRootIsDecorated(false);
    lvwArtikel->setHeaderLabels({QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Bestell-Nr"),
                                 QStringLiteral("Aritkelname"), QStringLiteral("Soll"), QStringLiteral("Ist"),
                                 QStringLiteral("Menge"), QStringLiteral("Einheit"), QStringLiteral("EKPreis")});
    // Twips, one width for each value of Column in the same order.
    const int widths[] = {2822, 1764, 3969, 1235, 1235, 1411, 2469, 1764};
    for (int c = 0; c < 8; ++c) {
        lvwArtikel->setColumnWidth(c, vtr::ui::twips(widths[c]));
        if (c == ColSoll || c == ColIst || c == ColMenge || c == ColWert)
            lvwArtikel->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    body->addWidget(lvwArtikel, 1, 0, 1, 6);
    txtMenge = new QLineEdit(this);
    txtMenge->setObjectName(QStringLiteral("txtMenge"));
    txtEinheit = new QLineEdit(this);
    txtEinheit->setObjectName(QStringLiteral("txtEinheit"));
    cmdOK = artikelside::makeButton(this, "cmdOK", QStringLiteral("Über&nehmen"));
    cmdDelete = artikelside::makeButton(this, "cmdDelete", QStringLiteral("&Entfernen"));
    body->addWidget(new QLabel(QStringLiteral("Menge /Einheit"), this), 2, 0);
    body->addWidget(txtMenge, 2, 1);
    body->addWidget(txtEinheit, 2, 2);
    body->addWidget(cmdOK, 2, 3);
    body->addWidget(cmdDelete, 2, 4);
    lblWert = new QLabel(QStringLiteral("Gesamter Bestellwert:"), this);
    lblWert->setObjectName(QStringLiteral("lblWert"));
    body->addWidget(lblWert, 3, 0, 1, 6);
    layout->addLayout(body, 1);
    cmdPrint = artikelside::makeButton(this, "cmdPrint", QStringLiteral("&Drucken"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Schließen"));
    artikelside::addFooter(layout, {cmdPrint}, {cmdCancel});
    resize(vtr::ui::twips(17400), vtr::ui::twips(7800));

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so code
    // that selects an entry has to call cboLieferant_Click itself.
    connect(cboLieferant, &QComboBox::activated, this, [this] { cboLieferant_Click(); });
    // The current item is null once the list is emptied; the fields are filled only from a real
    // row.
    connect(lvwArtikel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            lvwArtikel_ItemClick(item);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    filterMengeKeys(txtMenge, [this] { txtEinheit->setFocus(); });
    for (QWidget *w : {static_cast<QWidget *>(lvwArtikel), static_cast<QWidget *>(txtMenge),
                       static_cast<QWidget *>(txtEinheit), static_cast<QWidget *>(cboLieferant)})
        w->installEventFilter(this);
    MakeAmountField(txtMenge, AmountKeys::Any); // keys filtered above
    SelectAllOnFocus(txtEinheit);

    // The entries must exist before the click handler runs, since it takes the supplier from the
    // current entry's data.
    LoadLieferantAuswahl();
    cboLieferant_Click();
}

bool frmArtikelBestellVorschlag::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == cboLieferant) {
        // A name typed into the box picks its entry and lists it, as a click does.
        const int typed = cboLieferant->findText(cboLieferant->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The "listed" property holds the index whose proposal is on screen. Without the
        // comparison, merely leaving the box would reload the list and discard edited quantities.
        // A name that matches no entry gives -1 and changes nothing.
        if (typed >= 0 && cboLieferant->property("listed").toInt() != typed) {
            cboLieferant->setCurrentIndex(typed);
            cboLieferant_Click();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the unit field confirms the line. The event is consumed so that the dialog does
        // not also handle the key as a press of its default button.
        if (watched == txtEinheit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmdOK_Click();
            return true;
        }
        // Typing on the list moves to the quantity field instead of starting the tree's own
        // keyboard search. The key itself is consumed, so this first character is not entered.
        if (watched == lvwArtikel && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            if (txtMenge->isEnabled())
                txtMenge->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmArtikelBestellVorschlag::LoadLieferantAuswahl()
{
    try {
        cboLieferant->clear();
        const QIcon kontakt = style()->standardIcon(QStyle::SP_FileDialogInfoView);
        // Keys are "ID" plus the supplier number. Number 0 stands for all suppliers, which
        // LoadBestellVorschlag tests when it fills the order number.
        cboLieferant->addItem(kontakt, QStringLiteral("Alle Einträge"), QStringLiteral("ID0"));
        for (const LieferantName &l : LieferantenNamen(*G().Datenbank))
            cboLieferant->addItem(kontakt, l.Name_1, QStringLiteral("ID") + QString::number(l.LieferantID));
        cboLieferant->setCurrentIndex(0);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelBestellVorschlag::cboLieferant_Click()
{
    // Recorded here for every way of listing, so that the focus check in eventFilter knows which
    // entry is already shown.
    cboLieferant->setProperty("listed", cboLieferant->currentIndex());
    // The 2 is the length of the "ID" prefix in front of the number.
    LoadBestellVorschlag(GetKeyID(cboLieferant->currentData().toString(), 2));
}

void frmArtikelBestellVorschlag::LoadBestellVorschlag(int LieferantID)
{
    try {
        // Emptied before the query, so a failed read leaves an empty list and, through setEditable
        // below, disabled controls rather than the previous supplier's lines.
        lvwArtikel->clear();
        txtMenge->clear();
        const std::vector<BestellVorschlagRow> rows = LeseBestellVorschlag(*G().Datenbank, LieferantID);
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        // Holds back the tree's signals while rows are added. It ends with the try block, so the
        // selection made by setEditable is signalled again and fills the edit fields.
        QSignalBlocker quiet(lvwArtikel);
        for (const BestellVorschlagRow &r : rows) {
            // Passing the tree as parent appends the row and hands its ownership to the tree.
            auto *item = new QTreeWidgetItem(lvwArtikel);
            item->setIcon(ColNummer, icon);
            item->setText(ColNummer, r.Nummer);
            item->setText(ColBestell, LieferantID == 0 ? QStringLiteral("nicht verfügbar") : r.BestellNummer);
            item->setText(ColName, r.Name);
            item->setText(ColSoll, vbFormat(QVariant(r.SollBestand)));
            item->setText(ColIst, vbFormat(QVariant(r.IstBestand)));
            item->setText(ColMenge, vbFormat(QVariant(r.Menge)));
            item->setText(ColEinheit, r.Einheit);
            // The price and the quantity text must both be set before setValue, which multiplies
            // them.
            item->setData(ColNummer, RolePreis, r.EKPreis.toDouble());
            for (int c : {int(ColSoll), int(ColIst), int(ColMenge), int(ColWert)})
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            setValue(item);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Runs after a failed read as well, so that controls and total always fit what the list holds.
    setEditable(lvwArtikel->topLevelItemCount() > 0);
    showTotal();
}

// Switches the editing and print controls with the presence of rows and, if there are any, makes
// the first row current.
void frmArtikelBestellVorschlag::setEditable(bool any)
{
    if (!any) {
        txtMenge->clear();
        txtEinheit->clear();
    }
    for (QWidget *w : {static_cast<QWidget *>(txtMenge), static_cast<QWidget *>(txtEinheit),
                       static_cast<QWidget *>(cmdOK), static_cast<QWidget *>(cmdDelete),
                       static_cast<QWidget *>(cmdPrint)})
        w->setEnabled(any);
    if (any) {
        QTreeWidgetItem *first = lvwArtikel->topLevelItem(0);
        // Selecting a row that is already current emits no change, so the fields are filled
        // directly in that case.
        if (lvwArtikel->currentItem() == first)
            lvwArtikel_ItemClick(first);
        else
            lvwArtikel->setCurrentItem(first);
    }
}

// Adds up the value cells as displayed, so the total agrees with the visible lines: three lines of
// 0.333 each show 0.33 and total 0.99, not 1.00.
void frmArtikelBestellVorschlag::showTotal()
{
    vtr::Currency total;
    for (int i = 0; i < lvwArtikel->topLevelItemCount(); ++i)
        total += vtr::Currency::fromDouble(
            vtr::text::parseGermanNumber(lvwArtikel->topLevelItem(i)->text(ColWert)).value_or(0));
    lblWert->setText(QStringLiteral("Gesamter Bestellwert: ") + vbFormat(total, Amount));
}

void frmArtikelBestellVorschlag::lvwArtikel_ItemClick(QTreeWidgetItem *item)
{
    txtMenge->setText(item->text(ColMenge));
    txtEinheit->setText(item->text(ColEinheit));
}

void frmArtikelBestellVorschlag::cmdOK_Click()
{
    QTreeWidgetItem *item = lvwArtikel->currentItem();
    if (!item)
        return;
    // Checked before anything is written, because setValue would silently turn unreadable text
    // into a value of 0.
    if (!vtr::text::parseGermanNumber(txtMenge->text())) {
        ShowErrorMessage(this, vtr::AppError(13, objectName(), QStringLiteral("Typen unverträglich")));
        return;
    }
    item->setText(ColMenge, txtMenge->text());
    setValue(item);
    const QString einheit = txtEinheit->text().trimmed();
    // A blank unit field leaves the row's unit as it is; otherwise the trimmed text replaces it.
    if (txtEinheit->text() != item->text(ColEinheit) && !einheit.isEmpty())
        item->setText(ColEinheit, einheit);
    showTotal();
    lvwArtikel->setFocus();
}

void frmArtikelBestellVorschlag::cmdDelete_Click()
{
    QTreeWidgetItem *item = lvwArtikel->currentItem();
    if (!item)
        return;
    if (!artikelside::confirmed(
            this, QStringLiteral("Möchten Sie diese Position wirklich aus der Bestellvorschlagsliste löschen?")))
        return;
    txtMenge->clear();
    {
        // Deleting the item takes it out of the tree and may move the current row. The change is
        // kept silent during the deletion, and setEditable then selects the first remaining row
        // and refills the fields.
        QSignalBlocker quiet(lvwArtikel);
        delete item;
    }
    showTotal();
    setEditable(lvwArtikel->topLevelItemCount() > 0);
    lvwArtikel->setFocus();
}

void frmArtikelBestellVorschlag::cmdPrint_Click()
{
    vtr::print::PrintSurface &p = m_owner.mainPrinter;
    try {
        // Leaving the printer dialog without confirming ends here, before a document is started.
        if (!p.printDialog(2))
            return;
        vtr::print::printDocument(p, [&] {
            StartListDocument(p, QStringLiteral("Bestellvorschlag"));
            p.setFontName(QStringLiteral("Arial"));
            p.setFontSize(10);
            p.setFontBold(true);
            p.setTextAlign(0);
            const auto &f = G().FirmaRecord;
            // Only the first header line has doubled ampersands turned into single ones.
            const QString kopf[] = {QString(f.Kopf1).replace(QStringLiteral("&&"), QStringLiteral("&")), f.Kopf2,
                                    f.Kopf3, f.Kopf4, f.Kopf5};
            for (const QString &k : kopf) {
                p.startTable();
                p.setTableBorder(0);
                p.addTable(QStringLiteral("<4500;"), QString(), k);
                p.endTable();
                // Bold was set before the loop, so only the first header line prints bold.
                p.setFontBold(false);
            }
            p.paragraph(QStringLiteral(" \r\n\r\n"));
            p.setFontSize(12);
            p.setFontBold(true);
            p.setFontUnderline(true);
            p.paragraph(QStringLiteral("Bestellvorschlag ") +
                        QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\n"));
            p.setFontUnderline(false);
            p.setFontSize(10);
            p.paragraph(QStringLiteral("Lieferant: ") + cboLieferant->currentText() + QStringLiteral("\r\n\r\n"));
            p.setFontBold(false);
            // The six fixed columns add up to 8300, and the article name gets what remains between
            // the margins: a usable width of 10000 leaves it 1700. The width is read anew for each
            // table.
            auto format = [&p] {
                return QStringLiteral("-2000|-1500|-%1|-800|-800|-1400|-1800;")
                    .arg(qRound64(p.pageWidth() - p.marginLeft() - p.marginRight() - 8300));
            };
            p.startTable();
            p.setTableBorder(7);
            p.setFontBold(true);
            p.addTable(format(), QString(), QStringLiteral("Artikel-Nr.|Bestell-Nr.|Aritkelname|Soll|Ist|Menge|Einheit"));
            p.endTable();
            for (int i = 0; i < lvwArtikel->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *r = lvwArtikel->topLevelItem(i);
                // Each row is a table of its own, so bold, left on by the heading, has to be
                // switched off here.
                p.startTable();
                p.setFontBold(false);
                p.setTableBorder(7);
                QStringList cells;
                // Gives seven cells, matching the seven widths of format(); the purchase value is
                // not printed.
                for (int c = ColNummer; c <= ColEinheit; ++c)
                    cells << r->text(c);
                p.addTable(format(), QString(), cells.join(QLatin1Char('|')));
                p.endTable();
            }
        });
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void ShowArtikelBestellVorschlag(frmArtikel &owner)
{
    frmArtikelBestellVorschlag dialog(owner);
    vtr::ui::runModal(dialog);
}

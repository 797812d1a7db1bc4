/*
 * Runs a stocktaking dialog: it lists the articles of one goods group or of all groups, books
 * counted quantities and prints the list with net stock values. The rows serve as the working
 * copy: prices and tax rate are kept on each row, the net values are derived from them, and totals
 * and printout are taken from the displayed texts without another query. Selecting a row leads to
 * lvwArtikel_ItemClick, which confirms that the article still exists and puts its stock into
 * txtMenge; book then stores the quantity and refreshes row and totals. m_loading mutes the
 * selection signal while the list is cleared and filled.
 */
#include "app/articles/frmArtikelInventur.h"
#include "app/kit/DialogControls.h"

#include "app/articles/ArtikelBestand.h"
#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/InventurStore.h"
#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/print/PrintSurface.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using vtr::text::vbFormat;

namespace {

// Sits at index 0 of the combo box. The code recognises it by that index, not by its text, so it
// has to stay the first entry.
const QString AlleGruppen = QStringLiteral("Alle Warengruppen");
// The order must match the header labels, the width array and the printed cells. Loops from
// ColSoll to ColEK also rely on the numeric columns being last and adjacent.
enum Column { ColNummer, ColName, ColSoll, ColIst, ColVK, ColEK };
// Raw values stored on the ColNummer cell of each row, so that net values can be recomputed after
// a booking without reading the article again.
enum Role { RoleVK = Qt::UserRole, RoleEK, RoleSteuer };

// Stock × gross price / (tax rate / 100 + 1) in the sale-price format;
// empty when a value is missing.
QString netValue(const QVariant &stock, const QVariant &price, const QVariant &steuer)
{
    if (stock.isNull() || price.isNull() || steuer.isNull())
        return QString();
    // With stock 10, gross price 11.90 and tax rate 19 this is 10 * 11.90 / 1.19 = 100. A negative
    // stock gives a negative value.
    return vbFormat(stock.toDouble() * price.toDouble() / (steuer.toDouble() / 100 + 1), G().VKPreisFormat);
}

} // namespace

// Builds the widgets, then connects them, and loads the data last: the first load selects a row,
// and that selection fills txtMenge only if the signal is already connected.
frmArtikelInventur::frmArtikelInventur(frmArtikel &owner) : QDialog(&owner), m_owner(owner)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelInventur", QStringLiteral("Inventurliste"), wizPane,
        QStringLiteral("Inventurliste bearbeiten..."),
        QStringLiteral("Wählen Sie einen Artikel aus,  geben Sie den aktuellen Ist-Bestand ein und bestätigen Sie mit "
                       "Enter. Um alle negativen Bestände zu korrigieren, klicken Sie auf Korrektur."));
    auto *body = new QGridLayout;
    body->setContentsMargins(vtr::ui::twips(240), vtr::ui::twips(120), vtr::ui::twips(240), 0);
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](const char *name, const char *caption, const char *tip) {
        QPushButton *b = artikelside::makeButton(this, name, QString::fromUtf8(caption));
        // A null tip means no tooltip; cmdCancel uses this.
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    cboWarenGruppe = new QComboBox(this);
    cboWarenGruppe->setObjectName(QStringLiteral("cboWarenGruppe"));
    body->addWidget(new QLabel(QStringLiteral("Warengruppen"), this), 0, 0);
    body->addWidget(cboWarenGruppe, 0, 1, 1, 3);
    lvwArtikel = new QTreeWidget(this);
    lvwArtikel->setObjectName(QStringLiteral("lvwArtikel"));
    lvwArtikel->setRootIsDecorated(false);
    lvwArtikel->setHeaderLabels({QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                 QStringLiteral("Soll Best"), QStringLiteral("Ist Best"), QStringLiteral("WW VK Netto"),
                                 QStringLiteral("WW EK Netto")});
    const int widths[] = {2200, 3600, 1000, 1000, 1400, 1400};
    for (int c = 0; c < 6; ++c) {
        lvwArtikel->setColumnWidth(c, vtr::ui::twips(widths[c]));
        if (c >= ColSoll)
            lvwArtikel->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    body->addWidget(lvwArtikel, 1, 0, 1, 6);
    txtArtikelNummer = line("txtArtikelNummer");
    cmdSearch = button("cmdSearch", "Suchen", "Sucht nach der aktuellen Artikelnummer");
    txtMenge = line("txtMenge");
    cmdBuchen = button("cmdBuchen", "Verbuchen", "Verbucht den eingegebenen Ist-Bestand");
    cmdAdd = button("cmdAdd", "Dazu Buchen", "Verbucht den eingegebenen Ist-Bestand");
    body->addWidget(new QLabel(QStringLiteral("Artikel-Nr. / EAN"), this), 2, 0);
    body->addWidget(txtArtikelNummer, 2, 1);
    body->addWidget(cmdSearch, 2, 2);
    body->addWidget(new QLabel(QStringLiteral("Ist Bestand"), this), 3, 0);
    body->addWidget(txtMenge, 3, 1);
    body->addWidget(cmdBuchen, 3, 2);
    body->addWidget(cmdAdd, 3, 3);
    txtWW = line("txtWW");
    txtWWEK = line("txtWWEK");
    // Both totals are computed by UpdateWarenwert, so the user can't type into them.
    txtWW->setReadOnly(true);
    txtWWEK->setReadOnly(true);
    chkVK = new QCheckBox(QStringLiteral("Warenwert VK nicht drucken"), this);
    chkVK->setObjectName(QStringLiteral("chkVK"));
    chkEK = new QCheckBox(QStringLiteral("Warenwert EK nicht drucken"), this);
    chkEK->setObjectName(QStringLiteral("chkEK"));
    body->addWidget(new QLabel(QStringLiteral("Gesamter Warenwert VK Netto"), this), 2, 4);
    body->addWidget(txtWW, 2, 5);
    body->addWidget(new QLabel(QStringLiteral("Gesamter Warenwert EK Netto"), this), 3, 4);
    body->addWidget(txtWWEK, 3, 5);
    body->addWidget(chkVK, 4, 4, 1, 2);
    body->addWidget(chkEK, 5, 4, 1, 2);
    layout->addLayout(body, 1);
    cmdKorrektur = button("cmdKorrektur", "Korrektur", "Korrigiert negative Bestände");
    cmdRefresh = button("cmdRefresh", "Aktualisieren", "Aktualisiert Ihre Artikelliste");
    cmdPrint = button("cmdPrint", "Drucken", "Druckt die ausgewählte Inventurliste");
    cmdCancel = button("cmdCancel", "&Schließen", nullptr);
    artikelside::addFooter(layout, {cmdKorrektur, cmdRefresh, cmdPrint}, {cmdCancel});
    resize(vtr::ui::twips(11400), vtr::ui::twips(7800));

    // activated fires on a user's choice only, so the setCurrentIndex in LoadWarenGruppen doesn't
    // trigger a second load through this connection.
    connect(cboWarenGruppe, &QComboBox::activated, this, [this] { cboWarenGruppe_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cboWarenGruppe_Click(); });
    // The current item is null when the selection vanishes, and m_loading is set while rows are
    // cleared or inserted. Without both checks a refill could run the existence query and touch
    // txtMenge for rows nobody selected.
    connect(lvwArtikel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_loading && item)
            lvwArtikel_ItemClick(item);
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdBuchen, &QPushButton::clicked, this, [this] { book(false); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { book(true); });
    connect(cmdKorrektur, &QPushButton::clicked, this, [this] { cmdKorrektur_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The callback sets the stock as cmdBuchen does; adding is reached through cmdAdd alone. The
    // dialog's own eventFilter passes Enter in txtMenge on untouched.
    filterMengeKeys(txtMenge, [this] { book(false); });
    for (QWidget *w : {static_cast<QWidget *>(lvwArtikel), static_cast<QWidget *>(txtArtikelNummer),
                       static_cast<QWidget *>(txtMenge)})
        w->installEventFilter(this);
    SelectAllOnFocus(txtArtikelNummer);
    MakeAmountField(txtMenge, AmountKeys::Any); // keys filtered above

    LoadWarenGruppen();
}

// Makes Enter drive the counting cycle: in the number field it searches, in the list it moves on
// to the quantity. Returning true swallows the key, so it can't travel on to QDialog, which would
// click a default button.
bool frmArtikelInventur::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtArtikelNummer) {
                cmdSearch_Click();
                return true;
            }
            if (watched == lvwArtikel) {
                // With no rows the focus stays put, since txtMenge is disabled then, but the key
                // is still consumed.
                if (lvwArtikel->topLevelItemCount() > 0)
                    txtMenge->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Refills the group box and shows the first real group at index 1, whatever was selected before.
// Callers that use it as a refresh therefore lose the user's group choice.
void frmArtikelInventur::LoadWarenGruppen()
{
    try {
        cboWarenGruppe->clear();
        cboWarenGruppe->addItem(AlleGruppen);
        cboWarenGruppe->addItems(ArtikelWarenGruppen(*G().Datenbank));
        // Only the "all" entry is present, so there is no index 1 to select. The throw lands in
        // the catch below, which shows the message and leaves the rows as they are.
        if (cboWarenGruppe->count() < 2)
            throw vtr::AppError(380, objectName(), QStringLiteral("Ungültiger Eigenschaftswert"));
        cboWarenGruppe->setCurrentIndex(1);
        LoadInventurListe(cboWarenGruppe->currentText());
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelInventur::cboWarenGruppe_Click()
{
    // An empty group name stands for all groups.
    LoadInventurListe(cboWarenGruppe->currentIndex() == 0 ? QString() : cboWarenGruppe->currentText());
}

void frmArtikelInventur::LoadInventurListe(const QString &WarenGruppe)
{
    vtr::ui::HourglassScope wait;
    try {
        // Clearing drops the current item, which would otherwise be reported as a selection
        // change.
        m_loading = true;
        lvwArtikel->clear();
        m_loading = false;
        vtr::ui::doEvents();
        const std::vector<InventurZeile> rows = InventurListe(*G().Datenbank, WarenGruppe);
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        m_loading = true;
        for (const InventurZeile &r : rows) {
            auto *item = new QTreeWidgetItem(lvwArtikel);
            item->setText(ColNummer, r.Nummer);
            item->setIcon(ColNummer, icon);
            item->setText(ColName, r.Name);
            item->setText(ColSoll, r.SollBestand.isNull() ? QString() : vbFormat(r.SollBestand));
            // These three values must be on the item before setRowStock runs below, because it
            // reads them back to work out the net values.
            item->setData(ColNummer, RoleVK, r.VKPreis);
            item->setData(ColNummer, RoleEK, r.EKPreis);
            item->setData(ColNummer, RoleSteuer, r.SteuerSatz);
            for (int c = ColSoll; c <= ColEK; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            setRowStock(item, r.IstBestand);
        }
        // Has to be reset before the first row is selected, so that the selection passes through
        // lvwArtikel_ItemClick and fills txtMenge.
        m_loading = false;
        const bool any = lvwArtikel->topLevelItemCount() > 0;
        for (QWidget *w : {static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(cmdBuchen),
                           static_cast<QWidget *>(cmdKorrektur), static_cast<QWidget *>(txtMenge)})
            w->setEnabled(any);
        if (any) {
            lvwArtikel->setCurrentItem(lvwArtikel->topLevelItem(0));
        }
        UpdateWarenwert();
    } catch (const std::exception &e) {
        // An exception during the fill would otherwise leave the flag set, and later row
        // selections would be ignored.
        m_loading = false;
        ShowErrorMessage(this, e, objectName());
    }
}

// Keeps actual stock and both net values of a row in step; loading and booking both go through it.
// A null stock blanks all three cells.
void frmArtikelInventur::setRowStock(QTreeWidgetItem *item, const QVariant &stock)
{
    item->setText(ColIst, stock.isNull() ? QString() : vbFormat(stock));
    const QVariant steuer = item->data(ColNummer, RoleSteuer);
    item->setText(ColVK, netValue(stock, item->data(ColNummer, RoleVK), steuer));
    item->setText(ColEK, netValue(stock, item->data(ColNummer, RoleEK), steuer));
}

// Adds up the cell texts instead of recalculating from stock and price, so the totals include the
// same rounding as the rows on screen and on paper.
void frmArtikelInventur::UpdateWarenwert()
{
    vtr::Currency vk, ek;
    bool ok = true;
    // Both columns share the one ok flag. Once a text fails to parse it stays false, and no sum is
    // shown for the incomplete figures.
    auto add = [&ok](vtr::Currency &sum, const QString &text) {
        const std::optional<double> v = vtr::text::parseGermanNumber(text);
        if (!v)
            ok = false;
        else
            sum += vtr::Currency::fromDouble(*v);
    };
    for (int i = 0; i < lvwArtikel->topLevelItemCount(); ++i) {
        add(vk, lvwArtikel->topLevelItem(i)->text(ColVK));
        add(ek, lvwArtikel->topLevelItem(i)->text(ColEK));
    }
    if (!ok) {
        txtWW->setText(QStringLiteral("Error"));
        return;
    }
    txtWW->setText(vbFormat(vk, G().VKPreisFormat));
    txtWWEK->setText(vbFormat(ek, G().VKPreisFormat));
}

// Called by the selection signal, and directly by cmdSearch_Click and book when the row is already
// current and no signal would come.
void frmArtikelInventur::lvwArtikel_ItemClick(QTreeWidgetItem *item)
{
    try {
        if (!ArtikelVorhanden(*G().Datenbank, item->text(ColNummer))) {
            ShowNotice(this, QStringLiteral("Das System kann den angeforderten Datensatz nicht finden. "
                                            "Wahrscheinlich wurde dieser durch einen anderen Benutzer "
                                            "gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."));
            // Queued because the reload deletes the rows, while the signal or the calling method
            // may still be using the item. It runs once control is back in the event loop.
            QMetaObject::invokeMethod(this, [this] { LoadWarenGruppen(); }, Qt::QueuedConnection);
            return;
        }
        txtMenge->setText(item->text(ColIst));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Books the quantity in txtMenge for the current row: add true increases the stock, false replaces
// it. Without a current row the throw ends in the catch below and nothing is written.
void frmArtikelInventur::book(bool add)
{
    try {
        QTreeWidgetItem *item = lvwArtikel->currentItem();
        if (!item)
            throw vtr::AppError(91, objectName(),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        const std::optional<double> menge = vtr::text::parseGermanNumber(txtMenge->text());
        if (!menge) {
            ShowNotice(this, QStringLiteral("Sie müssen eine gültige Menge eingeben."));
            // Puts the row's displayed stock back in place of the unreadable entry.
            txtMenge->setText(item->text(ColIst));
            txtMenge->setFocus();
            return;
        }
        // "Dazu Buchen" adds in one relative statement, so sales booked
        // meanwhile stay counted, and shows the stored result.
        const std::optional<QVariant> stock = BucheInventur(*G().Datenbank, item->text(ColNummer), *menge,
                                                            add ? InventurBuchung::Dazu : InventurBuchung::Setzen);
        // No result means there is no stock to show. lvwArtikel_ItemClick then checks whether the
        // article still exists and, if not, tells the user and reloads.
        if (!stock) {
            lvwArtikel_ItemClick(item);
            return;
        }
        // Uses the returned stock, not the typed one. If the row shows 5, the database already
        // holds 4 and 3 is added, the row changes to 7, not 8.
        setRowStock(item, *stock);
        vtr::ui::doEvents();
        // Copies the new stock from the row into txtMenge, which still holds the typed amount.
        lvwArtikel_ItemClick(item);
        // Back in the list, the user can move to the next article and press Enter to return to
        // txtMenge.
        lvwArtikel->setFocus();
        UpdateWarenwert();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Searches only the rows now loaded, by exact, case-sensitive comparison, and stops at the first
// match. An article of another group is not found until that group or "all" is selected.
void frmArtikelInventur::cmdSearch_Click()
{
    const QString wanted = txtArtikelNummer->text();
    QTreeWidgetItem *hit = nullptr;
    for (int i = 0; i < lvwArtikel->topLevelItemCount() && !hit; ++i)
        if (lvwArtikel->topLevelItem(i)->text(ColNummer) == wanted)
            hit = lvwArtikel->topLevelItem(i);
    if (!hit) {
        ShowNotice(this, QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden."));
        txtArtikelNummer->clear();
        txtArtikelNummer->setFocus();
        return;
    }
    // Setting the item that is already current emits no signal, so the click handler is called
    // directly to refresh txtMenge.
    if (lvwArtikel->currentItem() == hit)
        lvwArtikel_ItemClick(hit);
    else
        lvwArtikel->setCurrentItem(hit);
    // The last use of hit must stay ahead of doEvents, which may run a queued reload that deletes
    // the row.
    lvwArtikel->scrollToItem(hit);
    txtArtikelNummer->clear();
    vtr::ui::doEvents();
    lvwArtikel->setFocus();
}

// Passes no group, so the correction isn't tied to the rows shown. The list is reloaded only on
// success; after an error the old view stays.
void frmArtikelInventur::cmdKorrektur_Click()
{
    try {
        ZeroNegativeStock(*G().Datenbank);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        return;
    }
    LoadWarenGruppen();
}

// Prints the rows as displayed, through the printer surface of the owning form. Cancelling the
// print dialog ends it before a document is started.
void frmArtikelInventur::cmdPrint_Click()
{
    vtr::print::PrintSurface &p = m_owner.mainPrinter;
    try {
        if (!p.printDialog(2))
            return;
        vtr::print::printDocument(p, [&] {
            StartListDocument(p, QStringLiteral("Inventurliste"));
            p.setFontName(QStringLiteral("Arial"));
            p.setFontSize(12);
            p.setFontBold(true);
            p.setFontUnderline(true);
            p.paragraph(QStringLiteral("Inventurliste - ") + cboWarenGruppe->currentText() + QStringLiteral("  ") +
                        QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\n\r\n"));
            p.setFontUnderline(false);
            p.setFontBold(false);
            p.setFontSize(10);
            auto format = [&p] {
                // The five fixed columns take 2000 + 1000 + 1000 + 2000 + 2000 = 8000, and the
                // name column gets the rest: a printable width of 11000 leaves it 3000.
                return QStringLiteral("-2000|-%1|>1000|>1000|>2000|>2000;")
                    .arg(qRound64(p.pageWidth() - p.marginLeft() - p.marginRight() - 8000));
            };
            p.startTable();
            p.setTableBorder(1);
            p.setFontBold(true);
            p.addTable(format(), QString(),
                       QStringLiteral("Artikel-Nr.|Aritkelname|Soll|Ist|WW VK Netto|WW EK Netto"));
            p.endTable();
            for (int i = 0; i < lvwArtikel->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *r = lvwArtikel->topLevelItem(i);
                p.startTable();
                p.setFontBold(false);
                p.setTableBorder(0);
                // A ticked checkbox empties its cell but keeps the separator, so there are still
                // six cells and the columns stay aligned with the heading.
                p.addTable(format(), QString(),
                           QStringList{r->text(ColNummer), r->text(ColName), r->text(ColSoll), r->text(ColIst),
                                       chkVK->isChecked() ? QString() : r->text(ColVK),
                                       chkEK->isChecked() ? QString() : r->text(ColEK)}
                               .join(QLatin1Char('|')));
                p.endTable();
            }
            p.setFontBold(true);
            p.setTableBorder(2);
            // The four leading separators skip number, name, target and actual stock, which puts
            // the totals under the fifth and sixth columns.
            p.addTable(format(), QString(),
                       QStringLiteral("||||") + (chkVK->isChecked() ? QString() : txtWW->text()) + QLatin1Char('|') +
                           (chkEK->isChecked() ? QString() : txtWWEK->text()));
            p.endTable();
        });
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// The dialog lives on the stack until the modal run returns. It keeps a reference to owner, which
// must outlive the call.
void ShowArtikelInventur(frmArtikel &owner)
{
    frmArtikelInventur dialog(owner);
    vtr::ui::runModal(dialog);
}

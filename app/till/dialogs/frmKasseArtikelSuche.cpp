/*
 * Finds an article for the till by search text or product group and hands it over in the global
 * ArtikelRecord. Each listing runs through ListArtikel, which replaces m_liste, builds the rows on
 * top of it and selects the first. Selecting a row already copies its article into the record
 * through ChooseRow and CopyRow, with m_current as the shared index into m_liste. Taking or
 * cancelling then only sets the OK flag and closes. RunArtikelSuche prepares the record before the
 * dialog is built, because Form_Load takes the first search text from it.
 */
#include "app/till/dialogs/frmKasseArtikelSuche.h"

#include "app/articles/ArtikelAbfragen.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/ArtikelSuchItem.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "app/kit/KeyPad.h"
#include "app/till/sale/TillArticles.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Icons.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

// Stands before the article number in the row keys; ChooseRow passes its length, 3, to GetKeyText
// to get the number back.
const QString KeyPrefix = QStringLiteral("ID_");
constexpr int KeyRole = Qt::UserRole;

// Runs one step of the dialog; an unexpected error ends it with the common
// error box, the dialog stays open.
template <class Step> void guarded(QWidget *owner, Step step)
{
    // Calls may nest: a search started from Form_Load or cmdNew_Click handles its own errors, so
    // the outer step goes on afterwards and the error is shown once.
    try {
        step();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, vtr::err::InvalidProcedureCall, owner->objectName(), QString::fromUtf8(e.what()));
    }
}

// Restores the normal pointer however the listing ends.
struct HourglassScope {
    // When a listing throws, the destructor runs before the handler in guarded, so the error box
    // already appears with the normal pointer.
    HourglassScope() { vtr::ui::setPointer(vtr::ui::Pointer::Hourglass); }
    ~HourglassScope() { vtr::ui::setPointer(vtr::ui::Pointer::Normal); }
};

// Only shows the refusal; the caller has to return by itself.
void rechteFehlen(QWidget *owner)
{
    vtr::ui::msgBox(QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."),
                    vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, owner);
}

} // namespace

frmKasseArtikelSuche::frmKasseArtikelSuche(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKasseArtikelSuche"));
    setWindowTitle(QString());
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Artikel suchen..."),
        QStringLiteral("Geben Sie einen Suchbegriff, Artikelnummer oder EAN Code ein und bestätigen Sie mit Enter. "
                       "Wählen Sie den gewünschten Artikel aus und klicken Sie auf übernehmen..."));
    wizPane->setMinimumSize(twips(10920), twips(6045));

    lblSuchBegriff = new QLabel(QStringLiteral("Suchbegriff"), wizPane);
    lblSuchBegriff->setObjectName(QStringLiteral("lblSuchBegriff"));
    lblSuchBegriff->setGeometry(twipsRect(180, 1110, 1080, 285));
    txtSuchBegriff = new QLineEdit(wizPane);
    txtSuchBegriff->setObjectName(QStringLiteral("txtSuchBegriff"));
    txtSuchBegriff->setGeometry(twipsRect(1290, 1065, 4410, 345));
    auto button = [this](const char *name, const QString &caption, int left, int top, int width) {
        auto *b = new QPushButton(caption, wizPane);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false); // Enter presses no button
        b->setDefault(false);
        b->setGeometry(twipsRect(left, top, width, 405));
        return b;
    };
    cmdSuche = button("cmdSuche", QStringLiteral("&Suchen"), 5820, 1035, 1200);
    cmdNew = button("cmdNew", QStringLiteral("Neuer &Artikel"), 7140, 1035, 1800);
    cmdEdit = button("cmdEdit", QStringLiteral("Artikel b&earbeiten"), 9060, 1035, 1740);

    tvwGruppe = new QTreeWidget(wizPane);
    tvwGruppe->setObjectName(QStringLiteral("tvwGruppe"));
    tvwGruppe->setHeaderHidden(true);
    tvwGruppe->setGeometry(twipsRect(180, 1560, 2880, 3840));

    lvwArtikel = new QTreeWidget(wizPane);
    lvwArtikel->setObjectName(QStringLiteral("lvwArtikel"));
    lvwArtikel->setRootIsDecorated(false);
    lvwArtikel->setUniformRowHeights(true);
    lvwArtikel->setColumnCount(5);
    lvwArtikel->setHeaderLabels({QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                 QStringLiteral("EK Preis"), QStringLiteral("VK Preis"), QStringLiteral("Best.")});
    // The widths add up to 7200 of the list's 7560 twips, which leaves 360 for the frame and the
    // vertical scroll bar.
    const int widths[5] = {2100, 2400, 1000, 1000, 700};
    for (int c = 0; c < 5; ++c) {
        lvwArtikel->setColumnWidth(c, twips(widths[c]));
        if (c >= 2)
            lvwArtikel->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Clickable sections are needed for sectionClicked. The list's own sorting is not switched on,
    // so a new listing appears in the order it was read until a header is clicked.
    lvwArtikel->header()->setSectionsClickable(true);
    lvwArtikel->header()->setSortIndicatorShown(false);
    lvwArtikel->setGeometry(twipsRect(3180, 1560, 7560, 3840));
    // Made once: a new icon for every listing would load its pictures again
    // and free the last listing's with its rows.
    m_rowIcon = style()->standardIcon(QStyle::SP_FileIcon);

    cmdOK = button("cmdOK", QStringLiteral("Über&nehmen"), 8100, 5520, 1275);
    cmdCancel = button("cmdCancel", QStringLiteral("A&bbrechen"), 9480, 5520, 1275);

    setTabOrder(txtSuchBegriff, cmdSuche);
    setTabOrder(cmdSuche, cmdNew);
    setTabOrder(cmdNew, lvwArtikel);
    setTabOrder(lvwArtikel, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdEdit);
    setTabOrder(cmdEdit, tvwGruppe);

    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    // Only a click raises this signal. Code that moves the current node lists nothing by that,
    // which is why LoadWarenGruppen calls tvwGruppe_NodeClick itself.
    connect(tvwGruppe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvwGruppe_NodeClick(node); });
    // Keeps the open folder on the current node alone. Either pointer may be null: before on the
    // first selection, now when the tree is emptied.
    connect(tvwGruppe, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        if (before)
            before->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        if (now)
            now->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    // This is where a selection becomes the chosen article. While m_filling is set, changes of the
    // current row come from filling or sorting and must not touch ArtikelRecord; a null row comes
    // from clearing the list.
    connect(lvwArtikel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *) {
        if (!m_filling && now)
            guarded(this, [&] { ChooseRow(now); });
    });
    connect(lvwArtikel, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwArtikel->topLevelItemCount() > 0)
            Take();
    });
    connect(lvwArtikel->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvwArtikel_ColumnClick(column); });
    txtSuchBegriff->installEventFilter(this);
    lvwArtikel->installEventFilter(this);

    // The signals must be connected by now, since the first listing chooses its row through them.
    // The focus is set afterwards because ListArtikel moves it only in a visible dialog.
    Form_Load();
    CentreTillDialog(this);
    txtSuchBegriff->setFocus();
    SelectAllText(txtSuchBegriff);
}

// The child widgets are deleted by the QWidget base, after the members of this class are gone;
// without the clear, rows would outlive the m_liste they refer to.
frmKasseArtikelSuche::~frmKasseArtikelSuche()
{
    lvwArtikel->clear(); // its rows read the listing, which goes first
}

void frmKasseArtikelSuche::Form_Load()
{
    guarded(this, [this] {
        if (G().Torvik)
            lvwArtikel->headerItem()->setText(3, QStringLiteral("Gebotspr."));
        ColourTillDialog(wizPane, {txtSuchBegriff, lvwArtikel}, {cmdSuche, cmdNew, cmdEdit, cmdOK, cmdCancel});
        // Must come before LoadWarenGruppen, which looks at this text. With a text the group
        // listing is skipped and the search below fills the list; without one the first group is
        // listed and no search runs, so opening never lists twice.
        txtSuchBegriff->setText(G().ArtikelRecord.Name);
        LoadWarenGruppen();
        if (!txtSuchBegriff->text().trimmed().isEmpty())
            cmdSuche_Click();
    });
}

void frmKasseArtikelSuche::LoadWarenGruppen()
{
    tvwGruppe->clear();
    auto *root = new QTreeWidgetItem(tvwGruppe, {QStringLiteral("Alle Warengruppen")});
    // Only the root carries a key. Group nodes have none, so even a group named ROOT is still
    // listed as a group.
    root->setData(0, KeyRole, QStringLiteral("ROOT"));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    tvwGruppe->setCurrentItem(root);
    for (const QString &gruppe : ArtikelWarenGruppen(*G().Datenbank)) {
        auto *node = new QTreeWidgetItem(root, {gruppe});
        node->setIcon(0, vtr::ui::standardIcon(QStyle::SP_DirClosedIcon));
    }
    root->setExpanded(true);
    // Without a search text the dialog opens with the first group and not with the whole article
    // file. Moving the current node only changes the folder icons, hence the explicit call.
    if (root->childCount() > 0 && txtSuchBegriff->text().trimmed().isEmpty()) {
        tvwGruppe->setCurrentItem(root->child(0));
        tvwGruppe_NodeClick(root->child(0));
    }
}

void frmKasseArtikelSuche::cmdSuche_Click()
{
    guarded(this, [this] {
        // Blanks around the term are dropped, so a field holding only blanks counts as empty and
        // lists all articles.
        const QString s = txtSuchBegriff->text().trimmed();
        if (s.isEmpty()) {
            ListArtikel([] { return ReadArtikelAlle(*G().Datenbank); });
            return;
        }
        // The typed text goes into bound LIKE patterns: no character reaches
        // the statement itself.
        ListArtikel([&s] { return ReadKasseArtikelSuche(*G().Datenbank, s); });
    });
}

void frmKasseArtikelSuche::tvwGruppe_NodeClick(QTreeWidgetItem *Node)
{
    guarded(this, [&] {
        if (!Node)
            return;
        if (Node->data(0, KeyRole).toString() == QLatin1String("ROOT"))
            ListArtikel([] { return ReadArtikelAlle(*G().Datenbank); });
        else
            ListArtikel([gruppe = Node->text(0)] { return ReadArtikelGruppe(*G().Datenbank, gruppe); });
    });
}

// Replaces the whole listing with what read returns and chooses its first row. Errors pass through
// to the caller, so it has to be called inside guarded.
void frmKasseArtikelSuche::ListArtikel(const std::function<ArtikelSuchListe()> &read)
{
    HourglassScope hourglass;
    // FillEnd resets the flag on every way out, also when read throws; left set, it would keep
    // later selections from choosing an article.
    m_filling = true;
    struct FillEnd {
        bool &flag;
        ~FillEnd() { flag = false; }
    } fillEnd{m_filling};
    // The rows refer to m_liste, so they have to go before it is emptied.
    lvwArtikel->clear();
    m_texte.clear();
    // The last listing goes before the new one is read, so that a large
    // article file is not held twice.
    m_liste = ArtikelSuchListe{};
    // Lets waiting events run, so the emptied list can be painted before the read occupies the
    // thread.
    vtr::ui::doEvents();
    m_liste = read();
    m_current = 0;
    QSet<QString> keys;
    keys.reserve(qsizetype(m_liste.Zeilen.size()));
    // The rows are made first and handed to the list at once.
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(m_liste.Zeilen.size()));
    try {
        for (m_current = 0; m_current < m_liste.Zeilen.size(); ++m_current) {
            const QString &nummer = m_liste.Zeilen[m_current].Artikel.Nummer;
            // ChooseRow and cmdEdit_Click find rows by article number, so a number may occur only
            // once. With 100, 101, 100 the third row throws and the first two remain listed.
            if (keys.contains(nummer))
                throw vtr::AppError(35602, objectName(), QStringLiteral("Schlüssel ist in der Auflistung nicht eindeutig"));
            keys.insert(nummer);
            // The row gets the listing and an index into it, not a copy of the article, so Zeilen
            // must not be replaced or reordered while rows exist.
            auto *item = new ArtikelSuchItem(m_rowIcon, m_liste.Zeilen, m_current);
            items.append(item);
            FillRow(item);
        }
    } catch (...) {
        // The rows have no parent yet; handing them over also gives the list their ownership. The
        // rethrow skips the rest, so no row is chosen and the buttons keep their state.
        lvwArtikel->addTopLevelItems(items); // the rows before the error stay listed
        throw;
    }
    lvwArtikel->addTopLevelItems(items);
    const bool any = lvwArtikel->topLevelItemCount() > 0;
    cmdOK->setEnabled(any);
    cmdEdit->setEnabled(any);
    // Has to be reset before setCurrentItem below, otherwise the handler would ignore the
    // selection and ArtikelRecord would not get the first row.
    m_filling = false;
    // Without a hit ArtikelRecord is left as it was, and the cursor returns to the search field
    // for another term.
    if (!any) {
        focusIfShown(txtSuchBegriff);
        return;
    }
    lvwArtikel->setCurrentItem(lvwArtikel->topLevelItem(0)); // chooses it
    focusIfShown(lvwArtikel);
}

// The figures of a list row from the current listed row (its number and
// name the row takes from the listing itself).
void frmKasseArtikelSuche::FillRow(QTreeWidgetItem *item)
{
    // Reads the row at m_current and not one derived from item, so the caller must have set both
    // to the same article. Staff without the R_Artikel right see "/" in place of the purchase
    // price.
    const ArtikelSuchZeile &z = m_liste.Zeilen[m_current];
    static_cast<ArtikelSuchItem *>(item)->setFigures(
        G().SitzungRecord.R_Artikel ? m_texte.preis(z.Artikel.EKPreis) : QStringLiteral("/"),
        m_texte.preis(z.Artikel.VKPreis), m_texte.bestand(z.IstBestand));
}

void frmKasseArtikelSuche::ChooseRow(QTreeWidgetItem *item)
{
    const QString nummer = GetKeyText(item->data(0, KeyRole).toString(), KeyPrefix.size());
    // The listing holds the rows of its fill; another till may have deleted
    // the article since, which the stored table tells.
    const std::optional<std::size_t> at = FindeArtikelSuche(*G().Datenbank, m_liste, nummer);
    // The database is asked only when the number is in the listing. If either test fails, the
    // notice appears and ArtikelRecord is not overwritten.
    const bool found = at && ArtikelVorhanden(*G().Datenbank, nummer);
    if (at)
        m_current = *at;
    if (!found) {
        ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                        "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."));
        return;
    }
    CopyRow();
}

// The current listed row into ArtikelRecord.
void frmKasseArtikelSuche::CopyRow()
{
    // Relies on m_current having been set to the wanted row beforehand, as ChooseRow does before
    // calling it.
    TakeArtikelColumns(m_liste.Zeilen[m_current].Artikel, G().ArtikelRecord);
}

void frmKasseArtikelSuche::lvwArtikel_ColumnClick(int Column)
{
    // One direction for the whole list, reversed on every header click; the
    // shown texts are compared, so prices and stock sort as text.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_filling = true;
    // Sorting moves the rows but not m_liste, so a row's position no longer equals its index
    // there. That is why rows are looked up by article number.
    lvwArtikel->sortItems(Column, m_sortOrder);
    m_filling = false;
}

void frmKasseArtikelSuche::cmdNew_Click()
{
    // The right is checked first, so a refused call leaves ArtikelRecord unchanged.
    if (!G().SitzungRecord.R_Artikel) {
        rechteFehlen(this);
        return;
    }
    guarded(this, [this] {
        // A reference to the global record: the defaults go straight into it and the detail dialog
        // edits it in place.
        ArtikelRecordType &a = G().ArtikelRecord;
        ArtikelRecordDefaults(a, G().VollerSteuerSatz);
        a.SNNummer.clear();
        RunArtikelDetailDialog(this);
        if (a.OK == 0)
            return;
        // With nullopt there is no earlier stored row to name, unlike in cmdEdit_Click, which
        // passes the row as it was read.
        WriteArtikelRow(*G().Datenbank, a, std::nullopt);
        // Searching for the new number brings the saved article into the list, and ListArtikel
        // then chooses the first hit.
        txtSuchBegriff->setText(a.Nummer);
        cmdSuche_Click();
    });
}

void frmKasseArtikelSuche::cmdEdit_Click()
{
    if (!G().SitzungRecord.R_Artikel) {
        rechteFehlen(this);
        return;
    }
    QTreeWidgetItem *item = lvwArtikel->currentItem();
    if (!item || !cmdEdit->isEnabled())
        return;
    guarded(this, [&] {
        ArtikelRecordType &a = G().ArtikelRecord;
        // The stored row of the article the record was read from.
        const ArtikelRead before = ArtikelReadFrom(a);
        // OK is cleared so that a value left from before cannot pass for a save when the detail
        // dialog is cancelled.
        a.New = false;
        a.OK = 0;
        RunArtikelDetailDialog(this);
        if (a.OK == 0)
            return;
        // The listed row of the article edited keeps the saved columns.
        ArtikelRecordType *listed = nullptr;
        // Compares with the number from before the dialog, since the user may have changed it: if
        // 100 became 200, the listing still holds 100 here. The loop stops at the first match and
        // leaves m_current on it.
        for (std::size_t i = 0; i < m_liste.Zeilen.size() && !listed; ++i)
            if (m_liste.Zeilen[i].Artikel.Nummer == before.Nummer) {
                m_current = i;
                listed = &m_liste.Zeilen[i].Artikel;
            }
        // A false result means that the stored row is gone; the notice is shown and the displayed
        // row stays as it is.
        if (!WriteArtikelRow(*G().Datenbank, a, before, listed)) {
            ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                            "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."));
            return;
        }
        // FillRow and CopyRow index without a check, so m_current must lie below the row count;
        // with 3 rows, 0 to 2 are valid.
        if (m_current >= m_liste.Zeilen.size())
            return;
        FillRow(item); // the listing stays on the saved row
        CopyRow();
    });
}

void frmKasseArtikelSuche::Take()
{
    // Sets only the flag, because the article was copied when its row was selected.
    G().ArtikelRecord.OK = 1;
    accept();
}

void frmKasseArtikelSuche::cmdOK_Click()
{
    Take();
}

void frmKasseArtikelSuche::cmdCancel_Click()
{
    // Must be reset explicitly: a save in cmdNew_Click or cmdEdit_Click leaves OK nonzero. The
    // record may still hold the last selected article, so callers have to go by OK.
    G().ArtikelRecord.OK = 0;
    reject();
}

void frmKasseArtikelSuche::focusIfShown(QWidget *w)
{
    if (isVisible())
        w->setFocus();
}

bool frmKasseArtikelSuche::eventFilter(QObject *watched, QEvent *event)
{
    // Selects the old term on entry, so the next typed or scanned text replaces it. The event is
    // not consumed and still reaches the field.
    if (event->type() == QEvent::FocusIn && watched == txtSuchBegriff) {
        SelectAllText(txtSuchBegriff);
    } else if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // Typing while the result list has the focus goes into the search
        // field (the list would jump to the first line starting with the
        // digit), so a scan into the search never takes another article.
        if (watched == lvwArtikel && !keyEvent->text().isEmpty() && keyEvent->text().at(0).isPrint()
            && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The focus moves first, which selects the old term, and the key is passed on
            // afterwards: with "Tee" in the field, typing 4 leaves "4". The following keys then
            // arrive in the field directly.
            txtSuchBegriff->setFocus(Qt::OtherFocusReason);
            QCoreApplication::sendEvent(txtSuchBegriff, keyEvent);
            return true;
        }
        // The text of Enter is a carriage return, which is not printable, so it gets past the
        // branch above. It is consumed even when the list is empty and nothing can be taken.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtSuchBegriff)
                cmdSuche_Click();
            else if (watched == lvwArtikel && lvwArtikel->topLevelItemCount() > 0)
                Take();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmKasseArtikelSuche::keyPressEvent(QKeyEvent *event)
{
    // Escape and Enter close nothing here: only the buttons and the list do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would turn Escape into reject, past cmdCancel_Click and its reset of OK.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs the search with typed as its first term and returns true when the dialog ended with OK set;
// the article is then in ArtikelRecord.
bool RunArtikelSuche(QWidget *owner, const QString &typed)
{
    ArtikelRecordType &a = G().ArtikelRecord;
    a.New = false;
    // The record is global and may still hold an earlier article, so its fields are set anew.
    // Form_Load uses Name as the search text, so this must happen before the dialog is
    // constructed.
    a.Nummer = a.Name = typed;
    a.WarenGruppe.clear();
    a.LangText.clear();
    a.Bild = QPixmap();
    a.EKPreis = a.VKPreis = a.VKPreis2 = a.VKPreis3 = vtr::Currency();
    a.SteuerSatz = vtr::Currency::fromUnits(16);
    a.Einheit = QStringLiteral("Stück");
    a.Menge = 1;
    a.Rabatt = a.PreisAngabe = a.VolumenAngabe = false;
    a.Aktiv = a.LagerAktiv = true;
    a.SollBestand = a.IstBestand = 0;
    a.OK = 0;
    frmKasseArtikelSuche dialog(owner);
    vtr::ui::runModal(dialog);
    return a.OK != 0;
}

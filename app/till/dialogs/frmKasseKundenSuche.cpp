/*
 * Lets the cashier find a customer and puts the choice into the global SitzungRecord, where Status
 * 1 means taken and 0 cancelled. LoadKunden fills the customer list, and its current row decides
 * which vehicles are listed below. A search by name or place reloads the list, while a search by
 * number looks among the rows already listed and takes the match at once. cmdOK_Click reads the
 * customer from the database again before copying it. cmdNew_Click stores a new customer and then
 * runs the same search for it.
 */
#include "app/till/dialogs/frmKasseKundenSuche.h"

#include "app/contacts/KundenOperations.h"
#include "platform/text/AtomicFile.h"
#include "app/contacts/frmKundenDetail.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/core/Helpers.h"
#include "app/contacts/KundenStore.h"
#include "app/kit/KeyPad.h"
#include "app/till/sale/TillCustomers.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

// KeyRole holds "ID" plus the upper-case customer number, or "ID" plus the vehicle's id in the
// vehicle list. IdRole holds the customer's database id and is missing on the walk-in row.
constexpr int KeyRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;
// Built like the other keys, from number 0, so typing 0 in the number search finds the walk-in
// customer.
const QString WalkInKey = QStringLiteral("ID0");

// Runs a step and shows its exception as a message; false means it failed. A step that merely
// returns early still counts as done, so callers keep their own flags, such as `vanished` and
// `stored`, to tell those cases apart.
template <class Step> bool guarded(QWidget *owner, Step step)
{
    try {
        step();
        return true;
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, vtr::err::InvalidProcedureCall, owner->objectName(), QString::fromUtf8(e.what()));
    }
    return false;
}

// Sets the normal pointer on every way out, exceptions included. It does not remember the earlier
// shape, so an inner scope would end the hourglass of an outer one.
struct HourglassScope {
    HourglassScope() { vtr::ui::setPointer(vtr::ui::Pointer::Hourglass); }
    ~HourglassScope() { vtr::ui::setPointer(vtr::ui::Pointer::Normal); }
};

// Aligns just the header of the right-hand column; whoever adds rows must align their cells as
// well. Columns count from 0, so 3 is PLZ in the customer list.
QTreeWidget *reportList(QWidget *parent, const char *name, const QStringList &captions, int rightColumn)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    list->headerItem()->setTextAlignment(rightColumn, Qt::AlignRight | Qt::AlignVCenter);
    list->header()->setSectionsClickable(true);
    return list;
}

} // namespace

frmKasseKundenSuche::frmKasseKundenSuche(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKasseKundenSuche"));
    setWindowTitle(QStringLiteral("Kunde suchen"));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Kunde suchen..."),
        QStringLiteral("Wählen Sie den gewünschten Kunden aus und klicken Sie auf übernehmen. Das System sucht die "
                       "nötigen Daten für eine Kundenbuchung wie z.B. Rabatt, Kundennummer etc. Gesperrte Kunden "
                       "werden nicht angezeigt."));
    wizPane->setMinimumSize(twips(10920), twips(7260));

    lblBezeichnung = new QLabel(QStringLiteral("Suchbegriff:"), wizPane);
    lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    lblBezeichnung->setGeometry(twipsRect(180, 1110, 1100, 285));
    txtKundenNummer = new QLineEdit(wizPane);
    txtKundenNummer->setObjectName(QStringLiteral("txtKundenNummer"));
    txtKundenNummer->setGeometry(twipsRect(1320, 1065, 3900, 345));
    // No button is a default button, so Enter presses none by itself; eventFilter decides what
    // Enter does in the search field and the customer list.
    auto button = [this](const char *name, const QString &caption, int left, int top, int width) {
        auto *b = new QPushButton(caption, wizPane);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(twipsRect(left, top, width, 405));
        return b;
    };
    cmdSuche = button("cmdSuche", QStringLiteral("&Suchen"), 5340, 1035, 1300);
    cmdNew = button("cmdNew", QStringLiteral("Neuer &Kunde"), 6760, 1035, 1600);
    const char *options[3] = {"nach Kunden - Nr.", "nach Name", "nach Ort"};
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(options[i]), wizPane);
        o->setObjectName(QStringLiteral("optSuche"));
        // The three options share one object name and differ by this index, which is also the
        // search option: 0 number, 1 name, 2 place.
        vtr::controls::setControlIndex(o, i);
        o->setGeometry(twipsRect(8640, 1035 + i * 300, 2100, 285));
        optSuche[size_t(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { optSuche_Click(i); });
    }
    // setChecked does not emit clicked, so optSuche_Click does not run here, where the lists do
    // not exist yet.
    optSuche[0]->setChecked(true);

    lvwKunde = reportList(wizPane, "lvwKunde",
                          {QStringLiteral("Kunden-Nr"), QStringLiteral("Name 1"), QStringLiteral("Name 2"),
                           QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Strasse")},
                          3);
    const int kundeWidths[6] = {1300, 2300, 1800, 800, 1900, 2400};
    for (int c = 0; c < 6; ++c)
        lvwKunde->setColumnWidth(c, twips(kundeWidths[c]));
    lvwKunde->setGeometry(twipsRect(180, 2040, 10560, 2880));
    lblKFZ = new QLabel(QStringLiteral("KFZ Daten"), wizPane);
    lblKFZ->setObjectName(QStringLiteral("lblKFZ"));
    lblKFZ->setGeometry(twipsRect(180, 5000, 2000, 285));
    lvwKFZ = reportList(wizPane, "lvwKFZ",
                        {QStringLiteral("Kennzeichen"), QStringLiteral("TÜV"), QStringLiteral("AU"),
                         QStringLiteral("Marke"), QStringLiteral("Typ")},
                        3);
    const int kfzWidths[5] = {1800, 1300, 1300, 2000, 2400};
    for (int c = 0; c < 5; ++c)
        lvwKFZ->setColumnWidth(c, twips(kfzWidths[c]));
    lvwKFZ->setGeometry(twipsRect(180, 5300, 10560, 1260));

    cmdOK = button("cmdOK", QStringLiteral("Über&nehmen"), 8100, 6720, 1275);
    cmdCancel = button("cmdCancel", QStringLiteral("A&bbrechen"), 9480, 6720, 1275);

    setTabOrder(txtKundenNummer, cmdSuche);
    setTabOrder(cmdSuche, cmdNew);
    setTabOrder(cmdNew, optSuche[0]);
    setTabOrder(optSuche[0], lvwKunde);
    setTabOrder(lvwKunde, lvwKFZ);
    setTabOrder(lvwKFZ, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Follows the current row and not the mouse, so arrow keys and setCurrentItem refresh the
    // vehicles too. `now` is null when the list loses its last row.
    connect(lvwKunde, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *) {
        if (!m_filling && now)
            lvwKunde_ItemClick(now);
    });
    connect(lvwKunde, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwKunde->topLevelItemCount() > 0)
            cmdOK_Click();
    });
    connect(lvwKunde->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvwKunde_ColumnClick(c); });
    txtKundenNummer->installEventFilter(this);
    lvwKunde->installEventFilter(this);

    // Comes after the connections, so that the first fill already shows the vehicles of its
    // selected row.
    Form_Load();
    CentreTillDialog(this);
    // LoadKunden leaves the focus alone while the dialog is not visible, so the search field gets
    // it here.
    txtKundenNummer->setFocus();
}

void frmKasseKundenSuche::Form_Load()
{
    guarded(this, [this] {
        if (!G().ShowKundenKFZInfo) {
            lblKFZ->hide();
            lvwKFZ->hide();
            const QRect r = lvwKunde->geometry();
            // Without vehicles the customer list grows down to where their list ended: from 2040
            // to 5300 + 1260 = 6560 twips, a height of about 4520 in place of 2880.
            lvwKunde->setGeometry(r.x(), r.y(), r.width(), lvwKFZ->geometry().bottom() - r.y());
        }
        QList<QWidget *> fields{lvwKunde, lvwKFZ, txtKundenNummer};
        for (QRadioButton *o : optSuche)
            fields.append(o);
        ColourTillDialog(wizPane, fields, {cmdSuche, cmdNew, cmdOK, cmdCancel});
        LoadKunden(0, QString());
    });
}

// Mode 1 searches by name and 2 by place; any other value uses the general search. The walk-in row
// is added before the database is read, so it is there to be taken even when nothing matches or
// the read fails.
void frmKasseKundenSuche::LoadKunden(int Mode, const QString &SearchText)
{
    guarded(this, [&] {
        HourglassScope hourglass; // the normal pointer is back before any error box
        m_filling = true;
        // Clears the flag while an exception unwinds, before guarded shows its message, so the
        // selection handler is not left switched off.
        struct FillEnd {
            bool &flag;
            ~FillEnd() { flag = false; }
        } fillEnd{m_filling};
        lvwKunde->clear();
        auto *walkIn = new QTreeWidgetItem(lvwKunde, {QStringLiteral("0"), QStringLiteral("Standardkunde"),
                                                      QStringLiteral("-"), QStringLiteral("-"), QString(), QString()});
        walkIn->setData(0, KeyRole, WalkInKey);
        walkIn->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        QSet<QString> keys{WalkInKey};

        vtr::db::Database &db = *G().Datenbank;
        m_liste = ReadKundenSuche(db,
                                  Mode == 1   ? KundenSuchFeld::Name
                                  : Mode == 2 ? KundenSuchFeld::Ort
                                              : KundenSuchFeld::Alle,
                                  SearchText);
        for (const KundenSuchZeile &z : m_liste.Zeilen) {
            const QString &nummer = z.KundenNummer;
            const QString key = QStringLiteral("ID") + nummer.toUpper();
            // Number lookups need unique keys. Case is ignored, so "a1" and "A1" collide, and a
            // stored customer numbered 0 collides with the walk-in row. The fill then stops,
            // keeping the rows added before.
            if (keys.contains(key))
                throw vtr::AppError(35602, objectName(),
                                    QStringLiteral("Schlüssel ist in der Auflistung nicht eindeutig"));
            keys.insert(key);
            auto *item = new QTreeWidgetItem(lvwKunde, {nummer, z.Name_1, z.Name_2, z.PLZ, z.Ort, z.Strasse});
            item->setData(0, KeyRole, key);
            item->setData(0, IdRole, z.KundenID);
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
    });
    m_filling = false;
    const bool any = lvwKunde->topLevelItemCount() > 0;
    cmdOK->setEnabled(any);
    if (any) {
        // Must follow the reset of m_filling, otherwise the selection handler would ignore this
        // row.
        lvwKunde->setCurrentItem(lvwKunde->topLevelItem(0)); // fills the vehicles
        focusIfShown(lvwKunde);
    }
}

void frmKasseKundenSuche::lvwKunde_ItemClick(QTreeWidgetItem *Item)
{
    lvwKFZ->clear();
    // Paints the emptied list at once, so the previous customer's vehicles are not on screen while
    // the next ones are read.
    lvwKFZ->repaint();
    const QVariant id = Item->data(0, IdRole);
    // The walk-in row has no id and therefore no vehicles.
    if (!id.isValid())
        return;
    try {
        for (const KundenKFZInfoRecordType &f : ReadKundenFahrzeuge(*G().Datenbank, id.toInt())) {
            auto *v = new QTreeWidgetItem(lvwKFZ, {f.Kennzeichen, f.TUEV, f.AU, f.Marke, f.Typ});
            v->setData(0, KeyRole, QStringLiteral("ID") + QString::number(f.ID));
            v->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
    } catch (const std::exception &) {
        // The vehicles read so far stay; the customer can still be taken.
    }
    // Preselects the first vehicle; cmdOK_Click takes its plate unless the cashier picks another.
    if (lvwKFZ->topLevelItemCount() > 0)
        lvwKFZ->setCurrentItem(lvwKFZ->topLevelItem(0));
}

int frmKasseKundenSuche::chosenOption() const
{
    for (int i = 0; i < 3; ++i)
        if (optSuche[size_t(i)]->isChecked())
            return i;
    return 0;
}

// By name or place this only reloads the list and leaves the choice to the cashier. By number it
// compares whole keys, without regard to case or outer blanks: " k12 " becomes "IDK12". A match is
// taken straight away, which can close the dialog.
void frmKasseKundenSuche::cmdSuche_Click()
{
    const int option = chosenOption();
    if (option != 0) {
        LoadKunden(option, txtKundenNummer->text());
        return;
    }
    const QString key = QStringLiteral("ID") + txtKundenNummer->text().trimmed().toUpper();
    for (int i = 0; i < lvwKunde->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvwKunde->topLevelItem(i);
        if (item->data(0, KeyRole).toString() == key) {
            lvwKunde->setCurrentItem(item);
            lvwKunde->scrollToItem(item);
            cmdOK_Click();
            return;
        }
    }
    ShowNotice(this, QStringLiteral("Dieser Kunde konnte nicht gefunden werden."));
    focusIfShown(txtKundenNummer);
}

// Repeats the listing for the current option. For the number option the typed text is not passed
// on, because cmdSuche_Click needs the full list to look it up in.
void frmKasseKundenSuche::refill()
{
    const int option = chosenOption();
    LoadKunden(option, option == 0 ? QString() : txtKundenNummer->text());
}

void frmKasseKundenSuche::cmdOK_Click()
{
    QTreeWidgetItem *item = lvwKunde->currentItem();
    if (!item)
        return;
    SitzungRecordType &s = G().SitzungRecord;
    const QString key = item->data(0, KeyRole).toString();
    // The walk-in customer has no database row, so it is taken without the lookup below.
    if (key == WalkInKey) {
        SetzeStandardkunde(s);
        s.Status = 1;
        accept();
        return;
    }
    bool vanished = false;
    const bool done = guarded(this, [&] {
        const QString nummer = GetKeyText(key, 2);
        // The row of the last fill, then its current values: a customer that
        // another user deleted or renumbered since the fill is not taken.
        std::optional<KundenRecordType> row;
        if (const std::optional<qint32> id = FindeKundeInSuche(*G().Datenbank, m_liste, nummer)) {
            row = LadeKunde(*G().Datenbank, *id);
            // The number taken from the key is upper case, so both sides are raised before
            // comparing.
            if (row && row->KundenNummer.toUpper() != nummer.toUpper())
                row.reset();
        }
        if (!row) {
            vtr::ui::msgBox(QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                           "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\n"
                                           "Das System aktualisiert jetzt Ihre Ansicht."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Systemmedlung..."), 1,
                            this);
            vanished = true;
            return;
        }
        TakeKasseKunde(*row, s);
        // Comes after TakeKasseKunde, so the plate of the selected vehicle is what the session
        // ends up with.
        if (lvwKFZ->topLevelItemCount() > 0 && lvwKFZ->currentItem())
            s.Kennzeichen = lvwKFZ->currentItem()->text(0);
    });
    // The refill deletes the row items and replaces m_liste, so it waits until the step that uses
    // them is over. The dialog stays open for another choice.
    if (vanished) {
        refill();
        s.Status = 0;
        return;
    }
    if (!done)
        return;
    s.Status = 1;
    accept();
}

void frmKasseKundenSuche::cmdNew_Click()
{
    if (!G().SitzungRecord.R_Kunden) {
        vtr::ui::msgBox(QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, QStringLiteral("Systemmeldung"), 1, this);
        return;
    }
    // Tells a cancelled detail dialog from a stored customer, since guarded returns true for both.
    bool stored = false;
    const bool ok = guarded(this, [&] {
        // The number is given out before the dialog and the row written
        // after it: no till waits while the customer's address is typed.
        const qint32 id = ReserviereKundenID(*G().Datenbank);
        KundenRecordType &k = G().KundenRecord;
        // The global record may still hold the previous customer, so it is emptied before the
        // presets are set. The detail dialog works on this same record; an id of 57 is offered as
        // customer number "57".
        k = KundenRecordType();
        k.New = true;
        k.OK = 0;
        k.KundenID = id;
        k.KundenNummer = QString::number(id);
        k.Land = QStringLiteral("Deutschland");
        RunKundenDetailDialog(this);
        if (k.OK == 0)
            return; // nothing stored
        SpeichereKunde(*G().Datenbank, k);
        stored = true;
        // A new picture replaces the old one whole; a failed write keeps it.
        const QString picture = kunden::PictureFile(k.KundenID);
        // Without a picture, a file already lying under this id is removed; having none to remove
        // counts as success.
        const bool written = k.Bild.isNull()
            ? !QFile::exists(picture) || QFile::remove(picture)
            : vtr::text::replaceFile(picture, [&k](QIODevice &out) { return k.Bild.save(&out, "BMP"); });
        if (!written)
            throw vtr::AppError(75, objectName(), QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
    });
    if (!ok || !stored)
        return;
    const KundenRecordType &k = G().KundenRecord;
    const int option = chosenOption();
    // Puts in the text that finds the new customer under the chosen option: its number, name or
    // place.
    txtKundenNummer->setText(option == 0 ? k.KundenNummer : option == 1 ? k.Name_1 : k.Ort);
    // The number search sees listed rows only, so the new customer must be in the list before
    // cmdSuche_Click runs. With that option the customer is then taken at once; with the others
    // the cashier still chooses.
    refill();
    cmdSuche_Click();
}

void frmKasseKundenSuche::cmdCancel_Click()
{
    G().SitzungRecord.Status = 0;
    reject();
}

// Going back to the number option restores the full list, which a search by name or place may have
// narrowed. The other two wait for the search itself.
void frmKasseKundenSuche::optSuche_Click(int Index)
{
    if (Index == 0) {
        LoadKunden(0, QString());
        repaint();
    }
    focusIfShown(txtKundenNummer);
}

// One sort direction serves all columns, so a click on a different header reverses it too. Cells
// compare as text, which puts "10" before "9", and the walk-in row is sorted along with the rest.
// m_filling keeps the vehicles from being read again meanwhile.
void frmKasseKundenSuche::lvwKunde_ColumnClick(int Column)
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_filling = true;
    lvwKunde->sortItems(Column, m_sortOrder);
    m_filling = false;
}

void frmKasseKundenSuche::focusIfShown(QWidget *w)
{
    if (isVisible())
        w->setFocus();
}

bool frmKasseKundenSuche::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtKundenNummer) {
        SelectAllText(txtKundenNummer);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtKundenNummer) {
                cmdSuche_Click();
                // The search may have taken a customer and closed the dialog.
                if (isVisible())
                    SelectAllText(txtKundenNummer);
            } else if (watched == lvwKunde && lvwKunde->topLevelItemCount() > 0) {
                cmdOK_Click();
            }
            // Enter is consumed for both watched widgets, so neither handles it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmKasseKundenSuche::keyPressEvent(QKeyEvent *event)
{
    // No key closes the dialog: only its buttons and the list do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would turn Escape into reject(), bypassing cmdCancel_Click and its reset of
        // Status.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns nothing: after the modal run the caller finds the outcome in SitzungRecord.
void RunKundenSuche(QWidget *owner)
{
    frmKasseKundenSuche dialog(owner);
    vtr::ui::runModal(dialog);
}

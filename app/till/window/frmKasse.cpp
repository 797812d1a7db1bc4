#include "app/till/window/frmKasse.h"
#include "app/core/PrintedSums.h"

#include "app/articles/ArtikelStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/core/Helpers.h"
#include "app/till/window/ArticleEntry.h"
#include "app/till/sale/BookingPrice.h"
#include "app/till/window/KasseSettlement.h"
#include "app/till/window/InputLine.h"
#include "app/till/window/KasseEntryTill.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/OrderListLine.h"
#include "app/till/window/QuickKeys.h"
#include "app/till/sale/StockLine.h"
#include "app/till/window/StornoPosition.h"
#include "app/till/sale/TillArticles.h"
#include "app/till/sale/TillNameLock.h"
#include "app/till/dialogs/frmKasseArtikelInfo.h"
#include "components/bars/VTRNStatusBar.h"
#include "components/bars/VTRNTitleBar.h"
#include "components/utils/CSystem.h"
#include "components/wizard/ControlDesign.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace {

frmKasse *g_instance = nullptr;


vtr::db::Database &db()
{
    if (!G().Datenbank || !G().Datenbank->isOpen())
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

CSystem systemObject()
{
    return G().SystemObjekt ? *G().SystemObjekt : CSystem();
}

vtr::serial::DeviceMap deviceMapFromSettings()
{
    vtr::serial::DeviceMap map;
    const CSystem sys = systemObject();
    const QString konfig = G().AppPfad + QStringLiteral("konfig.ini");
    for (const QString &key : vtr::serial::DeviceMap::settingKeys())
        map.setPath(key, sys.ReadProfileString(vtr::serial::DeviceMap::settingsSection(), key, konfig));
    return map;
}

void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

} // namespace

frmKasse::frmKasse(QWidget *parent) : QWidget(parent, Qt::Window), mainToolBar(new vtr::ui::ToolBar(this))
{
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainCom.setDeviceMap(deviceMapFromSettings());
    mainCom.setSettings(QStringLiteral("9600,n,8,1"));
    const GlobalData &g = G();
    m_display = std::make_unique<CustomerDisplay>(
        mainCom, CustomerDisplaySettings{g.KundenLCDPort, g.ClearCode, g.EnabledIMDisplayModus, g.RoundDecimal});
    m_settlement = std::make_unique<KasseSettlement>(*this);
    buildControls();
    SetupQuickKeys(*this);
    m_entryTill = std::make_unique<KasseEntryTill>(*this);
    m_inputLine = new InputLine(txtInput, txtMal, lvwBestellung, *m_entryTill, this);
    defineMenus();
    g_instance = this;
}

frmKasse::~frmKasse()
{
    if (g_instance == this)
        g_instance = nullptr;
}

frmKasse *frmKasse::Instance()
{
    return g_instance;
}

QString frmKasse::AppTitle()
{
    return KasseAppTitle();
}

frmKasse *frmKasse::OpenKasse(QWidget *parent)
{
    auto *w = new frmKasse(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->Form_Load())
        return nullptr;
    w->show();
    return w;
}

bool frmKasse::Form_Load()
{
    try {
        GlobalData &g = G();
        if (g.OnlyKassenModus)
            setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        else
            setWindowTitle(AppTitle());

        applySwitches();
        g.DruckModus = g.DefaultDruckModus;
        lvwBestellung->clear();
        InitKasseForm();
        ResetKunde();
        g.SitzungRecord.Maschine = systemObject().ComputerName();
        // One open order per till: a second running till under the same
        // name on this database would share it.
        if (!m_nameLock.acquire(db(), g.SitzungRecord.Maschine)) {
            if (!m_nameLock.error().isEmpty())
                throw vtr::AppError(3050, objectName(),
                                    QStringLiteral("Die Sperrdatei der Kasse kann nicht angelegt werden: ")
                                        + m_nameLock.error());
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            vtr::ui::msgBox(TillNameLock::RefusedText(g.SitzungRecord.Maschine), vtr::ui::Buttons::OK,
                            vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
            m_loaded = false;
            if (g_instance == this)
                g_instance = nullptr;
            close();
            return false;
        }

        // A till whose open order cannot be read does not open.
        ReadOpenOrderIds(db(), g.SitzungRecord.Maschine);

        for (const QuickKeyGroup &group : ReadQuickKeyGroups(db())) {
            if (group.Number < 0 || group.Number > 4)
                throw vtr::AppError(340, objectName(),
                                    QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(group.Number));
            cmdGruppe[group.Number]->setText(group.Name);
        }

        cmdGruppe_Click(0);
        WriteKundenZeile();
        m_loaded = true;
        LoadBestellungen();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        // A card charged before the program ended, whose sale was never
        // written: told now, and the sale can be written from the order.
        m_settlement->settlement().OfferKeptCharge();
        return true;
    } catch (const std::exception &e) {
        // A till that could not be built is not left open half built.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        reportUnexpected(this, e);
        m_loaded = false;
        if (g_instance == this)
            g_instance = nullptr;
        close();
        return false;
    }
}

void frmKasse::FocusInput()
{
    if (txtInput->isVisible())
        txtInput->setFocus(Qt::OtherFocusReason);
}

void frmKasse::cmdExit_Click()
{
    try {
        close();
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

void frmKasse::ResetKunde()
{
    SetzeStandardkunde(G().SitzungRecord);
}

QString frmKasse::KundenZeile()
{
    const SitzungRecordType &s = G().SitzungRecord;
    return s.Anrede + QLatin1Char(' ') + s.Name_1 + QStringLiteral("  -  Rabatt: ") + QString::number(s.Rabatt)
           + QStringLiteral("/100");
}

void frmKasse::WriteKundenZeile()
{
    Title_Bestellung->setCaption(KundenZeile());
}

// ---------------------------------------------------------------------------
// Order list and total

void frmKasse::LoadBestellungen()
{
    try {
        lvwBestellung->clear();
        vtr::ui::doEvents();
        fillList();
        UpdateSumme();

        const int rows = lvwBestellung->topLevelItemCount();
        if (rows > 0) {
            selectLine(lvwBestellung->topLevelItem(rows - 1));
            vtr::ui::doEvents();
            // Events run meanwhile may have rebuilt the list again: show
            // what is selected now.
            if (QTreeWidgetItem *selected = lvwBestellung->currentItem())
                ShowPositionInfo(selected);
        } else {
            SetLCDDefault();
            sspArtBild->clear();
        }
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

void frmKasse::fillList()
{
    // The list shows exactly the stored rows: whatever changed them (this
    // window, a dialog it opened, another statement) is read again here.
    const QSignalBlocker quiet(lvwBestellung);
    lvwBestellung->clear();
    m_lastRead.reset();
    const std::vector<OpenOrderRow> rows = ReadOpenOrder(db(), G().SitzungRecord.Maschine);

    // The rows go into the list together (one insertion, not one per row);
    // those made before a failing row still show.
    QList<QTreeWidgetItem *> made;
    try {
        for (const OpenOrderRow &row : rows)
            made << listRowOf(row);
        if (!rows.empty())
            m_lastRead = rows.back();
    } catch (...) {
        lvwBestellung->addTopLevelItems(made);
        throw;
    }
    lvwBestellung->addTopLevelItems(made);
}

QTreeWidgetItem *frmKasse::listRowOf(const OpenOrderRow &row)
{
    const GlobalData &g = G();
    const vtr::Currency charged = row.VKPreis_Rabatt;
    const double count = row.Buchungs_Menge;
    return makeListRow(row.ID, row.ArtikelNummer, row.ArtikelName, vtr::text::vbFormat(QVariant(count)),
                       (row.MengeNull ? QString() : vtr::text::vbFormat(QVariant(row.Menge))) + QLatin1Char(' ')
                           + row.Einheit,
                       vtr::text::vbFormat(charged, g.VKPreisFormat),
                       BookingLineTotalText(charged, qint32(std::lround(count)), g.VKPreisFormat,
                                            g.RoundDecimal));
}

std::optional<OpenOrderRow> frmKasse::appendPosition(qint32 id)
{
    // Only when the stored order is the list's positions and then `id`;
    // anything else (a position gone or added meanwhile, a list left short
    // by a failed read) is read whole again.
    const std::vector<qint32> stored = ReadOpenOrderIds(db(), G().SitzungRecord.Maschine);
    const int rows = lvwBestellung->topLevelItemCount();
    if (int(stored.size()) != rows + 1 || stored.back() != id)
        return std::nullopt;
    for (int i = 0; i < rows; ++i) {
        if (PositionIdOf(lvwBestellung->topLevelItem(i)) != stored[size_t(i)])
            return std::nullopt;
    }
    std::optional<OpenOrderRow> row = ReadLastPosition(db(), G().SitzungRecord.Maschine);
    if (!row || row->ID != id)
        return std::nullopt;
    QTreeWidgetItem *item = listRowOf(*row);
    {
        const QSignalBlocker quiet(lvwBestellung);
        lvwBestellung->addTopLevelItem(item);
    }
    UpdateSumme();
    selectLine(item);
    m_shown = row;
    showPosition(item, *row);
    return row;
}

void frmKasse::selectLine(QTreeWidgetItem *item)
{
    const QSignalBlocker quiet(lvwBestellung);
    lvwBestellung->setCurrentItem(item);
    lvwBestellung->scrollToItem(item);
}

void frmKasse::UpdateSumme()
{
    try {
        const int rows = lvwBestellung->topLevelItemCount();
        vtr::Currency total;
        for (int i = 0; i < rows; ++i) {
            const auto value = LineTotalOf(lvwBestellung->topLevelItem(i));
            if (!value)
                throw vtr::AppError(vtr::err::TypeMismatch, objectName(), QStringLiteral("Typen unverträglich"));
            total += vtr::Currency::fromDouble(*value);
        }
        lblGesamt->setText(vtr::text::vbFormat(total, vtr::AmountTextPattern()));
        // A long total takes a smaller font rather than losing digits.
        vtr::controls::fitLabelFont(lblGesamt, vtr::controls::dialogFont(20, true));
        lblBestand->setVisible(rows > 0);
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

// ---------------------------------------------------------------------------
// Booking

bool frmKasse::InsertBestellung()
{
    return Book(G().ArtikelRecord).has_value();
}

std::optional<OpenOrderRow> frmKasse::Book(ArtikelRecordType a)
{
    try {
        txtInput->clear();
        txtMal->clear();
        const GlobalData &g = G();
        const SitzungRecordType &s = g.SitzungRecord;
        const QString marker = systemObject().ReadProfileString(QStringLiteral("GLOBAL"), a.Nummer,
                                                                g.DBPfad + QStringLiteral("artikel.ini"));

        // An article marked in artikel.ini is sold negated: the prices of
        // this booking's copy of it.
        const bool negated = marker == QLatin1String("1");
        if (negated) {
            a.VKPreis = -a.VKPreis;
            a.VKPreis2 = -a.VKPreis2;
            a.VKPreis3 = -a.VKPreis3;
        }
        ReadAheadBookedLine(db(), s.Maschine, a.Nummer, g.ShowLagerBestand, !VerbundAktiv);
        OpenOrderRow booked = BookingPosition(a, s, g, negated);
        booked.ID = AddPosition(db(), booked);

        // The new position is the last one and becomes the selected one.
        // When the order held just the list's positions before, its line
        // is added; otherwise the list is rebuilt from the stored rows, so
        // it never shows a position twice or one that was not stored.
        if (std::optional<OpenOrderRow> stored = appendPosition(booked.ID))
            return stored;
        fillList();
        UpdateSumme();
        if (const int rows = lvwBestellung->topLevelItemCount(); rows > 0) {
            QTreeWidgetItem *item = lvwBestellung->topLevelItem(rows - 1);
            selectLine(item);
            showPositionInfo(item, true);
        }
        if (m_lastRead && m_lastRead->ID == booked.ID)
            return m_lastRead;
        return booked;
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
    return std::nullopt;
}

void frmKasse::BookVerbundArtikel(const QString &ArtikelNummer, double Anzahl)
{
    VerbundAktiv = true;
    try {
        for (const LinkedArticle &link : ReadLinkedArticles(db(), ArtikelNummer)) {
            txtMal->setText(LinkedArticleQuantityText(link.Anzahl, Anzahl));
            txtInput->setText(link.ArtikelNummer);
            cmdEnter_Click();
            vtr::ui::doEvents();
        }
    } catch (const std::exception &) {
        // Linked articles are a convenience: a failure ends them quietly,
        // the positions booked so far stay.
    }
    VerbundAktiv = false;
}

qint32 frmKasse::GetBuchungsMenge() const
{
    return BuchungsMengeOf(txtMal->text());
}

void frmKasse::cmdEnter_Click()
{
    ArticleEntry(db(), G(), *m_entryTill).Enter();
}

// ---------------------------------------------------------------------------
// Position information

std::optional<OpenOrderRow> frmKasse::positionOf(QTreeWidgetItem *Item, bool listJustRead)
{
    const int id = PositionIdOf(Item);
    // The list was built from the rows just read, in their order: its last
    // line is the last row.
    if (listJustRead && id > 0 && m_lastRead && m_lastRead->ID == id)
        return m_lastRead;
    // Read again, so that the row is the stored one: another statement or
    // till may have changed or deleted it since the list was built.
    if (id > 0) {
        if (std::optional<OpenOrderRow> row = ReadPosition(db(), G().SitzungRecord.Maschine, id))
            return row;
    }
    vtr::ui::msgBox(QStringLiteral("Das System konnte die angeforderten Daten nicht finden. Wahrscheinlich "
                                   "wurden diese durch einen anderen Benutzer gelöscht, oder es liegt ein "
                                   "Datenbankproblem vor."),
                    vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
    ForgetOrder();
    LoadBestellungen();
    return std::nullopt;
}

std::optional<OpenOrderRow> frmKasse::SelectedPosition()
{
    QTreeWidgetItem *selected = lvwBestellung->currentItem();
    if (!selected)
        return std::nullopt;
    std::optional<OpenOrderRow> row = positionOf(selected);
    if (row)
        m_shown = row;
    return row;
}

void frmKasse::ForgetOrder()
{
    m_shown.reset();
    m_lastRead.reset();
}

void frmKasse::ShowPositionInfo(QTreeWidgetItem *Item)
{
    showPositionInfo(Item, false);
}

void frmKasse::showPositionInfo(QTreeWidgetItem *Item, bool listJustRead)
{
    if (!Item)
        return;
    try {
        if (std::optional<OpenOrderRow> row = positionOf(Item, listJustRead)) {
            m_shown = row;
            showPosition(Item, *row);
        }
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

void frmKasse::showPosition(QTreeWidgetItem *Item, const OpenOrderRow &position)
{
    try {
        if (!G().ShowLagerBestand) {
            lblBestand->hide();
        } else {
            lblBestand->show();
            showStockLine(position.ArtikelNummer, position.Buchungs_Menge * position.Menge, position.Einheit);
        }
        showPicture(position.ArtikelNummer);
        m_display->ShowPosition(Item->text(1), Item->text(2), Item->text(3), Item->text(4));
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

void frmKasse::showStockLine(const QString &nummer, double ownQuantity, const QString &einheit)
{
    const ArticleStockFigures figures = ReadArticleStockFigures(db(), nummer);
    const StockLine line = MakeStockLine(figures.article, ownQuantity, figures.Reserviert, einheit);
    lblBestand->setText(line.text);
    vtr::controls::setTextColor(lblBestand, static_cast<vtr::controls::OleColor>(line.color));
    QFont f = lblBestand->font();
    f.setBold(line.emphasised);
    lblBestand->setFont(f);
}

void frmKasse::showPicture(const QString &nummer)
{
    const QString path = ArtikelBildPfad(nummer);
    if (QFile::exists(path)) {
        QPixmap picture;
        if (!picture.load(path))
            throw vtr::AppError(481, objectName(), QStringLiteral("Ungültiges Bild"));
        sspArtBild->setText(QString());
        sspArtBild->setPixmap(picture.scaled(sspArtBild->contentsRect().size(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
    } else {
        sspArtBild->setText(QStringLiteral("Kein Artikelbild verfügbar"));
    }
}

void frmKasse::ShowArtikelInfo()
{
    if (!G().ArtikelInfo || lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        QTreeWidgetItem *selected = lvwBestellung->currentItem();
        if (!selected)
            return;
        // The article row as stored now, so that an article added or
        // changed at another PC after the till opened shows as it is.
        ArtikelRecordType art;
        if (!ReadArtikel(db(), selected->text(0), art))
            return;
        // The card shows these; the other parts of the record stay.
        ArtikelRecordType &a = G().ArtikelRecord;
        a.Nummer = art.Nummer;
        a.WarenGruppe = art.WarenGruppe;
        a.Name = art.Name;
        a.LangText = art.LangText;
        a.EKPreis = art.EKPreis;
        a.VKPreis = art.VKPreis;
        a.VKPreis2 = art.VKPreis2;
        a.VKPreis3 = art.VKPreis3;
        a.SteuerSatz = art.SteuerSatz;
        a.Einheit = art.Einheit;
        a.Menge = art.Menge;
        a.Rabatt = art.Rabatt;
        a.Aktiv = art.Aktiv;
        a.PreisAngabe = art.PreisAngabe;
        a.VolumenAngabe = art.VolumenAngabe;
        a.LagerAktiv = art.LagerAktiv;
        a.SollBestand = art.SollBestand;
        a.IstBestand = art.IstBestand;
        const QString path = ArtikelBildPfad(a.Nummer);
        a.Bild = QPixmap();
        if (QFile::exists(path) && !a.Bild.load(path))
            throw vtr::AppError(481, objectName(), QStringLiteral("Ungültiges Bild"));

        frmKasseArtikelInfo card(this);
        vtr::ui::runModal(card);
        moveMousePointerAway();
    } catch (const std::exception &e) {
        reportUnexpected(this, e);
    }
}

void frmKasse::moveMousePointerAway()
{
    QCursor::setPos(QCursor::pos() + QPoint(60000, 60000));
}

void frmKasse::ClearKey()
{
    m_inputLine->clearKey();
}

void frmKasse::ToggleQuickKeys()
{
    ToggleQuickKeyAccess(*this);
}

void frmKasse::setQuickKeyTitle(const QString &caption)
{
    Title_Artikel->setCaption(caption);
}

// ---------------------------------------------------------------------------
// Customer display

bool frmKasse::OpenComPort(qint16 Port)
{
    return m_display->OpenComPort(Port);
}

void frmKasse::SetLCDDefault()
{
    m_display->SetLCDDefault();
}

// ---------------------------------------------------------------------------
// Window events

bool frmKasse::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key the focused control leaves alone travels on to its parents,
        // which are watched too: the window handles each key stroke once, at
        // the control that took it first.
        QWidget *focus = QApplication::focusWidget();
        const bool first = watched == focus
                           || (watched == this && !m_keyWatched.contains(focus));
        if (!first)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        if (code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt || code == Qt::Key_Meta
            || code == Qt::Key_AltGr)
            break; // a modifier alone is no key of the till
        if (event->type() == QEvent::KeyPress) {
            if (!key->isAutoRepeat())
                m_keysDown.insert(key->key());
            if (mainToolBar->offerKey(*key))
                return true;
            break;
        }
        // A key acts once, when it is let go, and only when the till had it
        // when it went down: a key held down repeats nothing, and a key
        // pressed in a dialog the till opened does nothing here when it is
        // let go after that dialog closed.
        if (key->isAutoRepeat() || !m_keysDown.remove(key->key()))
            break;
        int shift = 0;
        if (key->modifiers() & Qt::ShiftModifier)
            shift |= 1;
        if (key->modifiers() & Qt::ControlModifier)
            shift |= 2;
        if (key->modifiers() & Qt::AltModifier)
            shift |= 4;
        Form_KeyUp(key->key(), shift);
        break;
    }
    case QEvent::Resize:
        // The resize handlers go on quietly where a window is too small.
        if (watched == sspArtikel_BG)
            sspArtikel_BG_Resize();
        else if (watched == sspBestellung_BG)
            sspBestellung_BG_Resize();
        else if (watched == sspNumPad_BG)
            sspNumPad_BG_Resize();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmKasse::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmKasse::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Resize();
}

void frmKasse::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_keysDown.clear(); // what goes down elsewhere is not the till's
        return;
    }
    // While a pad or dialog of the till is open, it keeps the keyboard: a
    // scan typed after the till window was clicked goes into the pad, never
    // past it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->activateWindow();
        if (QWidget *focus = modal->focusWidget())
            focus->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    FocusInput();
}

void frmKasse::LeaveWithoutCashier()
{
    SitzungRecordType &s = G().SitzungRecord;
    s.Status = 0;
    s.PersonalID = 0;
    s.Name.clear();
    s.Vorname.clear();
    s.Gesperrt = false;
    for (bool SitzungRecordType::*right :
         {&SitzungRecordType::R_Artikel, &SitzungRecordType::R_Kunden, &SitzungRecordType::R_Personal,
          &SitzungRecordType::R_Berichte, &SitzungRecordType::R_Setup, &SitzungRecordType::R_Rabatt,
          &SitzungRecordType::R_KassenAbschluss, &SitzungRecordType::R_RechnungEdit,
          &SitzungRecordType::R_SystemExit})
        s.*right = false;
    mainStatusBar->setPanelUser(QString());
}

void frmKasse::closeEvent(QCloseEvent *event)
{
    if (m_loaded) {
        if (!QueryCloseBestellung()) {
            event->ignore();
            return;
        }
        SetLCDDefault();
        FinishCloseKasse(mainCom);
    }
    event->accept();
}

// The till window's controls, their places in twips, the colours of the
// active scheme, the status bar and the card-type menu.
#include "app/till/window/frmKasse.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/window/InputLine.h"
#include "app/till/window/KasseButton.h"
#include "app/till/window/OrderListLine.h"
#include "components/bars/VTRNStatusBar.h"
#include "components/bars/VTRNTitleBar.h"
#include "components/utils/CSystem.h"
#include "components/wizard/ControlDesign.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/Codec.h"
#include "platform/ui/Events.h"
#include "platform/ui/ItemSizes.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ListColumns.h"
#include "platform/ui/Twips.h"

#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

using vtr::controls::moveTwips;
using vtr::controls::OleColor;
using vtr::controls::toQColor;
using vtr::ui::twips;

namespace {

// Designed sizes, in twips.
constexpr int FunctionWidth = 3360, FunctionHeight = 3645;
// BildHeight is the fixed height Form_Resize uses to line the picture's lower edge up with the
// order panel. Only the panel's place changes later.
constexpr int BildWidth = 3360, BildHeight = 3105;
constexpr int ArtikelHeight = 3975;
// NumPadHeight equals ArtikelHeight on purpose of the layout: Form_Resize gives both panels the
// same top, so their lower edges line up as long as the two values stay equal.
constexpr int NumPadWidth = 4425, NumPadHeight = 3975;
constexpr int TitleHeight = 540;
constexpr int StatusBarHeight = 405;
constexpr int GesamtWidth = 2565, GesamtHeight = 555;
// The design height leaves out the status bar; buildControls adds StatusBarHeight to it for the
// first window size.
constexpr int DesignWidth = 11970, DesignHeight = 8970;
// Row tops shared by the group keys and the article keys. The rows are 660 twips apart and a key
// is 570 high, which leaves a gap of 90; the last row ends at 3270 + 570 = 3840, inside
// ArtikelHeight. The number pad repeats the last four values, so its rows stand level with the
// quick keys.
const int KeyTops[5] = {630, 1290, 1950, 2610, 3270};

// Widths of the order list's columns that keep their size; the name column
// takes the rest.
constexpr int ColNummer = 2250, ColAnz = 600, ColMenge = 1200, ColEPreis = 1200, ColGPreis = 1350;

// Works with a fixed 15 twips per pixel (1440 twips per inch at 96 pixels per inch), so a window
// 800 pixels wide counts as 12000 twips.
int toTwips(int px) { return px * 15; }

// The parent owns the frame, as Qt deletes children with their parent. The background is filled
// because a child widget otherwise lets its parent's background show through.
QFrame *panel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    return f;
}

VTRNTitleBar *titleBar(QWidget *parent, const char *name, const QString &caption)
{
    auto *t = new VTRNTitleBar(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setCaption(caption);
    return t;
}

// Builds a KasseButton but hands it out as QPushButton; colorButton casts back to reach the
// caption colours. The button takes no focus, so a click on it leaves the text cursor in the input
// field where the cashier is typing.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                    int height)
{
    auto *b = new KasseButton(caption, parent);
    // Keys of one array get the same object name; the index set by the caller with setControlIndex
    // tells them apart.
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    moveTwips(b, left, top, width, height);
    return b;
}

// The small icon every order line carries: a receipt slip.
QIcon positionIcon()
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared to transparent before the slip is
    // drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(255, 255, 240));
    p.drawRect(3, 1, 10, 13);
    p.setPen(QColor(120, 120, 160));
    // Draws three text lines on the slip, at y = 4, 7 and 10.
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
    return QIcon(pm);
}

// Gives the "#rrggbb" form that the style sheets below expect.
QString colorName(OleColor c)
{
    return toQColor(c).name();
}

// Moves each channel by the fraction f from a towards b: 0 gives a, 1 gives b. White mixed with
// 0x808080 at 0.7 is 255 - 127 * 0.7 = 166 per channel, which is "#a6a6a6".
QString mix(OleColor a, OleColor b, double f)
{
    const QColor ca = toQColor(a), cb = toQColor(b);
    return QColor::fromRgbF(ca.redF() + (cb.redF() - ca.redF()) * f, ca.greenF() + (cb.greenF() - ca.greenF()) * f,
                            ca.blueF() + (cb.blueF() - ca.blueF()) * f)
        .name();
}

// A button in its colour and the second colour, which it takes while pressed.
void colorButton(QPushButton *b, OleColor color, OleColor second, OleColor textColor)
{
    // A KasseButton receives its caption colours through this call as well as through the style
    // sheet. The disabled colour is the same mix as %6 below; change both together, or the two
    // will differ.
    if (auto *k = qobject_cast<KasseButton *>(b))
        k->setCaptionColors(toQColor(textColor), QColor(mix(color, 0x808080, 0.7)));
    // The face runs from the button's colour at the top to a shade 22 % nearer the second colour
    // at the bottom. Pressed or checked, it turns to the second colour with white text. The
    // arguments fill %1 to %6 in order, so a new one belongs at the end.
    b->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                    "stop:0 %1, stop:1 %2); border: 1px solid %3; border-radius: 3px; color: %4; "
                                    "font-weight: bold; padding: 0px 2px; }"
                                    "QPushButton:pressed, QPushButton:checked { background: %3; color: %5; }"
                                    "QPushButton:focus { border: 2px dashed %4; }"
                                    "QPushButton:disabled { color: %6; }")
                         .arg(colorName(color), mix(color, second, 0.22), colorName(second), colorName(textColor),
                              colorName(0xFFFFFF), mix(color, 0x808080, 0.7)));
}

} // namespace

// Creates the controls from the outside in: first a panel, then its children with that panel as
// parent. Most places set here are only starting values, which Form_Resize and the resize handlers
// of the panels replace. The lambdas read m_inputLine when a key is clicked, so it may be created
// after this method, but must exist before the first click.
void frmKasse::buildControls()
{
    setObjectName(QStringLiteral("frmKasse"));
    setAutoFillBackground(true);
    resize(twips(DesignWidth), twips(DesignHeight) + twips(StatusBarHeight));
    const QFont padFont = vtr::controls::dialogFont(13.5, true);
    const QFont keyFont = vtr::controls::dialogFont(9.75, true);

    // Order.
    sspBestellung_BG = panel(this, "sspBestellung_BG");
    Title_Bestellung = titleBar(sspBestellung_BG, "Title_Bestellung", QString());
    lvwBestellung = new QTreeWidget(sspBestellung_BG);
    lvwBestellung->setObjectName(QStringLiteral("lvwBestellung"));
    // The column order is number, name, count, quantity, unit price and total price. makeListRow
    // fills the cells in the same order, and the alignment loops and sspBestellung_BG_Resize
    // address the columns by these indexes, so a moved column must be changed in all of them.
    lvwBestellung->setColumnCount(6);
    lvwBestellung->setHeaderLabels({QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                    QStringLiteral("Anz"), QStringLiteral("Menge"), QStringLiteral("E-Preis"),
                                    QStringLiteral("G-Preis")});
    lvwBestellung->setRootIsDecorated(false);
    // The view takes the height of every row from the first one, so all rows must be equally high.
    // It saves measuring each line of a long order.
    lvwBestellung->setUniformRowHeights(true);
    // Every booked line lays the list out again, which measures its first
    // line: measured once, not on every press.
    new vtr::ui::RememberedSizeDelegate(lvwBestellung);
    lvwBestellung->setAllColumnsShowFocus(true);
    lvwBestellung->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without focus the list cannot take key strokes away from the input field when a line is
    // touched.
    lvwBestellung->setFocusPolicy(Qt::NoFocus);
    // Otherwise the last column would grow to fill the list and upset the widths that
    // sspBestellung_BG_Resize works out.
    lvwBestellung->header()->setStretchLastSection(false);
    lvwBestellung->header()->setSectionsMovable(false);
    lvwBestellung->setFont(vtr::controls::dialogFont(9.75, false));
    // The same columns as in makeListRow, so that headers stand over their figures.
    for (int c : {2, 4, 5})
        lvwBestellung->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lvwBestellung->setColumnWidth(0, twips(ColNummer));
    lvwBestellung->setColumnWidth(2, twips(ColAnz));
    lvwBestellung->setColumnWidth(3, twips(ColMenge));
    lvwBestellung->setColumnWidth(4, twips(ColEPreis));
    lvwBestellung->setColumnWidth(5, twips(ColGPreis));
    // The highlighted line is the position the till acts on, however the
    // highlight moved: a click, or a press on one line and a release on
    // another (a finger sliding on a touch screen).
    connect(lvwBestellung, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *now, QTreeWidgetItem *) { ShowPositionInfo(now); });

    lblGesamt = new QLabel(QStringLiteral("0,00"), sspBestellung_BG);
    lblGesamt->setObjectName(QStringLiteral("lblGesamt"));
    lblGesamt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblGesamt->setFrameShape(QFrame::Panel);
    lblGesamt->setFrameShadow(QFrame::Sunken);
    lblGesamt->setFont(vtr::controls::dialogFont(20, true));
    lblGesamt->setMargin(4);
    lblGesamt->setAutoFillBackground(true);
    // Only the size matters here; sspBestellung_BG_Resize moves the label to the lower right
    // corner of the order panel.
    moveTwips(lblGesamt, 0, 0, GesamtWidth, GesamtHeight);
    lblBestand = new QLabel(QStringLiteral("aktueller Bestand"), sspBestellung_BG);
    lblBestand->setObjectName(QStringLiteral("lblBestand"));
    lblBestand->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblBestand->setFrameShape(QFrame::Panel);
    lblBestand->setFrameShadow(QFrame::Sunken);
    lblBestand->setFont(vtr::controls::dialogFont(11, false));
    lblBestand->setAutoFillBackground(true);
    moveTwips(lblBestand, 0, 0, 2000, GesamtHeight);

    // Functions.
    sspFunction_BG = panel(this, "sspFunction_BG");
    // This size is final: Form_Resize moves the panel but hands its own width and height back to
    // it.
    moveTwips(sspFunction_BG, 0, 0, FunctionWidth, FunctionHeight);
    Title_Function = titleBar(sspFunction_BG, "Title_Function", QStringLiteral("Funktionen..."));
    moveTwips(Title_Function, 0, 0, FunctionWidth, TitleHeight);
    // Two columns of buttons: the left one spans 120 to 1620 and the right one starts at 1710, a
    // gap of 90. The rows are 600 apart for a height of 540, and the last ends at 3030 + 540 =
    // 3570, within FunctionHeight.
    const int fl = 120, fr = 1710, fw = 1500, fh = 540;
    const int ft[5] = {630, 1230, 1830, 2430, 3030};
    // The key names in the captions are plain text and bind nothing. Form_KeyUp passes key codes
    // to KasseKeyUp, so a changed caption leaves the key itself as it was.
    cmdFunction = button(sspFunction_BG, "cmdFunction", QStringLiteral("sonstige Funktionen"), fl, ft[0], fw, fh);
    cmdExit = button(sspFunction_BG, "cmdExit", QStringLiteral("Kasse  schließen (F12)"), fr, ft[0], fw, fh);
    cmdArtikelPreis =
        button(sspFunction_BG, "cmdArtikelPreis", QStringLiteral("freier Artikelpreis (F1)"), fl, ft[1], fw, fh);
    cmdRabatt = button(sspFunction_BG, "cmdRabatt", QStringLiteral("Rabatt (F2)"), fr, ft[1], fw, fh);
    cmdKunde = button(sspFunction_BG, "cmdKunde", QStringLiteral("Kunde (F4)"), fl, ft[2], fw, fh);
    cmdStorno = button(sspFunction_BG, "cmdStorno", QStringLiteral("Storno (F5)"), fr, ft[2], fw, fh);
    cmdPfand = button(sspFunction_BG, "cmdPfand", QStringLiteral("Pfand (F8)"), fl, ft[3], fw, fh);
    cmdAuftrag = button(sspFunction_BG, "cmdAuftrag", QStringLiteral("Auftrag (F9)"), fr, ft[3], fw, fh);
    cmdTotal = button(sspFunction_BG, "cmdTotal", QStringLiteral("BAR (F10)"), fl, ft[4], fw, fh);
    cmdKarte = button(sspFunction_BG, "cmdKarte", QStringLiteral("Karte (F11)"), fr, ft[4], fw, fh);
    for (QPushButton *b : {cmdFunction, cmdExit, cmdArtikelPreis, cmdRabatt, cmdKunde, cmdStorno, cmdPfand,
                           cmdAuftrag, cmdTotal, cmdKarte})
        b->setFont(vtr::controls::dialogFont(8.25, true));
    connect(cmdFunction, &QPushButton::clicked, this, &frmKasse::cmdFunction_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmKasse::cmdExit_Click);
    connect(cmdArtikelPreis, &QPushButton::clicked, this, &frmKasse::SetFreierPreis);
    connect(cmdRabatt, &QPushButton::clicked, this, &frmKasse::SetRabatt);
    connect(cmdKunde, &QPushButton::clicked, this, &frmKasse::SelectKunde);
    connect(cmdStorno, &QPushButton::clicked, this, &frmKasse::StornoPosition);
    connect(cmdPfand, &QPushButton::clicked, this, &frmKasse::BookPfand);
    connect(cmdAuftrag, &QPushButton::clicked, this, &frmKasse::cmdAuftrag_Click);
    connect(cmdTotal, &QPushButton::clicked, this, &frmKasse::PayBar);
    connect(cmdKarte, &QPushButton::clicked, this, &frmKasse::cmdKarte_Click);

    // Picture.
    sspBild_BG = panel(this, "sspBild_BG");
    moveTwips(sspBild_BG, 0, 0, BildWidth, BildHeight);
    Title_Bild = titleBar(sspBild_BG, "Title_Bild", QStringLiteral("Artikelbild..."));
    moveTwips(Title_Bild, 0, 0, BildWidth, TitleHeight);
    sspArtBild = new QLabel(sspBild_BG);
    sspArtBild->setObjectName(QStringLiteral("sspArtBild"));
    sspArtBild->setAlignment(Qt::AlignCenter);
    sspArtBild->setWordWrap(true);
    sspArtBild->setFrameShape(QFrame::Panel);
    sspArtBild->setFrameShadow(QFrame::Sunken);
    sspArtBild->setAutoFillBackground(true);
    sspArtBild->setFont(vtr::controls::dialogFont(9.75, true));
    // Leaves a rim of 30 twips at the left, right and bottom: 30 + 3300 = 3330 of 3360 across and
    // 555 + 2520 = 3075 of 3105 down.
    moveTwips(sspArtBild, 30, 555, 3300, 2520);

    // Quick keys.
    sspArtikel_BG = panel(this, "sspArtikel_BG");
    // The width of 7000 is a placeholder until Form_Resize gives the panel all the space left of
    // the number pad; sspArtikel_BG_Resize then spreads the keys.
    moveTwips(sspArtikel_BG, 0, 0, 7000, ArtikelHeight);
    Title_Artikel = titleBar(sspArtikel_BG, "Title_Artikel", QString());
    moveTwips(Title_Artikel, 0, 0, 7000, TitleHeight);
    for (int i = 0; i < 5; ++i) {
        cmdGruppe[i] = button(sspArtikel_BG, "cmdGruppe", QString(), 150, KeyTops[i], 1200, 570);
        vtr::controls::setControlIndex(cmdGruppe[i], i);
        cmdGruppe[i]->setFont(keyFont);
        // The index is captured by value; a reference would refer to a loop variable that is gone
        // when the key is clicked.
        connect(cmdGruppe[i], &QPushButton::clicked, this, [this, i] { cmdGruppe_Click(i); });
    }
    for (int j = 0; j < 20; ++j) {
        // The keys run down the columns, not along the rows: j / 5 is the column and j % 5 the
        // row. Key 7 is in column 1, row 2, at left 1470 + 1320 = 2790 and top 1950.
        // sspArtikel_BG_Resize reaches the same key as col * 5 + row, so both must keep this
        // order.
        cmdArtikel[j] = button(sspArtikel_BG, "cmdArtikel", QString(), 1470 + (j / 5) * 1320, KeyTops[j % 5],
                               1200, 570);
        vtr::controls::setControlIndex(cmdArtikel[j], j);
        cmdArtikel[j]->setFont(keyFont);
        connect(cmdArtikel[j], &QPushButton::clicked, this, [this, j] { cmdArtikel_Click(j); });
    }

    // Number pad.
    sspNumPad_BG = panel(this, "sspNumPad_BG");
    moveTwips(sspNumPad_BG, 0, 0, NumPadWidth, NumPadHeight);
    Title_NumPad = titleBar(sspNumPad_BG, "Title_NumPad", QStringLiteral("Nummernblock..."));
    moveTwips(Title_NumPad, 0, 0, NumPadWidth, TitleHeight);
    txtMal = new QLineEdit(sspNumPad_BG);
    txtMal->setObjectName(QStringLiteral("txtMal"));
    txtMal->setFont(padFont);
    txtMal->setAlignment(Qt::AlignRight);
    moveTwips(txtMal, 150, 660, 960, 435);
    txtInput = new QLineEdit(sspNumPad_BG);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setFont(padFont);
    moveTwips(txtInput, 1200, 660, 2025, 435);
    cmdSearch = button(sspNumPad_BG, "cmdSearch", QStringLiteral("(F3)"), 3300, 660, 960, 435);
    connect(cmdSearch, &QPushButton::clicked, this, &frmKasse::ShowArtikelSuche);
    const int kl[4] = {150, 1200, 2250, 3300};
    const int kt[4] = {1290, 1950, 2610, 3270};
    // Row and column of each digit, indexed by the digit itself. 7, 8 and 9 are in the top row and
    // 0 is at the bottom left, beside the comma. Digit 5 is {1, 1}, which gives left 1200 and top
    // 1950.
    const int digitAt[10][2] = {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    for (int d = 0; d < 10; ++d) {
        cmdNumber[d] = button(sspNumPad_BG, "cmdNumber", QString::number(d), kl[digitAt[d][1]],
                              kt[digitAt[d][0]], 960, 570);
        vtr::controls::setControlIndex(cmdNumber[d], d);
        cmdNumber[d]->setFont(padFont);
        // The digit becomes a character by its distance from '0', so d = 7 appends "7" to the
        // input line just as typing would name it.
        connect(cmdNumber[d], &QPushButton::clicked, this, [this, d] { m_inputLine->appendKey(QChar(u'0' + d)); });
    }
    cmdPlus = button(sspNumPad_BG, "cmdPlus", QStringLiteral("+"), kl[3], kt[0], 960, 570);
    cmdMinus = button(sspNumPad_BG, "cmdMinus", QStringLiteral("-"), kl[3], kt[1], 960, 570);
    cmdMal = button(sspNumPad_BG, "cmdMal", QStringLiteral("*"), kl[3], kt[2], 960, 570);
    cmdDecimal = button(sspNumPad_BG, "cmdDecimal", QStringLiteral(","), kl[1], kt[3], 960, 570);
    cmdClear = button(sspNumPad_BG, "cmdClear", QStringLiteral("C"), kl[2], kt[3], 960, 570);
    cmdEnter = button(sspNumPad_BG, "cmdEnter", QStringLiteral("Enter"), kl[3], kt[3], 960, 570);
    for (QPushButton *b : {cmdPlus, cmdMinus, cmdMal, cmdDecimal, cmdClear, cmdEnter, cmdSearch})
        b->setFont(padFont);
    // Comma and star are appended like digits, while minus, plus and clear go to methods of their
    // own on the input line, since they are not simply added as text.
    connect(cmdDecimal, &QPushButton::clicked, this, [this] { m_inputLine->appendKey(u','); });
    connect(cmdMal, &QPushButton::clicked, this, [this] { m_inputLine->appendKey(u'*'); });
    connect(cmdMinus, &QPushButton::clicked, this, [this] { m_inputLine->minusKey(); });
    connect(cmdPlus, &QPushButton::clicked, this, [this] { m_inputLine->plusKey(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { m_inputLine->clearKey(); });
    connect(cmdEnter, &QPushButton::clicked, this, &frmKasse::cmdEnter_Click);

    // Where the window is too low for both, the function buttons stay in
    // front of the picture panel's upper edge.
    sspFunction_BG->raise();

    mainStatusBar = new VTRNStatusBar(this);
    mainStatusBar->setObjectName(QStringLiteral("mainStatusBar"));

    // Key strokes of every control go through the window first.
    installEventFilter(this);
    // findChildren searches all levels but finds only widgets that exist now, so this must stay
    // below the creation of the controls. A control made later needs the filter installed for
    // itself; m_keyWatched records which widgets already have it.
    for (QWidget *w : findChildren<QWidget *>()) {
        w->installEventFilter(this);
        m_keyWatched.insert(w);
    }
    for (QFrame *p : {sspBestellung_BG, sspArtikel_BG, sspNumPad_BG})
        p->installEventFilter(this);
}

// Needs the controls of buildControls and the card menu band of defineMenus. The steps run in
// order and an exception ends them: if the card list cannot be opened, the cashier sees the
// message and the status bar texts and colours of this call are not set.
void frmKasse::InitKasseForm()
{
    try {
        loadKartenTypen();

        const SitzungRecordType &s = G().SitzungRecord;
        mainStatusBar->setPanelMessage(AppTitle());
        mainStatusBar->setPanelDatabase(QStringLiteral("DB ") + vtr::db::Database::engineVersion());
        mainStatusBar->setPanelUser(s.Name + QLatin1Char(' ') + s.Vorname);

        applyColors();
    } catch (const std::exception &e) {
        ShowTillErrorMessage(this, e, objectName());
    }
}

void frmKasse::loadKartenTypen()
{
    // The file name is appended directly, so DBPfad must already end with a path separator.
    const QString path = G().DBPfad + QStringLiteral("karten.txt");
    QFile file(path);
    // Throws instead of returning an empty list; InitKasseForm catches the error and shows it with
    // the path that was tried.
    if (!file.open(QIODevice::ReadOnly))
        throw vtr::AppError(vtr::err::FileNotFoundVb, objectName(),
                            QStringLiteral("Datei nicht gefunden: ") + path);
    const QStringList lines = vtr::text::splitLines(vtr::text::decode(file.readAll()));
    mainToolBar->clearBandItems(QStringLiteral("popKarte"));
    // Number 1 belongs to "FileOtherKarte", which defineMenus puts into the same band, so the card
    // types count on from 2.
    int id = 2;
    bool first = true;
    for (const QString &line : lines) {
        // The line serves as both key and caption. mainToolBar_ToolClick recognises a card type by
        // its band and passes the caption to PayKarte, so the text in the file is the card type
        // that gets paid with.
        vtr::ui::Tool item(line, line, id++);
        // Only the first card type starts a group, which sets the list off from the entry before
        // it.
        item.beginGroup = first;
        first = false;
        mainToolBar->addBandItem(QStringLiteral("popKarte"), item);
    }
}

// Can be run again for a changed scheme, since each call sets every colour anew and adds nothing.
// It touches the controls directly, so buildControls must have run.
void frmKasse::applyColors()
{
    const FarbenRecord &f = G().Farben;
    vtr::controls::setBackground(this, f.BC);
    vtr::controls::setBackground(sspBestellung_BG, f.BC);
    for (QWidget *w : {static_cast<QWidget *>(sspNumPad_BG), static_cast<QWidget *>(sspArtikel_BG),
                       static_cast<QWidget *>(sspFunction_BG)})
        vtr::controls::setBackground(w, f.PBC);
    vtr::controls::setBackground(sspBild_BG, f.TBC);
    vtr::controls::setBackground(sspArtBild, f.PBC);
    // Every second row is shaded 12 % of the way from PBC to TBC; the selected row is TBC with
    // white text.
    lvwBestellung->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; alternate-background-color: %2; }"
                                                "QTreeWidget::item:selected { background: %3; color: white; }")
                                     .arg(colorName(f.PBC), mix(f.PBC, f.TBC, 0.12), colorName(f.TBC)));
    // The alternate colour in the style sheet has no effect until alternating rows are switched
    // on.
    lvwBestellung->setAlternatingRowColors(true);
    const QString field = QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; }")
                              .arg(colorName(f.PBC), colorName(f.TBC));
    txtInput->setStyleSheet(field);
    txtMal->setStyleSheet(field);
    for (VTRNTitleBar *t : {Title_Bestellung, Title_NumPad, Title_Artikel, Title_Function, Title_Bild}) {
        t->setBackColor(f.BC);
        t->setShapeColor(f.TBC);
        t->setForeColor(f.FC);
    }
    // The last argument, 0, makes the captions black whatever the scheme is.
    for (QPushButton *b : cmdGruppe)
        colorButton(b, f.BC, f.TBC, 0);
    for (QPushButton *b : cmdArtikel)
        colorButton(b, f.PBC, f.TBC, 0);
    for (QPushButton *b : cmdNumber)
        colorButton(b, f.PBC, f.TBC, 0);
    for (QPushButton *b : {cmdEnter, cmdClear, cmdPlus, cmdMal, cmdMinus, cmdSearch, cmdExit, cmdFunction, cmdStorno,
                           cmdRabatt, cmdKunde, cmdPfand, cmdAuftrag, cmdKarte, cmdArtikelPreis, cmdTotal,
                           cmdDecimal})
        colorButton(b, f.PBC, f.TBC, 0);
    // The total and the stock label are white in every scheme.
    vtr::controls::setBackground(lblGesamt, 0xFFFFFF);
    vtr::controls::setBackground(lblBestand, 0xFFFFFF);
}

// Places the panels from the fixed ones to the flexible ones: number pad at the lower right, quick
// keys in the width left of it, functions at the upper right, the order in what remains, and the
// picture last. Each step uses places set by the steps before, so their order matters.
void frmKasse::Form_Resize()
{
    // Outer size of the window, frame and caption included.
    const QRect outer = frameGeometry();
    const int W = toTwips(outer.width());
    const int H = toTwips(outer.height());
    // Outside OnlyKassenModus the lower panels stand 420 twips higher. With H = 11520 the number
    // pad's top is 11520 - 3975 - 960 = 6585, in OnlyKassenModus 7005.
    const int e = G().OnlyKassenModus ? 0 : 420;

    const QRect np = vtr::controls::twipsGeometry(sspNumPad_BG);
    moveTwips(sspNumPad_BG, W - np.width() - 210, H - np.height() - (TitleHeight + e), np.width(), np.height());
    // Read again, because np still holds the place from before the move.
    const QRect npNow = vtr::controls::twipsGeometry(sspNumPad_BG);
    // Starting at 180 with a width of the pad's left edge less 360, the panel ends 180 twips
    // before the pad.
    moveTwips(sspArtikel_BG, 180, npNow.top(), npNow.left() - 360, ArtikelHeight);
    const QRect fn = vtr::controls::twipsGeometry(sspFunction_BG);
    moveTwips(sspFunction_BG, W - fn.width() - 210, 90, fn.width(), fn.height());
    const QRect fnNow = vtr::controls::twipsGeometry(sspFunction_BG);
    const QRect art = vtr::controls::twipsGeometry(sspArtikel_BG);
    // The height is the quick keys' top less 180; starting at 90, the order panel ends 90 twips
    // above them.
    moveTwips(sspBestellung_BG, 210, 90, fnNow.left() - 360, art.top() - 180);
    const QRect best = vtr::controls::twipsGeometry(sspBestellung_BG);
    const QRect bild = vtr::controls::twipsGeometry(sspBild_BG);
    // Sets the picture's lower edge level with the order panel's. With H = 11520 and the 420
    // offset, the order ends at 6495 and the picture starts at 3390, while the function panel
    // reaches down to 3735. That overlap is why buildControls raises the function panel.
    moveTwips(sspBild_BG, fnNow.left(), best.height() + 90 - bild.height(), bild.width(), bild.height());
    // The picture is shown only when the window is at least 768 pixels high, measured with its
    // frame.
    sspBild_BG->setVisible(H >= 768 * 15);

    // The status bar spans the bottom edge of the window's inner area.
    mainStatusBar->setGeometry(0, height() - twips(StatusBarHeight), width(), twips(StatusBarHeight));

    // Pending events are handled here, so other handlers of the window can run before the lines
    // below do. The places are all set by now.
    vtr::ui::doEvents();
    sspBestellung_BG->setVisible(true);
    lvwBestellung->viewport()->update();
    sspFunction_BG->setVisible(true);
    sspArtikel_BG->setVisible(true);
    sspNumPad_BG->setVisible(true);
    // Last, so that the input field has the focus once the panels are visible.
    FocusInput();
}

// Spreads five equal columns, one of groups and four of articles, over the panel's present width.
void frmKasse::sspArtikel_BG_Resize()
{
    const int P = vtr::controls::twipsGeometry(sspArtikel_BG).width();
    moveTwips(Title_Artikel, 0, 0, P, TitleHeight);
    // For P = 7000 a key is 1400 - 150 = 1250 wide. The columns start at 150, 1520, 2890, 4260 and
    // 5630, and the last ends at 6880, which leaves 120 at the right.
    const int w = static_cast<int>(std::nearbyint(P / 5.0 - 150)); // halves to even
    // Below about 750 twips the width would turn negative. The keys then keep their last places,
    // while the title bar has already followed the panel.
    if (w < 0)
        return;
    for (int i = 0; i < 5; ++i)
        moveTwips(cmdGruppe[i], 150, KeyTops[i], w, 570);
    int left = 150;
    for (int col = 0; col < 4; ++col) {
        // Advances before placing, so the first article column starts to the right of the group
        // column.
        left += w + 120;
        for (int row = 0; row < 5; ++row)
            moveTwips(cmdArtikel[col * 5 + row], left, KeyTops[row], w, 570);
    }
}

// Gives the list the panel's height except the title and a strip of 660 twips at the bottom, in
// which the total and the stock label stand, each 555 high.
void frmKasse::sspBestellung_BG_Resize()
{
    const QRect g = vtr::controls::twipsGeometry(sspBestellung_BG);
    const int P = g.width(), Q = g.height();
    moveTwips(Title_Bestellung, 0, 0, P, TitleHeight);
    moveTwips(lvwBestellung, 0, TitleHeight, P, Q - TitleHeight - 660);
    const int listWidth = vtr::controls::twipsGeometry(lvwBestellung).width();
    // The fixed columns take 6600 twips and another 540 stay free. A list 9000 wide leaves 1860
    // for the name; at 7140 or less nothing is left and the columns keep their widths.
    const int name = listWidth - (ColNummer + ColAnz + ColMenge + ColEPreis + ColGPreis) - 540;
    // Where the rest is narrower than the header "Artikelname" (the window's
    // first size), the number column gives up what the name needs.
    if (name > 0)
        vtr::ui::setColumnWidths(lvwBestellung, {ColNummer, name, ColAnz, ColMenge, ColEPreis, ColGPreis});
    moveTwips(lblGesamt, P - GesamtWidth, Q - GesamtHeight, GesamtWidth, GesamtHeight);
    // The stock label takes its top and its right end from the total as just placed, 60 twips
    // before it.
    const QRect total = vtr::controls::twipsGeometry(lblGesamt);
    moveTwips(lblBestand, 0, total.top(), total.left() - 60, GesamtHeight);
}

// The pad never changes size, so its keys need no new places.
void frmKasse::sspNumPad_BG_Resize()
{
    moveTwips(Title_NumPad, 0, 0, vtr::controls::twipsGeometry(sspNumPad_BG).width(), TitleHeight);
}

// Builds a line that belongs to no list yet; the caller must insert it, and the list then owns it.
QTreeWidgetItem *frmKasse::makeListRow(int id, const QString &nummer, const QString &name, const QString &anzahl,
                                       const QString &menge, const QString &ePreis, const QString &gPreis)
{
    // Drawn once, at the first call, and shared by all lines. It is a pixmap, so that call must
    // come after the application object exists.
    static const QIcon icon = positionIcon();
    auto *item = new OrderListLine;
    const QStringList texts{nummer, name, anzahl, menge, ePreis, gPreis};
    for (int c = 0; c < texts.size(); ++c)
        item->setText(c, texts[c]);
    // The position's id travels with the line as text, for example "ID42" for 42. Code that reads
    // it back must expect the prefix.
    item->setData(0, Qt::UserRole, QStringLiteral("ID") + QString::number(id));
    item->setIcon(0, icon);
    for (int c : {2, 4, 5})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

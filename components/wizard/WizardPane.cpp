#include "components/wizard/WizardPane.h"

#include "components/wizard/WizardPictures.h"
#include "platform/base/AppError.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

using namespace vtr::controls;

namespace {

// A panel that fills itself with its background and draws its own picture
// at the top left corner.
class PicturePanel : public QWidget {
public:
    explicit PicturePanel(QWidget *parent) : QWidget(parent) {}
    void setPicture(const QPixmap &pm)
    {
        m_picture = pm;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, double points, bool bold,
                  bool wrap, int left, int top, int width, int height)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(dialogFont(points, bold));
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    moveTwips(label, left, top, width, height);
    return label;
}

} // namespace

WizardPane::WizardPane(QWidget *parent, Build build) : QWidget(parent), m_build(build)
{
    resize(twips(6945), twips(4950));
    setBackground(this, m_backColor);

    auto *header = new PicturePanel(this);
    m_picHeader = header;
    m_picHeader->setObjectName(QStringLiteral("picHeader"));
    setBackground(m_picHeader, m_headerBackColor);
    m_lblHeaderTitle = makeLabel(m_picHeader, "lblHeaderTitle", QStringLiteral("Seitentitel"), 8.25, true,
                                 false, 120, 60, 4665, 255);
    m_lblHeaderInfo = makeLabel(m_picHeader, "lblHeaderInfo", QStringLiteral("Beschreibung der Seite"), 8.25,
                                false, true, 240, 330, 5775, 525);
    m_imgHeaderLogo = new QLabel(m_picHeader);
    m_imgHeaderLogo->setObjectName(QStringLiteral("imgHeaderLogo"));
    m_imgHeaderLogo->setAlignment(Qt::AlignCenter);
    moveTwips(m_imgHeaderLogo, 6240, 210, 480, 480);
    m_picHeader->installEventFilter(this);

    m_fraLine = new QFrame(this);
    m_fraLine->setObjectName(QStringLiteral("fraLine"));
    m_fraLine->setFrameShape(QFrame::HLine);
    m_fraLine->setFrameShadow(QFrame::Sunken);
    moveTwips(m_fraLine, 2910, 900, 3015, 30);

    auto *welcome = new PicturePanel(this);
    m_picWelcome = welcome;
    m_picWelcome->setObjectName(QStringLiteral("picWelcome"));
    setBackground(m_picWelcome, 0x00800000);
    if (m_build == Build::Current) {
        welcome->setPicture(welcomeBanner());
        m_imgWelcome = new QLabel(m_picWelcome);
        m_imgWelcome->setObjectName(QStringLiteral("imgWelcome"));
        moveTwips(m_imgWelcome, 360, 750, 1575, 1305);
        for (int i = 0; i < 4; ++i) {
            auto *symbol = new QLabel(m_picWelcome);
            symbol->setObjectName(QStringLiteral("imgWelcomeSymbol"));
            setControlIndex(symbol, i);
            symbol->setPixmap(welcomeSymbol(i));
            symbol->setAlignment(Qt::AlignCenter);
            moveTwips(symbol, 60, 3390, 480, 480);
            symbol->hide();
            m_imgWelcomeSymbol << symbol;
        }
        m_picWelcome->installEventFilter(this);
    } else {
        setHeaderPicture(computerIcon());
    }

    m_lblWelcomeTitle = makeLabel(this, "lblWelcomeTitle", QStringLiteral("Willkommen"), 9.75, true, true,
                                  2520, 1140, 3435, 465);
    m_lblWelcomeDescription = makeLabel(this, "lblWelcomeDescription",
                                        QStringLiteral("Hier steht irgendwelcher Text"), 8.25, false, true,
                                        2550, 1680, 4095, 2985);

    // A newly placed control: welcome view with empty texts, black text.
    for (QLabel *label : {m_lblHeaderTitle, m_lblHeaderInfo, m_lblWelcomeTitle, m_lblWelcomeDescription})
        setLabelColor(label, 0);
    applyView();
}

void WizardPane::setLabelColor(QLabel *label, OleColor value)
{
    setTextColor(label, value);
    if (label == m_lblHeaderTitle)
        m_headerTitleColor = value;
}

void WizardPane::setBackColor(OleColor value)
{
    m_backColor = value;
    setBackground(this, value);
    emit propertyChanged(QStringLiteral("BackColor"));
}

void WizardPane::ShowWelcomeSymbol(int nType)
{
    if (m_build == Build::Older)
        throw vtr::AppError(438, QStringLiteral("WizardPane"),
                            QStringLiteral("Object doesn't support this property or method"));
    if (nType < 0 || nType >= m_imgWelcomeSymbol.size())
        throw vtr::AppError(340, QStringLiteral("WizardPane"),
                            QStringLiteral("Control array element '%1' doesn't exist").arg(nType));
    m_imgWelcomeSymbol[nType]->show();
}

void WizardPane::setForeColor(OleColor value)
{
    m_foreColor = value;
    for (QLabel *label : {m_lblHeaderTitle, m_lblHeaderInfo, m_lblWelcomeTitle, m_lblWelcomeDescription})
        setLabelColor(label, value);
    emit propertyChanged(QStringLiteral("ForeColor"));
}

void WizardPane::setHeaderTitle(const QString &text)
{
    m_title = text;
    (m_showHeader ? m_lblHeaderTitle : m_lblWelcomeTitle)->setText(text);
    emit propertyChanged(QStringLiteral("HeaderTitle"));
}

void WizardPane::setHeaderDescription(const QString &text)
{
    m_description = text;
    (m_showHeader ? m_lblHeaderInfo : m_lblWelcomeDescription)->setText(text);
    alignPanels();
    emit propertyChanged(QStringLiteral("HeaderDescription"));
}

void WizardPane::setShowHeader(bool value)
{
    m_showHeader = value;
    applyView();
    emit propertyChanged(QStringLiteral("ShowHeader"));
}

void WizardPane::applyView()
{
    m_picHeader->setVisible(m_showHeader);
    m_fraLine->setVisible(m_showHeader);
    m_picWelcome->setVisible(!m_showHeader);
    m_lblWelcomeTitle->setVisible(!m_showHeader);
    m_lblWelcomeDescription->setVisible(!m_showHeader);
    if (m_showHeader) {
        m_lblHeaderInfo->setText(m_description);
        m_lblHeaderTitle->setText(m_title);
    } else {
        m_lblWelcomeDescription->setText(m_description);
        m_lblWelcomeTitle->setText(m_title);
    }
    alignPanels();
}

void WizardPane::setWelcomePicture(const QPixmap &picture)
{
    m_welcomePicture = picture;
    if (m_build == Build::Current) {
        m_imgWelcome->setPixmap(picture);
        m_imgWelcome->resize(picture.isNull() ? QSize(0, 0) : picture.deviceIndependentSize().toSize());
        layoutWelcomePanel();
    } else {
        static_cast<PicturePanel *>(m_picWelcome)->setPicture(picture);
    }
    emit propertyChanged(QStringLiteral("WelcomePicture"));
}

void WizardPane::setHeaderPicture(const QPixmap &picture)
{
    m_headerPicture = picture;
    m_imgHeaderLogo->setPixmap(picture);
    emit propertyChanged(QStringLiteral("HeaderPicture"));
}

void WizardPane::setPaneNumber(short value)
{
    m_paneNumber = value;
    emit propertyChanged(QStringLiteral("PaneNumber"));
}

void WizardPane::setHeaderBackColor(OleColor value)
{
    m_headerBackColor = value;
    setBackground(m_picHeader, value);
    if (m_build == Build::Current)
        setBackground(m_picWelcome, value);
    emit propertyChanged(QStringLiteral("HeaderBackColor"));
}

namespace {
constexpr int kBandTwips = 900;         // designed height of the header band
constexpr int kInfoTopTwips = 330;      // top of the description in the band
constexpr int kInfoHeightTwips = 525;   // designed height of the description
constexpr const char *kShiftProperty = "vtrHeaderShift";

// Width of the description in a band `bandWidth` pixels wide: the title's
// width (the band less the picture's column) less the description's indent.
int infoWidthIn(int bandWidth)
{
    return twips(toTwips(bandWidth) - 900) - twips(120);
}
} // namespace

// The header band's height: as designed, or taller where the description
// needs more lines at the band's width, so that all of it shows.
int WizardPane::headerHeight() const
{
    const int infoWidth = infoWidthIn(width());
    const int need = infoWidth > 0 ? m_lblHeaderInfo->heightForWidth(infoWidth) : 0;
    return qMax(twips(kBandTwips), twips(kBandTwips - kInfoHeightTwips) + need);
}

// A band taller than designed moves the host's controls of the pane down by
// what it grew, and a pane of fixed or minimum height grows by as much once
// it is polished (its host has given it its designed size by then), so that
// the controls keep their room below the band.
void WizardPane::giveHeaderRoom()
{
    const int extra = m_picHeader->isVisibleTo(this) ? headerHeight() - twips(kBandTwips) : 0;
    const QList<QWidget *> own = {m_picHeader, m_fraLine, m_picWelcome, m_lblWelcomeTitle, m_lblWelcomeDescription};
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || own.contains(w))
            continue;
        const int shifted = w->property(kShiftProperty).toInt();
        if (shifted != extra) {
            w->move(w->x(), w->y() + extra - shifted);
            w->setProperty(kShiftProperty, extra);
        }
    }
    if (!testAttribute(Qt::WA_WState_Polished))
        return;
    const int grow = extra - m_headerExtra;
    m_headerExtra = extra;
    if (grow == 0)
        return;
    if (minimumHeight() == maximumHeight())
        setFixedHeight(height() + grow);
    else if (minimumHeight() > 0)
        setMinimumHeight(minimumHeight() + grow);
}

// Top-aligned header band across the full width; the welcome panel at the
// left takes the height the band leaves.
void WizardPane::alignPanels()
{
    const int band = headerHeight();
    const int top = m_picHeader->isVisibleTo(this) ? band : 0;
    m_picHeader->setGeometry(0, 0, width(), band);
    m_picWelcome->setGeometry(0, top, twips(2400), qMax(0, height() - top));
    moveTwips(m_fraLine, -30, toTwips(band), toTwips(width()) + 60, 30);
    giveHeaderRoom();
}

bool WizardPane::event(QEvent *event)
{
    // Controls the host placed after the last layout get their room too.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        alignPanels();
    return QWidget::event(event);
}

void WizardPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    alignPanels();
    layoutControl();
}

bool WizardPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_picHeader)
            layoutHeaderBand();
        else if (watched == m_picWelcome)
            layoutWelcomePanel();
    }
    return QWidget::eventFilter(watched, event);
}

void WizardPane::layoutControl()
{
    const int w = toTwips(width());
    const int h = toTwips(height());
    const QRect title = twipsGeometry(m_lblWelcomeTitle);
    moveTwips(m_lblWelcomeTitle, 2700, 300, w - 2910, title.height());
    const QRect t = twipsGeometry(m_lblWelcomeTitle);
    const int descTop = t.top() + 540;
    moveTwips(m_lblWelcomeDescription, t.left(), descTop, t.width(), h - descTop - 120);
    emit Resize();
}

void WizardPane::layoutHeaderBand()
{
    const int bandWidth = toTwips(m_picHeader->width());
    const QRect logo = twipsGeometry(m_imgHeaderLogo);
    moveTwips(m_imgHeaderLogo, bandWidth - 660, 210, logo.width(), logo.height());
    const QRect title = twipsGeometry(m_lblHeaderTitle);
    moveTwips(m_lblHeaderTitle, 120, title.top(), bandWidth - 900, title.height());
    const int infoWidth = infoWidthIn(m_picHeader->width());
    if (infoWidth < 0)
        return; // a negative width is refused, as moveTwips refuses it
    const int need = m_lblHeaderInfo->heightForWidth(infoWidth);
    m_lblHeaderInfo->setGeometry(twips(240), twips(kInfoTopTwips), infoWidth, qMax(twips(kInfoHeightTwips), need));
}

void WizardPane::layoutWelcomePanel()
{
    if (m_build == Build::Older)
        return;
    const QPoint first = m_imgWelcomeSymbol.first()->pos();
    for (int i = 1; i < m_imgWelcomeSymbol.size(); ++i)
        m_imgWelcomeSymbol[i]->move(first);
    const int panelWidth = toTwips(m_picWelcome->width());
    const QRect img = twipsGeometry(m_imgWelcome);
    moveTwips(m_imgWelcome, (panelWidth - img.width()) / 2, 750, img.width(), img.height());
}

PropertyBag WizardPane::writeProperties() const
{
    PropertyBag bag;
    const QPixmap welcome = m_build == Build::Current ? m_imgWelcome->pixmap() : m_welcomePicture;
    bag.write(QStringLiteral("BackColor"), m_backColor, SysButtonFace);
    bag.write(QStringLiteral("ForeColor"), m_headerTitleColor, SysButtonText);
    bag.write(QStringLiteral("HeaderPicture"), m_headerPicture, QPixmap());
    bag.write(QStringLiteral("HeaderTitle"), m_lblHeaderTitle->text(), QStringLiteral("Seitentitel"));
    bag.write(QStringLiteral("HeaderDescription"), m_lblHeaderInfo->text(),
              QStringLiteral("Beschreibung der Seite"));
    bag.write(QStringLiteral("ForeColor"), m_foreColor, OleColor(0));
    bag.write(QStringLiteral("HeaderTitle"), m_title, QString());
    bag.write(QStringLiteral("HeaderDescription"), m_description, QString());
    bag.write(QStringLiteral("ShowHeader"), m_showHeader, false);
    bag.write(QStringLiteral("WelcomePicture"), welcome, QPixmap());
    bag.write(QStringLiteral("HeaderPicture"), m_imgHeaderLogo->pixmap(), QPixmap());
    bag.write(QStringLiteral("PaneNumber"), m_paneNumber, short(0));
    bag.write(QStringLiteral("HeaderBackColor"), m_headerBackColor, SysWindow);
    return bag;
}

void WizardPane::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.read(QStringLiteral("BackColor"), SysButtonFace).toUInt();
    setBackground(this, m_backColor);
    const OleColor headerColor = bag.read(QStringLiteral("ForeColor"), SysButtonText).toUInt();
    setLabelColor(m_lblHeaderTitle, headerColor);
    setLabelColor(m_lblHeaderInfo, headerColor);
    m_headerBackColor = bag.read(QStringLiteral("HeaderBackColor"), SysWindow).toUInt();
    setBackground(m_picHeader, m_headerBackColor);
    if (m_build == Build::Current)
        setBackground(m_picWelcome, m_headerBackColor);
    m_foreColor = bag.read(QStringLiteral("ForeColor"), OleColor(0)).toUInt();
    m_title = bag.read(QStringLiteral("HeaderTitle"), QString()).toString();
    m_description = bag.read(QStringLiteral("HeaderDescription"), QString()).toString();
    m_showHeader = isVbTrue(bag.read(QStringLiteral("ShowHeader"), false));
    applyView();
    const QPixmap welcome = bag.read(QStringLiteral("WelcomePicture"), QPixmap()).value<QPixmap>();
    m_welcomePicture = welcome;
    if (m_build == Build::Current) {
        m_imgWelcome->setPixmap(welcome);
        m_imgWelcome->resize(welcome.isNull() ? QSize(0, 0) : welcome.deviceIndependentSize().toSize());
    } else {
        static_cast<PicturePanel *>(m_picWelcome)->setPicture(welcome);
    }
    m_headerPicture = bag.read(QStringLiteral("HeaderPicture"), QPixmap()).value<QPixmap>();
    m_imgHeaderLogo->setPixmap(m_headerPicture);
    m_paneNumber = short(bag.read(QStringLiteral("PaneNumber"), short(0)).toInt());
    layoutWelcomePanel();
}

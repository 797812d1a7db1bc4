#include "components/bars/VTRNStatusBar.h"

#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

using namespace vtr::controls;

namespace {

QLabel *makePanel(QWidget *parent, const char *name, int left, int width)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFont(dialogFont(8.25));
    panel->setAlignment(Qt::AlignCenter);
    panel->setIndent(0);
    setBackground(panel, SysButtonFace);
    setTextColor(panel, SysButtonText);
    moveTwips(panel, left, 60, width, 315);
    return panel;
}

// The strip's background: a small tile, lighter at the top.
QPixmap stripTile()
{
    QPixmap tile(30, 27);
    QPainter p(&tile);
    const QColor face = toQColor(SysButtonFace);
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, face.lighter(108));
    g.setColorAt(1, face.darker(104));
    p.fillRect(tile.rect(), g);
    return tile;
}

// The database and clock panels keep their design widths; a text too wide
// for its panel (the engine's name and version, "Donnerstag, 24.September
// 2026 23:59:59") takes a condensed face and, when still too wide, a
// smaller size down to 6 points; a text that does not fit even then widens
// its panel, so that it always shows whole.
void fitText(QLabel *panel)
{
    QFont f = dialogFont(8.25);
    f.setStretch(QFont::Condensed);
    const int room = panel->contentsRect().width() - 2;
    while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(panel->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    panel->setFont(f);
    const int needed = QFontMetrics(f).horizontalAdvance(panel->text()) + 2;
    if (needed > room)
        panel->resize(panel->width() + needed - room, panel->height());
}

} // namespace

VTRNStatusBar::VTRNStatusBar(QWidget *parent, Clock clock) : QWidget(parent), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    setFixedHeight(twips(405));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(twips(10545), twips(405));

    m_sspStatusBar = new QFrame(this);
    m_sspStatusBar->setObjectName(QStringLiteral("sspStatusBar"));
    m_sspStatusBar->setFrameShape(QFrame::Panel);
    m_sspStatusBar->setFrameShadow(QFrame::Raised);
    QPalette pal = m_sspStatusBar->palette();
    pal.setBrush(QPalette::Window, QBrush(stripTile()));
    m_sspStatusBar->setPalette(pal);
    m_sspStatusBar->setAutoFillBackground(true);
    moveTwips(m_sspStatusBar, 0, 0, 10545, 405);

    m_sspPanelMessage = makePanel(m_sspStatusBar, "sspPanelMessage", 120, 3015);
    m_sspPanelMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_sspPanelMessage->setIndent(6);
    m_sspPanelUser = makePanel(m_sspStatusBar, "sspPanelUser", 3780, 2085);
    m_sspPanelVersion = makePanel(m_sspStatusBar, "sspPanelVersion", 5910, 1215);
    m_sspPanelDateTime = makePanel(m_sspStatusBar, "sspPanelDateTime", 7170, 3015);
    int index = 0;
    for (QLabel *panel : {m_sspPanelUser, m_sspPanelVersion, m_sspPanelDateTime}) {
        auto *line = new QFrame(panel);
        line->setObjectName(QStringLiteral("Line1"));
        setControlIndex(line, index++);
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, toQColor(SysButtonShadow));
        line->setPalette(lp);
        line->setGeometry(0, 0, 1, twips(300));
    }

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("mainDateTimeTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &VTRNStatusBar::tick);
    m_timer->start();

    tick();
    readProperties(PropertyBag());
}

QString VTRNStatusBar::clockText(const QDateTime &when)
{
    return vtr::text::vbFormat(when, QStringLiteral("dddd, dd.mmmm yyyy")) + QLatin1Char(' ')
           + vtr::text::vbFormat(when, QStringLiteral("HH:MM:SS"));
}

void VTRNStatusBar::tick()
{
    m_sspPanelDateTime->setText(clockText(m_clock()));
    fitText(m_sspPanelDateTime);
}

void VTRNStatusBar::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
    tick();
}

QString VTRNStatusBar::PanelMessage() const { return m_sspPanelMessage->text(); }

void VTRNStatusBar::setPanelMessage(const QString &text)
{
    m_sspPanelMessage->setText(text);
    emit propertyChanged(QStringLiteral("PanelMessage"));
}

QString VTRNStatusBar::PanelUser() const { return m_sspPanelUser->text(); }

void VTRNStatusBar::setPanelUser(const QString &text)
{
    m_sspPanelUser->setText(text);
    emit propertyChanged(QStringLiteral("PanelUser"));
}

QString VTRNStatusBar::PanelDatabase() const { return m_sspPanelVersion->text(); }

void VTRNStatusBar::setPanelDatabase(const QString &text)
{
    m_sspPanelVersion->setText(text);
    fitText(m_sspPanelVersion);
    layoutStrip();
    emit propertyChanged(QStringLiteral("PanelDatabase"));
}

void VTRNStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sspStatusBar->setGeometry(0, 0, width(), twips(405));
    layoutStrip();
}

void VTRNStatusBar::layoutStrip()
{
    const int strip = toTwips(m_sspStatusBar->width());
    const QRect clock = twipsGeometry(m_sspPanelDateTime);
    moveTwips(m_sspPanelDateTime, strip - clock.width() - 60, 60, clock.width(), clock.height());
    const QRect version = twipsGeometry(m_sspPanelVersion);
    moveTwips(m_sspPanelVersion, toTwips(m_sspPanelDateTime->x()) - version.width() - 30, 60, version.width(),
              version.height());
    const QRect user = twipsGeometry(m_sspPanelUser);
    moveTwips(m_sspPanelUser, toTwips(m_sspPanelVersion->x()) - user.width() - 30, 60, user.width(), user.height());
    const QRect message = twipsGeometry(m_sspPanelMessage);
    moveTwips(m_sspPanelMessage, 60, 60, toTwips(m_sspPanelUser->x()) - 90, message.height());
}

PropertyBag VTRNStatusBar::writeProperties() const
{
    PropertyBag bag;
    bag.write(QStringLiteral("PanelMessage"), PanelMessage(), QStringLiteral("Bereit"));
    bag.write(QStringLiteral("PanelUser"), PanelUser(), QString());
    bag.write(QStringLiteral("PanelDatabase"), PanelDatabase(), vtr::db::Database::engineVersion());
    return bag;
}

void VTRNStatusBar::readProperties(const PropertyBag &bag)
{
    m_sspPanelMessage->setText(bag.read(QStringLiteral("PanelMessage"), QStringLiteral("Bereit")).toString());
    m_sspPanelUser->setText(bag.read(QStringLiteral("PanelUser"), QString()).toString());
    m_sspPanelVersion->setText(bag.read(QStringLiteral("PanelDatabase"), vtr::db::Database::engineVersion()).toString());
    fitText(m_sspPanelVersion);
    layoutStrip();
}

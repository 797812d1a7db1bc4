#include "components/errreport/frmError.h"

#include "components/errreport/CError.h"
#include "components/errreport/ErrorReportWriter.h"
#include "components/errreport/ReportSettings.h"
#include "components/utils/SchemeStyle.h"
#include "components/wizard/sevText.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using vtr::controls::dialogFont;
using vtr::controls::moveTwips;
using vtr::controls::toQColor;
using vtr::ui::twips;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(dialogFont(8.25));
    return button;
}

sevText *makeBox(QWidget *parent, const char *name, const QString &caption, bool multiLine)
{
    auto *box = new sevText(parent, multiLine);
    box->setObjectName(QLatin1String(name));
    box->setCaption(caption);
    box->setLocked(true);
    return box;
}

// Adds what `line` gives; a value that cannot be read leaves its line out.
void addLine(QString &text, const std::function<QString()> &line)
{
    try {
        text += line();
    } catch (const std::exception &) {
    }
}

} // namespace

frmError::frmError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setFixedSize(twips(7470), twips(8010));

    wizPane = new WizardPane(this, WizardPane::Build::Current);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(QStringLiteral("Problemmeldung..."));
    wizPane->setHeaderDescription(QString());
    moveTwips(wizPane, 0, 0, 7470, 8010);

    sevNumber = makeBox(wizPane, "sevNumber", QStringLiteral("Fehler Code"), false);
    moveTwips(sevNumber, 120, 1020, 2220, 555);
    sevSource = makeBox(wizPane, "sevSource", QStringLiteral("Fehlerquelle"), false);
    moveTwips(sevSource, 2460, 1020, 2400, 555);
    sevModul = makeBox(wizPane, "sevModul", QStringLiteral("Modul"), false);
    moveTwips(sevModul, 4980, 1020, 2370, 555);
    sevBeschreibung = makeBox(wizPane, "sevBeschreibung", QStringLiteral("Beschreibung"), true);
    moveTwips(sevBeschreibung, 120, 1680, 7230, 1320);

    sevTab = new QTabWidget(wizPane);
    sevTab->setObjectName(QStringLiteral("sevTab"));
    sevTab->setFont(dialogFont(8.25));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabSysteminfo"));
    lblInfo = new QLabel(page);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(dialogFont(8.25));
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setWordWrap(true);
    lblInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    moveTwips(lblInfo, 120, 90, 6960, 3540);
    sevTab->addTab(page, QStringLiteral("Systeminformationen..."));
    moveTwips(sevTab, 120, 3120, 7230, 4080);

    cmdOK = makeButton(wizPane, "cmdOK", QStringLiteral("Fehlerbericht an &Veltrona® senden"));
    moveTwips(cmdOK, 120, 7410, 3360, 420);
    cmdCancel = makeButton(wizPane, "cmdCancel", QStringLiteral("&Schließen"));
    moveTwips(cmdCancel, 5790, 7410, 1560, 420);

    connect(cmdOK, &QPushButton::clicked, this, &frmError::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmError::cmdCancel_Click);
}

void frmError::setErrorObject(CError *error)
{
    m_error = error;
    if (!error)
        return;
    setWindowTitle(error->AppName());
    applyColors();
    wizPane->setHeaderTitle(QStringLiteral("Problemmeldung..."));
    wizPane->setHeaderDescription(error->AppName()
                                  + QStringLiteral(" hat ein Problem entdeckt. Sollte dieses Problem weiterhin "
                                                   "bestehen, wenden Sie sich bitte an die technische Hotline der "
                                                   "Veltrona®."));
    sevNumber->setText(error->ErrorNumber());
    sevSource->setText(error->ErrorSource());
    sevModul->setText(error->ErrorModul());
    sevBeschreibung->setText(error->ErrorDescription());
    lblInfo->setText(systemInformation(*error));
    vtr::ui::doEvents();
    QApplication::beep();
}

void frmError::applyColors()
{
    QObject *scheme = m_error->Color();
    vtr::scheme::styleHeader(wizPane, scheme);
    const auto panel = vtr::scheme::color(scheme, "PanelBackColor");
    const auto back = vtr::scheme::color(scheme, "BackColor");
    if (panel && back)
        sevTab->setStyleSheet(QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid %2; }"
                                             "QTabBar::tab { background: %2; padding: 3px 8px; }"
                                             "QTabBar::tab:selected { background: %1; }")
                                  .arg(toQColor(*panel).name(), toQColor(*back).name()));
    if (scheme) {
        for (sevText *box : {sevNumber, sevSource, sevModul, sevBeschreibung})
            QMetaObject::invokeMethod(scheme, "SetSevEingabeColor", Q_ARG(QObject *, box), Q_ARG(int, 3),
                                      Q_ARG(bool, false));
    }
    vtr::scheme::styleButtons({cmdOK, cmdCancel}, scheme, false);
}

QString frmError::systemInformation(const CError &e)
{
    QString text;
    addLine(text, [&] { return e.AppName() + kCrLf; });
    addLine(text, [&] { return QStringLiteral("Version: ") + e.AppVersion() + kCrLf + kCrLf; });
    addLine(text, [&] { return e.OSSystem() + kCrLf; });
    addLine(text, [&] { return e.ServicePatch() + QStringLiteral("  -  Version ") + e.OSVersion() + kCrLf + kCrLf; });
    addLine(text, [&] { return e.Organisation() + kCrLf; });
    addLine(text, [&] { return e.RegisteredUser() + kCrLf; });
    addLine(text, [&] { return e.SerialNumber() + kCrLf + kCrLf; });
    addLine(text, [&] { return e.MemTotal() + kCrLf; });
    addLine(text, [&] { return e.MemFree() + kCrLf + kCrLf; });
    addLine(text, [&] { return e.CPUType() + QStringLiteral(",  ") + e.CPUSpeed() + QStringLiteral(" MHz"); });
    return text;
}

void frmError::cmdOK_Click()
{
    using vtr::ui::Icon;
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    vtr::ui::doEvents();
    auto release = [this] {
        cmdOK->setEnabled(true);
        cmdCancel->setEnabled(true);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    };
    try {
        if (!m_error)
            throw std::logic_error("no report object");
        sendErrorReport(*m_error, readReportSettings());
    } catch (const std::exception &) {
        release();
        vtr::ui::msgBox(QStringLiteral("Ihr Fehlerbericht konnte leider nicht gesendet werden."),
                        vtr::ui::Buttons::OK, Icon::Information, QStringLiteral("Systemmeldung..."), 1, this);
        return;
    }
    vtr::ui::msgBox(QStringLiteral("Ihr Fehlerbericht wurde erfolgreich an Veltrona® weitergeleitet.") + kCrLf + kCrLf
                        + QStringLiteral("Wir werden versuchen, dieses Problem so schnell als möglich zu beheben.")
                        + kCrLf + QStringLiteral("Ihr Veltrona® Entwickler Team..."),
                    vtr::ui::Buttons::OK, Icon::Information, QStringLiteral("Systemmeldung..."), 1, this);
    release();
}

void frmError::cmdCancel_Click()
{
    accept();
}

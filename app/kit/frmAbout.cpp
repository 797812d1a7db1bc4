/*
 * Builds the about box and starts the system-information program for its second button. The click
 * reads the registry through GetKeyValue, first for the full path of the program and then for the
 * folder it stands in, and hands the result to startProgram. That uses the replaceable starter, or
 * QProcess when none is set. Whatever fails on this way ends in one message; the dialog itself
 * stays open.
 */
#include "app/kit/frmAbout.h"

#include "components/wizard/ControlDesign.h"
#include "platform/ui/Events.h"
#include "platform/text/Codec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

constexpr int kMajor = 4;
constexpr int kMinor = 0;
constexpr int kRevision = 0;

// The values that name the system-information program.
const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// The value under this key is a folder, to which the file name is still added; the one under the
// first key is used as the complete program path.
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

frmAbout::ProgramStarter &starter()
{
    // Empty until setProgramStarter fills it; empty means the default start. Being static, a
    // replacement holds for every about box until it is changed again.
    static frmAbout::ProgramStarter s;
    return s;
}

bool startProgram(const QString &program)
{
    if (starter())
        return starter()(program);
    // The path goes in as the program with a separate, empty argument list, so blanks in it do not
    // split it into arguments.
    return QProcess::startDetached(program, {});
}

// The logo: the product's initials on the colours of the default scheme.
class LogoPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient runs from the top edge to the current height, so it covers the panel at
        // whatever size twips gives it.
        QLinearGradient grad(0, 0, 0, height());
        grad.setColorAt(0, QColor(0x77, 0x77, 0x91));
        grad.setColorAt(1, QColor(0xC2, 0xC6, 0xD2));
        p.fillRect(rect(), grad);
        p.setPen(Qt::white);
        QFont f = vtr::controls::dialogFont(20, true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("VTR"));
    }
};

} // namespace

void frmAbout::setProgramStarter(ProgramStarter s)
{
    // Passing an empty function brings the default start back.
    starter() = std::move(s);
}

QString frmAbout::ProductName()
{
    return QStringLiteral("Kassensystem");
}

QString frmAbout::CompanyName()
{
    return QStringLiteral("VTRNTLRA");
}

QString frmAbout::CopyrightText()
{
    return QStringLiteral("Copyright © VTRNTLRA Software. Alle Rechte vorbehalten.");
}

QString frmAbout::VersionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Info..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *g = new QGridLayout(this);
    g->setContentsMargins(twips(180), twips(180), twips(180), twips(180));
    g->setHorizontalSpacing(twips(240));
    mainLogoPanel = new LogoPanel(this);
    mainLogoPanel->setObjectName(QStringLiteral("mainLogoPanel"));
    mainLogoPanel->setFixedSize(twips(1200), twips(1200));
    g->addWidget(mainLogoPanel, 0, 0, 3, 1, Qt::AlignTop);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(vtr::controls::dialogFont(12, true));
    lblTitle->setMinimumWidth(twips(4800));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCopyRight = new QLabel(this);
    lblCopyRight->setObjectName(QStringLiteral("lblCopyRight"));
    lblCopyRight->setWordWrap(true);
    g->addWidget(lblTitle, 0, 1, 1, 2);
    g->addWidget(lblVersion, 1, 1);
    g->addWidget(lblCopyRight, 2, 1);

    auto *module = new QLabel(QStringLiteral("Der Berichts- und Druckteil dieses Programms beruht auf einem "
                                             "eigenen Druck- und Etikettenmodul."),
                              this);
    module->setWordWrap(true);
    g->addWidget(module, 3, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    g->addWidget(line, 4, 0, 1, 3);
    auto *warning = new QLabel(QStringLiteral("Warnung: Dieses Computerprogramm ist urheberrechtlich geschützt. "
                                              "Unbefugte Vervielfältigung oder Verbreitung dieses Programms oder "
                                              "eines Teils davon wird zivil- und strafrechtlich verfolgt."),
                               this);
    warning->setWordWrap(true);
    // The warning spans rows 5 and 6 in columns 0 and 1, which leaves column 2 of both rows to the
    // two buttons.
    g->addWidget(warning, 5, 0, 2, 2);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&Systeminfo..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    for (QPushButton *b : {cmdOK, cmdSysInfo})
        b->setFixedSize(twips(1500), twips(375));
    // OK sits at the bottom of row 5 and the other button at the top of row 6, so the two stay
    // together however high the warning text grows.
    g->addWidget(cmdOK, 5, 2, Qt::AlignBottom);
    g->addWidget(cmdSysInfo, 6, 2, Qt::AlignTop);

    lblCopyRight->setText(CopyrightText());
    lblVersion->setText(VersionText());
    // The maker's name and the product's: "VTRNTLRA Kassensystem".
    lblTitle->setText(QStringLiteral("  ") + CompanyName() + QLatin1Char(' ') + ProductName());
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

bool frmAbout::GetKeyValue(vtr::registry::Root root, const QString &keyName, const QString &valueName,
                           QString &result)
{
    // Cleared first, so that each failing return below leaves no text of an earlier call;
    // StartSysInfo passes the same variable to both of its lookups.
    result.clear();
    // The value is read into a buffer of 1024 characters; a longer one does
    // not fit and counts as unreadable.
    constexpr int kBuffer = 1024;
    try {
        const vtr::registry::Store store;
        const auto v = store.value(root, keyName, valueName);
        // The limit counts the raw bytes, including a terminating null: 1024 bytes still pass,
        // 1025 do not.
        if (!v || v->data.size() > kBuffer)
            return false;
        QByteArray data = v->data;
        // Registry texts are usually stored with a terminating null, which would otherwise become
        // part of the path. Just one is removed. A value without any characters is still a
        // success, with an empty result.
        if (data.endsWith('\0'))
            data.chop(1);
        result = vtr::text::decode(data);
        return true;
    } catch (const std::exception &) {
        // A registry or decoding error looks to the caller like a missing value, so StartSysInfo
        // goes on to its next key.
        return false;
    }
}

void frmAbout::StartSysInfo()
{
    bool started = false;
    try {
        QString path;
        // The second key is asked only when this value cannot be read. A readable path whose file
        // is missing does not fall back to it; started stays false and the message appears.
        if (GetKeyValue(vtr::registry::Root::LocalMachine, kMsInfoKey, QStringLiteral("PATH"), path)) {
            // Found: start it; a program file that is gone fails the start.
            started = QFileInfo(path).isFile() && startProgram(path);
        } else if (GetKeyValue(vtr::registry::Root::LocalMachine, kLocationKey, QStringLiteral("MSINFO"), path)) {
            QString folder = path;
            // Trailing separators go first, because one is added with the file name: "C:\Info\"
            // becomes "C:\Info" and then "C:\Info/MSINFO32.EXE". Qt accepts the mixed separators.
            while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
                folder.chop(1);
            const QString program = folder + QStringLiteral("/MSINFO32.EXE");
            started = QFileInfo::exists(program) && startProgram(program);
        }
    } catch (const std::exception &) {
        started = false;
    }
    // Reached from each failure: no value, no file, a refused start or an exception.
    if (!started)
        vtr::ui::msgBox(QStringLiteral("Systeminformationen sind momentan nicht verfügbar"), vtr::ui::Buttons::OK,
                        vtr::ui::Icon::None, QString(), 1, this);
}

void ShowAboutBox(QWidget *owner)
{
    // The dialog lives on the stack, so runModal must not return before it has closed.
    frmAbout dlg(owner);
    vtr::ui::runModal(dlg);
}

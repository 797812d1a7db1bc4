#include "app/shell/frmLogin.h"
#include "app/contacts/PersonalStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/Startup.h"
#include "app/shell/OpenKasse.h"
#include "app/core/PinHash.h"
#include "app/contacts/StaffLogin.h"
#include "app/kit/WindowOpeners.h"
#include "app/shell/frmInfo.h"
#include "app/shell/frmMain.h"
#include "app/shell/frmSetup.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QShowEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using vtr::ui::twips;

namespace {

QPointer<frmLogin> &loginInstance()
{
    static QPointer<frmLogin> p;
    return p;
}

} // namespace

frmLogin::frmLogin(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Anmeldung..."));
    setAttribute(Qt::WA_DeleteOnClose);
    loginInstance() = this;
    setLoginWindow(this);
    setMinimumWidth(twips(7200));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = new WizardPane(this);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(QStringLiteral("Anmeldung..."));
    wizPane->setHeaderDescription(QStringLiteral("Bitte wählen Sie Ihren Benutzernamen aus und geben eine gültige PIN "
                                                 "ein. Klicken Sie anschließend auf Anmelden."));
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(360), twips(240), twips(360), 0);
    grid->addWidget(new QLabel(QStringLiteral("Benutzer:"), this), 0, 0);
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setEditable(true);
    cboUser->setInsertPolicy(QComboBox::NoInsert);
    cboUser->setCompleter(nullptr);
    cboUser->setMinimumWidth(twips(3600));
    grid->addWidget(cboUser, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("PIN:"), this), 1, 0);
    txtPIN = new QLineEdit(this);
    txtPIN->setObjectName(QStringLiteral("txtPIN"));
    txtPIN->setEchoMode(QLineEdit::Password);
    grid->addWidget(txtPIN, 1, 1, 1, 3);
    cmdLogin = new QPushButton(this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdMain = new QPushButton(QStringLiteral("&Verwaltung"), this);
    cmdMain->setObjectName(QStringLiteral("cmdMain"));
    cmdCancel = new QPushButton(QStringLiteral("B&eenden"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(cmdLogin, 2, 1);
    grid->addWidget(cmdMain, 2, 2);
    grid->addWidget(cmdCancel, 2, 3);
    layout->addLayout(grid);

    cboUser->installEventFilter(this);
    cboUser->lineEdit()->installEventFilter(this);
    txtPIN->installEventFilter(this);
    connect(cboUser, &QComboBox::editTextChanged, this, &frmLogin::selectTypedName);
    connect(cmdLogin, &QPushButton::clicked, this, [this] { login(Source::Login); });
    connect(cmdMain, &QPushButton::clicked, this, [this] { login(Source::Main); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    cmdMain->setVisible(G().OnlyKassenModus);
    cmdLogin->setText(G().OnlyKassenModus ? QStringLiteral("&Kassenbetrieb") : QStringLiteral("&Anmelden"));
    // An error here reaches start-up's rule for the login window: the error
    // box, then the program ends.
    FillUserList();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (vtr::ui::isEnterKey(event)) {
        if (watched == cboUser || watched == cboUser->lineEdit()) {
            txtPIN->setFocus();
            return true;
        }
        if (watched == txtPIN) {
            login(Source::Login);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window system showing it again (restored), not the program
    // The constructor has just filled the list for the first showing.
    if (!shownOnce_) {
        shownOnce_ = true;
        return;
    }
    try {
        FillUserList();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmLogin::FillUserList()
{
    // The entry chosen last stays chosen while it is still listed.
    const QVariant chosen = cboUser->currentData();
    cboUser->clear();
    // Without a database (start-up before one exists) nobody is listed.
    if (G().Datenbank && G().Datenbank->isOpen()) {
        const QIcon picture = style()->standardIcon(QStyle::SP_DirHomeIcon);
        for (const PersonalRecordType &p : EntsperrtesPersonal(*G().Datenbank))
            cboUser->addItem(picture, p.Vorname + QLatin1Char(' ') + p.Name, QStringLiteral("ID") + QString::number(p.ID));
    }
    if (cboUser->count() > 0)
        cboUser->setCurrentIndex(std::max(0, cboUser->findData(chosen)));
    cmdLogin->setEnabled(cboUser->count() > 0);
}

void frmLogin::selectTypedName(const QString &text)
{
    const int i = cboUser->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0 && i != cboUser->currentIndex())
        cboUser->setCurrentIndex(i);
}

void frmLogin::refuse(const QString &text)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
    txtPIN->clear();
    txtPIN->setFocus();
}

void frmLogin::login(Source source)
{
    if (cboUser->count() == 0 || cboUser->currentIndex() < 0)
        return;
    try {
        const int id = GetKeyID(cboUser->currentData().toString(), 2);
        // The list shows who was unlocked when it was filled; the row's
        // current state decides, so a member locked since then is told so.
        const std::optional<StaffRow> row = ReadStaffRow(*G().Datenbank, id);
        if (!row) {
            ShowNotice(this, QStringLiteral("Die angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich "
                                            "wurden diese durch einen anderen Benutzer gelöscht.")
                                 + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht."));
            FillUserList();
            return;
        }
        G().BenutzerRecord = row->user;
        if (row->user.Gesperrt) {
            refuse(QStringLiteral("Das System konnte Sie nicht anmelden, da Ihr Konto im Moment gesperrt ist. Wenden "
                                  "Sie sich an den dafür zuständigen Mitarbeiter."));
            return;
        }
        const QString typed = txtPIN->text();
        if (!PinMatches(typed, row->storedPin)) {
            refuse(QStringLiteral("Sie haben eine ungültige PIN eingegeben."));
            return;
        }
        if (PinNeedsRehash(row->storedPin))
            RewritePinAsHash(*G().Datenbank, id, row->storedPin, typed);
        txtPIN->clear();
        hide();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
        return;
    }

    if (source == Source::Login && G().OnlyKassenModus) {
        OpenKasse(this, OpenKasseCaller::Login);
        // Without a till window in this build nothing else is open: the
        // login comes back.
        if (!hasWindowOpener(Area::Kasse))
            show();
    } else {
        ShowMainWindow();
    }
}

frmLogin *frmLoginInstance()
{
    return loginInstance().data();
}

void RegisterStartupWindows()
{
    StartupHooks &h = startupHooks();
    h.ShowSetup = [] {
        frmSetup dlg;
        vtr::ui::runModal(dlg);
    };
    h.ShowInfo = [] {
        frmInfo dlg;
        vtr::ui::runModal(dlg);
    };
    // An error while the login window loads reaches start-up's error rule:
    // the error box, then the program ends.
    h.ShowLogin = [] {
        auto *w = new frmLogin;
        w->show();
    };
}

#include "tools/purge/frmMain.h"
#include "tools/backup/MaintenanceWindow.h"

#include "app/core/ErrorBox.h"
#include "app/core/Startup.h"
#include "app/kit/DialogControls.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::AppError;
using vtr::ui::twips;
namespace err = vtr::err;
namespace ui = vtr::ui;

namespace purgelet {

frmMain::frmMain(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Servicepack"));
    setFixedSize(twips(7800), twips(4920));

    QVBoxLayout *layout = AddDialogHeader(
        this, QStringLiteral("Testdaten löschen..."),
        QStringLiteral(
            "Klicken Sie auf die Schaltfläche Löschen, um Ihre Testbuchungen aus der Datenbank zu entfernen."),
        &wizPane);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(twips(360), twips(240), twips(360), 0);
    body->setSpacing(twips(90));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    body->addWidget(lblInfo);
    body->addSpacing(twips(120));
    chkBuchungsDaten = makeBox(this, "chkBuchungsDaten",
                               QStringLiteral("Buchungsdaten löschen (Rechnungen, Lieferscheine, Angebote...)"));
    chkSN = makeBox(this, "chkSN", QStringLiteral("Artikelseriennummern löschen"));
    chkIst = makeBox(this, "chkIst", QStringLiteral("Artikel Ist Bestände auf 0 setzen"));
    chkSoll = makeBox(this, "chkSoll", QStringLiteral("Artikel Soll Bestände auf 0 setzen"));
    for (QCheckBox *box : {chkBuchungsDaten, chkSN, chkIst, chkSoll})
        body->addWidget(box);
    layout->addLayout(body);
    layout->addStretch(1);

    const auto foot = vtr::maintenance::AddFootButtons(this, layout, QStringLiteral("&Löschen"), "cmdOK",
                                                       QStringLiteral("A&bbrechen"), "cmdAbbrechen");
    cmdOK = foot.action;
    cmdAbbrechen = foot.close;
    connect(cmdOK, &QPushButton::clicked, this, &frmMain::cmdOK_Click);

    // Form_Load
    m_appPath = ProgramFolder();
    lblInfo->setText(QStringLiteral("Bevor Sie dieses Tool ausführen sollten Sie Ihre aktuelle Datenbank sichern.\r\n"
                                    "\r\n"
                                    "Überprüfen Sie anschließend das Ergebnis auf Richtigkeit."));
}

frmMain::~frmMain() = default;

void frmMain::endRun()
{
    cmdOK->setEnabled(true);
    ui::setPointer(ui::Pointer::Normal);
}

void frmMain::cmdOK_Click()
{
    cmdOK->setEnabled(false);
    ui::setPointer(ui::Pointer::Hourglass);
    try {
        if (!m_work)
            m_work = std::make_unique<TestDataPurge>(m_appPath);
        if (!m_work->OnServer() && !QFileInfo::exists(m_work->DatabaseFile())) {
            ui::msgBox(QStringLiteral("Die Datenbank des Kassensystems konnte nicht gefunden werden. Stellen Sie "
                                      "sicher, dass dieses Tool im selben Verzeichnis gespeichert ist, in dem auch "
                                      "das Tillora 3.1 installiert wurde."),
                       ui::Buttons::OK, ui::Icon::Critical, SystemMessageTitle);
            endRun();
            return;
        }
        PurgeSelection selection;
        selection.BuchungsDaten = chkBuchungsDaten->isChecked();
        selection.SN = chkSN->isChecked();
        selection.Soll = chkSoll->isChecked();
        selection.Ist = chkIst->isChecked();
        m_work->Run(selection);
        ShowNotice(nullptr, QStringLiteral("Ihre Testbuchungen wurden erfolgreich aus der Datenbank gelöscht."));
        endRun();
    } catch (...) {
        endRun();
        showError(vtr::maintenance::CaughtError(QStringLiteral("Purgelet")));
    }
}

void frmMain::showError(const AppError &e)
{
    switch (e.number()) {
    case err::DbFileNotFound:
        ShowNotice(nullptr, QStringLiteral("Die Datenbank konnte nicht gefunden werden."));
        break;
    case err::WrongPassword:
        ShowNotice(nullptr, QStringLiteral("Diese Datenbank verwendet ein Kennwort, welches nicht mit dem im Programm "
                                   "übereinstimmt. Setzen Sie das Kennwort auf den Standard zurück."));
        break;
    case err::DbInUse:
    case err::DbOpenedExclusively:
        ShowNotice(nullptr, QStringLiteral("Es wurde bereits eine Instanz des Kassensystems gestartet."));
        break;
    case err::DbCannotLock:
        ShowNotice(nullptr, QStringLiteral("Die Datenbank konnte nicht geöffnet werden. Stellen Sie sicher, dass Sie über "
                                   "die erforderlichen Verzeichnisrechte im System verfügen. Weitere "
                                   "Informationen erhalten Sie von Ihrem Systemadministrator."));
        break;
    default:
        ui::msgBox(QStringLiteral("Bei der Programmausführung ist ein unerwarteter Fehler aufgetreten.\r\n\r\nFehler: ")
                       + QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                   ui::Buttons::OK, ui::Icon::Critical, SystemMessageTitle);
    }
}

} // namespace purgelet

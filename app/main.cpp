// The main program: start-up, then the windows carry the program on.
#include "app/core/DatabaseOpen.h"
#include "app/core/PrepareDataFolder.h"
#include "app/core/ResetPin.h"
#include "app/core/Startup.h"
#include "app/core/ZvtComponent.h"
#include "app/documents/frmKassePrintDlg.h"
#include "app/articles/ArtikelPrintContainer.h"
#include "app/articles/ArtikelBestand.h"
#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelWarenEingang.h"
#include "app/documents/frmRechnungsVorlage.h"
#include "app/documents/KasseDokumentOpeners.h"
#include "app/closing/frmKassenAbschluesse.h"
#include "app/contacts/frmKunden.h"
#include "app/contacts/frmPersonal.h"
#include "app/layouts/EtikettVorlagen.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/frmFormularEdit.h"
#include "app/shell/frmBerichte.h"
#include "app/transfer/ImportOpeners.h"
#include "app/shell/frmLogin.h"
#include "app/shell/frmSetup.h"
#include "app/till/devices/KassenLade.h"
#include "app/till/window/frmKasse.h"
#include "platform/ui/ItemSizes.h"
#include "platform/ui/Language.h"
#include "platform/ui/NoDisplay.h"
#include "platform/ui/PrintDialog.h"

#include "app/core/KeyStore.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>

#include <cstring>

int main(int argc, char **argv)
{
    vtr::core::KeepSecretsOutOfCoreDumps(); // the database key stays out of core files
    // The start script's preparation of a first run; no window opens.
    if (argc == 3 && std::strcmp(argv[1], PrepareDataFolderSwitch) == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return PrepareDataFolderCommand(QString::fromLocal8Bit(argv[2]), out, err);
    }
    // A new PIN for a staff member who lost theirs; no window opens.
    if (argc == 3 && std::strcmp(argv[1], ResetPinSwitch) == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return ResetPinCommand(QString::fromLocal8Bit(argv[2]), out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VTRNTLRA40"));
    vtr::ui::useGermanLanguage();
    vtr::ui::UseListRowsForTheirFont();
    RegisterDatabaseSteps();
    RegisterStartupWindows();
    RegisterKasseWindow();
    RegisterSetupWindow();
    RegisterFormularEditWindow();
    RegisterClosingWindows();
    RegisterBerichteWindow();
    RegisterPersonalWindow();
    RegisterKundenWindow();
    RegisterArtikelWindow();
    RegisterArtikelPrintContainer();
    RegisterImportWizards();
    RegisterExportWizards();
    RegisterArtikelSideDialogs();
    RegisterArtikelWarenEingang();
    RegisterArtikelBestandDialogs();
    RegisterKassenLade();
    RegisterZvtComponent();
    RegisterPrintTargetDialog();
    RegisterSchlussTextDialog();
    RegisterKasseDokumentFenster();
    vtr::ui::installPrintDialog();
    startupHooks().InstallVorlagen = [](const QString &dbPfad) {
        InstallVorlagen(dbPfad);
        InstallEtikettVorlagen(dbPfad);
    };

    StartupOptions options;
    options.commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    vtr::ui::setNobodyToAnswer(vtr::ui::noDisplay()); // no display: the start-up's refusals end it
    // A start-up that ends before the login (a refusal, a cancelled
    // question) ends the program with a failure status.
    if (!Main(options))
        return 1;
    return app.exec();
}

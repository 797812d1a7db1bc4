// The test-data deletion program: one window, closing it ends the program.
#include "tools/purge/frmMain.h"

#include "app/core/KeyStore.h"
#include "platform/ui/NoDisplay.h"
#include "platform/ui/Language.h"

#include <QApplication>

int main(int argc, char **argv)
{
    vtr::core::KeepSecretsOutOfCoreDumps(); // the database key stays out of core files
    vtr::ui::DisplayGuard needsDisplay(QStringLiteral("Purgelet"));
    QApplication app(argc, argv);
    needsDisplay.displayFound();
    QApplication::setApplicationName(QStringLiteral("Purgelet"));
    vtr::ui::useGermanLanguage();
    purgelet::frmMain window;
    window.show();
    return app.exec();
}

#include "platform/ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vtr::ui {

bool useGermanLanguage()
{
    static const bool loaded = [] {
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            qWarning("Qt's German translations (qtbase_de.qm) are not installed.");
            return false;
        }
        QCoreApplication::installTranslator(translator);
        return true;
    }();
    return loaded;
}

} // namespace vtr::ui

/*
 * Builds the row of buttons at the foot of a maintenance window and turns a caught exception into
 * an AppError for display.
 */
#include "tools/backup/MaintenanceWindow.h"

#include "app/kit/DialogControls.h"
#include "platform/ui/Twips.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtr::maintenance {

FootButtons AddFootButtons(QDialog *dialog, QVBoxLayout *layout, const QString &actionCaption,
                           const char *actionName, const QString &closeCaption, const char *closeName)
{
    using vtr::ui::twips;
    FootButtons f;
    f.action = new QPushButton(actionCaption, dialog);
    f.action->setObjectName(QString::fromLatin1(actionName));
    // Enter triggers this button.
    f.action->setDefault(true);
    f.action->setFixedSize(twips(1455), twips(375));
    f.close = new QPushButton(closeCaption, dialog);
    f.close->setObjectName(QString::fromLatin1(closeName));
    // Otherwise the closing button would take over Enter as soon as it had the focus.
    f.close->setAutoDefault(false);
    f.close->setFixedSize(twips(1455), twips(375));
    AddDialogFoot(layout, {f.action, f.close});
    QObject::connect(f.close, &QPushButton::clicked, dialog, &QDialog::reject);
    return f;
}

AppError CaughtError(const QString &source)
{
    try {
        // Throws the current exception again to sort it by type. Outside a catch block there is
        // none, and the program would terminate.
        throw;
    } catch (const AppError &e) {
        // Stands first so that the error number survives, which callers use to choose their
        // message.
        return e;
    } catch (const std::exception &e) {
        return AppError(err::InvalidProcedureCall, source, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(err::InvalidProcedureCall, source, QStringLiteral("Unbekannter Fehler"));
    }
}

} // namespace vtr::maintenance

#pragma once
// What the windows of both maintenance programs share.
#include "platform/base/AppError.h"

#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace vtr::maintenance {

// The foot of a maintenance window: the default action button and the
// closing button side by side at the right, 1455 x 375 twips each. The
// closing button rejects the dialog, as Escape does.
struct FootButtons {
    QPushButton *action = nullptr;
    QPushButton *close = nullptr;
};
FootButtons AddFootButtons(QDialog *dialog, QVBoxLayout *layout, const QString &actionCaption,
                           const char *actionName, const QString &closeCaption, const char *closeName);

// Inside a catch block: the exception being handled as the error box shows
// it, an AppError as it is and anything else as error 5 of `source` with
// its text, so that no operation of a maintenance window ends through an
// exception.
AppError CaughtError(const QString &source);

// The database file type of the maintenance programs' file dialogs.
inline const QString DatabaseFilter = QStringLiteral("Kassen-Datenbank (*.mdb)|*.mdb");

} // namespace vtr::maintenance

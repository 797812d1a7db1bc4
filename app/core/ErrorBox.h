#pragma once
#include <QString>
#include <exception>

class QWidget;
namespace vtr { class AppError; }

// The common error box: tells the user about an error that the failing
// procedure did not expect (stop icon, title "Unerwarteter Fehler...", OK).
// Owner is the window that owns the box; nullptr outside windows. Never
// throws.
void ShowErrorMessage(QWidget *Owner, int ErrNumber, const QString &ErrSource,
                      const QString &ErrDescription);
void ShowErrorMessage(QWidget *Owner, const vtr::AppError &error);
// Any exception: an AppError with its own number and source; anything else
// as error 5 of `source` with the exception's text.
void ShowErrorMessage(QWidget *Owner, const std::exception &error, const QString &source);
// The same for the till's procedures that report anything else as error 0
// of `source`, the exception's text read in the local 8-bit encoding.
void ShowTillErrorMessage(QWidget *Owner, const std::exception &error, const QString &source);

// The box's text, four lines joined by CR LF.
QString ErrorMessageText(int ErrNumber, const QString &ErrSource, const QString &ErrDescription);

// The engine's errors as staff read them, in German with what to do: disk
// full or unreachable, a refused encrypted connection to the server (with
// its reason and what to change), busy or locked by another till,
// read-only, damaged, a missing table or column, a field the database
// fills itself, a transaction the engine ended. Empty for every
// other error. The error box shows this text in place of the engine's.
QString DatabaseErrorText(int ErrNumber, const QString &ErrSource, const QString &ErrDescription);

// Asked when another till holds the database longer than the busy timeout:
// "Wiederholen" (true) waits on, "Abbrechen" fails the statement.
bool ShowBusyPrompt(const QString &path);

// What the program shows while the database layer restores a lost
// connection to the database server (Database::setReconnectNotice): the
// hourglass at once, and after 2 s also the notice "Verbindung zum
// Datenbankserver wird wiederhergestellt…"; both go again at the end
// (`elapsedMs` -1), the pointer back to what it was.
void ShowReconnectNotice(int elapsedMs);
inline const QString ReconnectNoticeText = QStringLiteral("Verbindung zum Datenbankserver wird wiederhergestellt…");

// The title of the program's own notices, questions and refusals. Boxes with
// another title ("Systemmeldung" without the dots in the customer search, the
// misspelt "Systemmedlung..." of a few till notices) keep their own text.
inline const QString SystemMessageTitle = QStringLiteral("Systemmeldung...");

// A notice to the user: the information icon, OK and SystemMessageTitle,
// owned by `owner`; the default button is OK.
void ShowNotice(QWidget *owner, const QString &text);

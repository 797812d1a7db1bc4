#pragma once
#include <QString>

#include <optional>

// The command-line programs' way to ask for a password: on the terminal
// (/dev/tty), without echo, never from the command line or the environment.
// After a wrong one it first says so. None when there is no terminal or
// nothing was typed.
std::optional<QString> AskPasswordOnTerminal(const QString &prompt, bool afterWrong);

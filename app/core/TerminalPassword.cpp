/*
 * Talks to the controlling terminal directly, so a redirected stdin or stdout doesn't matter: it
 * writes the prompt, reads one line byte by byte with echo off, then puts the saved terminal
 * settings back.
 */
#include "app/core/TerminalPassword.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<QString> AskPasswordOnTerminal(const QString &prompt, bool afterWrong)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto say = [fd](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    };
    if (afterWrong)
        say(QStringLiteral("Das Kennwort passt nicht zu dieser Datenbank.\n"));
    say(prompt + QLatin1Char(' '));
    termios saved {};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios silent = saved;
        // Only echo goes off; the other modes stay as saved, line editing among them.
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &silent);
    }
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    // With echo off the user's Enter moved no line, so the break is written here.
    say(QStringLiteral("\n"));
    ::close(fd);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString typed = QString::fromStdString(line);
    std::fill(line.begin(), line.end(), '\0');
    if (typed.isEmpty())
        return std::nullopt;
    return typed;
}

#include "app/till/TillNameLock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString TillNameLock::FileNamePart(const QString &maschine)
{
    QString safe;
    for (const QChar c : maschine) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            safe += c;
        else
            safe += QStringLiteral("_%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return safe;
}

QString TillNameLock::pathFor(const QString &databasePath, const QString &maschine)
{
    const QFileInfo db(databasePath);
    return db.absolutePath() + QLatin1Char('/') + db.completeBaseName() + QStringLiteral(".kasse-")
           + FileNamePart(maschine) + QStringLiteral(".lck");
}

QString TillNameLock::RefusedText(const QString &maschine)
{
    return QStringLiteral("Die Kasse kann nicht geöffnet werden: Eine andere laufende Kasse arbeitet mit dieser "
                          "Datenbank bereits unter dem Computernamen \"")
           + maschine
           + QStringLiteral("\".\r\n\r\nJede Kasse braucht einen eigenen Namen, sonst teilen sich beide eine "
                            "Bestellung. Geben Sie diesem PC einen anderen Rechnernamen oder setzen Sie die "
                            "Umgebungsvariable VTRNTLRA_COMPUTERNAME auf einen eigenen Namen (höchstens 15 "
                            "Zeichen) und starten Sie das Programm neu.");
}

bool TillNameLock::acquire(const QString &databasePath, const QString &maschine)
{
    release();
    m_error.clear();
    const QByteArray path = QFile::encodeName(pathFor(databasePath, maschine));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    // An open-file-description lock: held against other processes and
    // against a second window of this process alike.
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void TillNameLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // the lock goes with the descriptor; the file stays
        m_fd = -1;
    }
}

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <sys/wait.h>
#include <unistd.h>

namespace vtr::test {

QString reviewDir()
{
    const QString dir = QStringLiteral(VTR_REVIEW_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString fixtureDir()
{
    return QStringLiteral(VTR_FIXTURE_DIR);
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool showsSomething(const QImage &picture, const QRect &area)
{
    const QRect r = area.intersected(picture.rect());
    if (r.isEmpty())
        return false;
    const QColor first = picture.pixelColor(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - first.red()) + qAbs(c.green() - first.green()) + qAbs(c.blue() - first.blue()) > 96)
                return true;
        }
    return false;
}

::testing::AssertionResult showsChild(const QWidget &window, const QImage &picture, const QString &name)
{
    // Members of a control array share their name: the visible one counts.
    const QList<QWidget *> named = window.findChildren<QWidget *>(name);
    if (named.isEmpty())
        return ::testing::AssertionFailure() << "no child " << name.toStdString();
    const QWidget *child = nullptr;
    for (const QWidget *w : named)
        if (w->isVisible() && !child)
            child = w;
    if (!child)
        return ::testing::AssertionFailure() << name.toStdString() << " is hidden";
    const QRect place(child->mapTo(&window, QPoint(0, 0)), child->size());
    if (!picture.rect().contains(place))
        return ::testing::AssertionFailure() << name.toStdString() << " lies outside the picture";
    if (!showsSomething(picture, place))
        return ::testing::AssertionFailure() << name.toStdString() << " shows nothing";
    return ::testing::AssertionSuccess();
}

int pdfPageCount(const QString &path)
{
    const QByteArray pdf = readFileBytes(path);
    if (!pdf.startsWith("%PDF-"))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

int runAsOtherUser(const std::function<int()> &body)
{
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped ? body() & 0xFF : 255);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

} // namespace vtr::test

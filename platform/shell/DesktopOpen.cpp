#include "platform/shell/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vtr::shell {

namespace {

void desktopOpen(const QString &target)
{
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    QDesktopServices::openUrl(url);
}

OpenFunction &opener()
{
    static OpenFunction f = desktopOpen;
    return f;
}

} // namespace

void open(const QString &target)
{
    opener()(target);
}

void setOpener(OpenFunction f)
{
    opener() = f ? std::move(f) : OpenFunction(desktopOpen);
}

RecordingOpener::RecordingOpener()
{
    setOpener([this](const QString &target) { targets << target; });
}

RecordingOpener::~RecordingOpener()
{
    setOpener({});
}

} // namespace vtr::shell

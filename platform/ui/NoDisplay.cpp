#include "platform/ui/NoDisplay.h"

#include <QGuiApplication>

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace vtr::ui {

namespace {

struct Held {
    QtMsgType type;
    int line;
    QString text;
    QByteArray file, function, category; // the context's texts, kept alive
};

struct GuardState {
    bool active = false;
    QString program;
    QtMessageHandler previous = nullptr;
    QList<Held> held;
};

GuardState &state()
{
    static GuardState s;
    return s;
}

bool &nobody()
{
    static bool n = false;
    return n;
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    GuardState &s = state();
    if (type == QtFatalMsg) {
        // The only fatal message before the application object stands is
        // the platform plugin's: no display to be had.
        const QByteArray line = (DisplayGuard::refusalText(s.program) + QLatin1Char('\n')).toLocal8Bit();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    s.held.append({type, context.line, text, context.file, context.function, context.category});
}

} // namespace

bool noDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void setNobodyToAnswer(bool n)
{
    nobody() = n;
}

bool nobodyToAnswer()
{
    return nobody();
}

DisplayGuard::DisplayGuard(const QString &program)
{
    GuardState &s = state();
    s.active = true;
    s.program = program;
    s.held.clear();
    s.previous = qInstallMessageHandler(handler);
}

DisplayGuard::~DisplayGuard()
{
    displayFound();
}

void DisplayGuard::displayFound()
{
    GuardState &s = state();
    if (!s.active)
        return;
    s.active = false;
    qInstallMessageHandler(s.previous);
    for (Held &h : s.held) {
        QMessageLogContext context(h.file.isEmpty() ? nullptr : h.file.constData(), h.line,
                                   h.function.isEmpty() ? nullptr : h.function.constData(),
                                   h.category.isEmpty() ? nullptr : h.category.constData());
        if (s.previous)
            s.previous(h.type, context, h.text);
        else
            std::fprintf(stderr, "%s\n", h.text.toLocal8Bit().constData());
    }
    s.held.clear();
}

QString DisplayGuard::refusalText(const QString &program)
{
    return QStringLiteral("%1 braucht einen Bildschirm: Auf diesem Rechner ist keine grafische Oberfläche "
                          "erreichbar (DISPLAY oder WAYLAND_DISPLAY). Starten Sie %1 in der grafischen Sitzung "
                          "eines PCs mit Bildschirm.")
        .arg(program);
}

} // namespace vtr::ui

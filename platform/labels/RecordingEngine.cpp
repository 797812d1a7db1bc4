#include "platform/labels/RecordingEngine.h"

#include <QWidget>

namespace vtr::labels {

namespace {

QString argText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    return v.toString();
}

} // namespace

QString RecordingEngine::opName(Op op)
{
    switch (op) {
    case Op::WithholdDesignerAction:
        return QStringLiteral("withholdDesignerAction");
    case Op::BeginDefinitions:
        return QStringLiteral("beginDefinitions");
    case Op::DefineVariable:
        return QStringLiteral("defineVariable");
    case Op::Design:
        return QStringLiteral("design");
    case Op::PrintStart:
        return QStringLiteral("printStart");
    case Op::PrintOptions:
        return QStringLiteral("printOptions");
    case Op::PrintProgress:
        return QStringLiteral("printProgress");
    case Op::PrintOne:
        return QStringLiteral("printOne");
    case Op::PrintEnd:
        return QStringLiteral("printEnd");
    }
    return {};
}

QString RecordingEngine::Call::text() const
{
    QStringList parts;
    for (int i = 0; i < args.size(); ++i) {
        // The type code of a definition reads as hexadecimal, as callers write it.
        if (op == Op::DefineVariable && i == 2)
            parts << QStringLiteral("0x")
                    + QString::number(args[i].toUInt(), 16).rightJustified(8, QLatin1Char('0')).toUpper();
        else
            parts << argText(args[i]);
    }
    return opName(op) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void RecordingEngine::record(Op op, QVariantList args, QWidget *parent)
{
    calls.push_back(Call{op, std::move(args), parent});
    if (onCall)
        onCall(calls.back());
}

void RecordingEngine::withholdDesignerAction(int action)
{
    record(Op::WithholdDesignerAction, {action});
}

void RecordingEngine::beginDefinitions()
{
    record(Op::BeginDefinitions, {});
}

void RecordingEngine::defineVariable(const QString &name, const QString &contents, VariableType type)
{
    record(Op::DefineVariable, {name, contents, static_cast<uint>(type)});
}

void RecordingEngine::design(QWidget *parent, const QString &title, int projectKind,
                             const QString &projectFile)
{
    record(Op::Design, {title, projectKind, projectFile}, parent);
}

void RecordingEngine::printStart(int projectKind, const QString &projectFile, int printOptions,
                                 int progressKind, QWidget *parent, const QString &title)
{
    record(Op::PrintStart, {projectKind, projectFile, printOptions, progressKind, title}, parent);
}

int RecordingEngine::printOptions(QWidget *parent, const QString &prompt)
{
    record(Op::PrintOptions, {prompt}, parent);
    if (optionsResults.empty())
        return defaultOptionsResult;
    const int r = optionsResults.front();
    optionsResults.pop_front();
    return r;
}

void RecordingEngine::printProgress(const QString &text, int percent)
{
    record(Op::PrintProgress, {text, percent});
}

void RecordingEngine::printOne()
{
    record(Op::PrintOne, {});
}

void RecordingEngine::printEnd(int flags)
{
    record(Op::PrintEnd, {flags});
}

QStringList RecordingEngine::journal() const
{
    QStringList out;
    for (const Call &c : calls)
        out << c.text();
    return out;
}

QStringList RecordingEngine::journal(Op op) const
{
    QStringList out;
    for (const Call &c : calls)
        if (c.op == op)
            out << c.text();
    return out;
}

} // namespace vtr::labels

#include "platform/labels/Variables.h"

namespace vtr::labels {

void VariableSet::define(const QString &name, const QString &contents, VariableType type)
{
    for (Variable &v : m_vars)
        if (v.name == name) {
            v.contents = contents;
            v.type = type;
            return;
        }
    m_vars.push_back({name, contents, type});
}

const Variable *VariableSet::find(const QString &name) const
{
    for (const Variable &v : m_vars)
        if (v.name == name)
            return &v;
    return nullptr;
}

QString VariableSet::contents(const QString &name) const
{
    const Variable *v = find(name);
    return v ? v->contents : QString();
}

QString expandTemplate(const QString &tmpl, const VariableSet &vars)
{
    QString out;
    out.reserve(tmpl.size());
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        const bool doubled = i + 1 < tmpl.size() && tmpl[i + 1] == c;
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && doubled) {
            out += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            const qsizetype end = tmpl.indexOf(QLatin1Char('}'), i + 1);
            if (end < 0) {
                out += tmpl.mid(i);
                break;
            }
            out += vars.contents(tmpl.mid(i + 1, end - i - 1));
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

QString placeholder(const QString &name)
{
    return QLatin1Char('{') + name + QLatin1Char('}');
}

} // namespace vtr::labels

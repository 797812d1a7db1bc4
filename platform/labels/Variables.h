#pragma once
#include "platform/labels/LabelEngine.h"

#include <QString>
#include <optional>
#include <vector>

namespace vtr::labels {

struct Variable {
    QString name;
    QString contents;
    VariableType type = VariableType::Text;
};

// The variables defined for the next label, in the order of their first
// definition. A redefinition replaces contents and type in place.
class VariableSet {
public:
    void clear() { m_vars.clear(); }
    void define(const QString &name, const QString &contents, VariableType type);
    const Variable *find(const QString &name) const;
    // The contents, or the empty text for a name that is not defined.
    QString contents(const QString &name) const;
    const std::vector<Variable> &all() const { return m_vars; }
    bool isEmpty() const { return m_vars.empty(); }

private:
    std::vector<Variable> m_vars;
};

// A text template filled in: "{Name}" stands for the contents of variable
// Name (names may hold blanks, "-" and umlauts), "{{" and "}}" are literal
// braces, an undefined name gives the empty text and a "{" without its
// closing brace stays as written.
QString expandTemplate(const QString &tmpl, const VariableSet &vars);

// The placeholder that stands for a variable in a template.
QString placeholder(const QString &name);

} // namespace vtr::labels

#pragma once
#include "platform/labels/LabelEngine.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <vector>

namespace vtr::labels {

// A label engine for tests: keeps a journal of every call with its
// arguments and answers the output options from a script. It prints nothing
// and opens no window.
class RecordingEngine : public LabelEngine {
public:
    enum class Op {
        WithholdDesignerAction,
        BeginDefinitions,
        DefineVariable,
        Design,
        PrintStart,
        PrintOptions,
        PrintProgress,
        PrintOne,
        PrintEnd,
    };

    struct Call {
        Op op;
        // The arguments in their order, the parent window left out (it is in
        // `parent`); a type code is kept as its number.
        QVariantList args;
        QPointer<QWidget> parent;
        // One line, for example: defineVariable("Barcode", "10025", 0x4000000D)
        QString text() const;
    };

    void withholdDesignerAction(int action) override;
    void beginDefinitions() override;
    void defineVariable(const QString &name, const QString &contents, VariableType type) override;
    void design(QWidget *parent, const QString &title, int projectKind,
                const QString &projectFile) override;
    void printStart(int projectKind, const QString &projectFile, int printOptions,
                    int progressKind, QWidget *parent, const QString &title) override;
    int printOptions(QWidget *parent, const QString &prompt) override;
    void printProgress(const QString &text, int percent) override;
    void printOne() override;
    void printEnd(int flags) override;

    std::vector<Call> calls;
    // Answers of printOptions, front first; when it runs dry the answer is
    // `defaultOptionsResult`.
    std::deque<int> optionsResults;
    int defaultOptionsResult = 0;
    // Told of each call after it is journalled; may throw (for example an
    // AppError) to make that call fail.
    std::function<void(const Call &)> onCall;

    // Every call as its text line, in order.
    QStringList journal() const;
    // The journal's lines of one operation only.
    QStringList journal(Op op) const;
    // Forgets the calls so far (the scripted answers stay).
    void clear() { calls.clear(); }

    static QString opName(Op op);

private:
    void record(Op op, QVariantList args, QWidget *parent = nullptr);
};

} // namespace vtr::labels

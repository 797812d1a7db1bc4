#pragma once
#include "platform/labels/LabelEngine.h"
#include "platform/labels/ProgressBox.h"
#include "platform/labels/Project.h"
#include "platform/print/Document.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace vtr::labels {

// The program's label engine: variables, the designer on ".lbl" projects,
// and print jobs that place labels on sheets of the print surface's display
// list and hand the finished document to the print sink (or the preview).
class Engine : public LabelEngine {
public:
    Engine();
    ~Engine() override;

    void withholdDesignerAction(int action) override;
    void beginDefinitions() override;
    void defineVariable(const QString &name, const QString &contents, VariableType type) override;
    void design(QWidget *parent, const QString &title, int projectKind, const QString &projectFile) override;
    void printStart(int projectKind, const QString &projectFile, int printOptions, int progressKind,
                    QWidget *parent, const QString &title) override;
    int printOptions(QWidget *parent, const QString &prompt) override;
    void printProgress(const QString &text, int percent) override;
    void printOne() override;
    void printEnd(int flags) override;

    const VariableSet &variables() const { return m_vars; }
    const std::vector<int> &withheldActions() const { return m_withheld; }
    bool hasJob() const { return m_job.has_value(); }
    // The document of the job being built; nullptr without a job.
    const print::Document *jobDocument() const { return m_job ? &m_job->doc : nullptr; }
    // The printer the last confirmed options named (preselected next time).
    const QString &lastPrinter() const { return m_lastPrinter; }
    ProgressBox *progressBox() const { return m_progress; }

private:
    struct Job {
        Project project;
        QString printer;
        int nextSlot = 0; // from 0 on the current sheet
        bool preview = false;
        int printOptions = 0;
        int progressKind = 0;
        QPointer<QWidget> parent;
        QString title;
        print::Document doc;
    };
    void dropJob();
    void showPreview(Job &job);

    VariableSet m_vars;
    std::vector<int> m_withheld;
    std::optional<Job> m_job;
    QString m_lastPrinter;
    QPointer<ProgressBox> m_progress;
};

} // namespace vtr::labels

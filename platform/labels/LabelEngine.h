#pragma once
#include <QString>
#include <QtGlobal>

class QWidget;

namespace vtr::labels {

// Type codes of label variables, with the values the callers pass.
enum class VariableType : quint32 {
    Barcode = 0x4000000D,
    Text = 0x10000000,
    Numeric = 0x08000000,
};

// Project kind of a label project (the only kind there is).
inline constexpr int ProjectKindLabel = 1;

// Error numbers the engine raises (besides the print sink's 482 for a printer
// that is not installed).
inline constexpr int ErrProjectNotFound = 53; // print start: no such project file
inline constexpr int ErrBadFileFormat = 321;  // malformed project or one of a newer version
inline constexpr int ErrProjectWrite = 75;    // the project file cannot be written

// The label engine: variables defined by the caller, label projects, the
// designer and print jobs. Every operation throws AppError on failure.
class LabelEngine {
public:
    virtual ~LabelEngine() = default;

    // Withholds one designer action by its number. Our designer offers no
    // action that could be withheld (it edits exactly the project it was
    // given), so the number is kept and changes nothing.
    virtual void withholdDesignerAction(int action) = 0;

    // Clears the variables; the next definitions form a new set.
    virtual void beginDefinitions() = 0;
    // Defines one variable, or replaces the contents and type of the one
    // already defined under that name (names compare exactly).
    virtual void defineVariable(const QString &name, const QString &contents, VariableType type) = 0;

    // Opens the designer modally on the project file (full path), creating a
    // new project when no file of that name exists. The variables as defined
    // now are the designer's catalogue and sample values.
    virtual void design(QWidget *parent, const QString &title, int projectKind,
                        const QString &projectFile) = 0;

    // Starts a print job on the project (53 when it is missing, 321 when it is
    // malformed). A job still open from before is dropped first.
    virtual void printStart(int projectKind, const QString &projectFile, int printOptions,
                            int progressKind, QWidget *parent, const QString &title) = 0;
    // Shows the output options (printer, first label position, preview):
    // 0 to go on, 1 when the user cancelled (the job is then dropped).
    virtual int printOptions(QWidget *parent, const QString &prompt) = 0;
    // Shows the caller's text and percentage in the progress box.
    virtual void printProgress(const QString &text, int percent) = 0;
    // Places one label, filled with the variables as they stand now.
    virtual void printOne() = 0;
    // Ends the job: the document goes to the printer (or the preview) as one
    // job. Without a started job it does nothing.
    virtual void printEnd(int flags) = 0;
};

} // namespace vtr::labels

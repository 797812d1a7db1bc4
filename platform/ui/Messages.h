#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vtr::ui {

// Icons and button sets of a message box, as the Windows message box knows them.
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The button a box was closed with; the numbers are the classic message-box
// results, so code that stores or compares them keeps its meaning.
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// A default button of 0: neither Enter nor Escape nor the close box answers
// the box; only a button pressed on purpose (a question whose every answer
// has consequences).
inline constexpr int NoDefaultButton = 0;

struct MessageRequest {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1; // 1 = first button of the set, 2 = second, 3 = third, 0 = none
    QWidget *owner = nullptr;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QWidget *owner = nullptr;
    bool masked = false; // a password: shown as dots, never kept
};

enum class FileDialogMode { Open, Save };

struct FileRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    // Filter in the classic form "Description|*.ext|Other|*.a;*.b".
    QString filter;
    QString fileName;
    QString initDir;
    QWidget *owner = nullptr;
};

// The service behind every message box, input box and file dialog. The
// program uses Qt dialogs; tests install a scripted one (tests/support).
class UiService {
public:
    virtual ~UiService() = default;
    virtual Answer messageBox(const MessageRequest &request) = 0;
    // No value when the box was cancelled.
    virtual std::optional<QString> inputBox(const InputRequest &request) = 0;
    // The chosen file's full path; no value when the dialog was cancelled.
    virtual std::optional<QString> fileDialog(const FileRequest &request) = 0;
};

UiService &service();
// Replaces the service in use (nullptr restores the Qt dialogs).
void setService(std::unique_ptr<UiService> service);

// Shows a message box and waits for its answer.
Answer msgBox(const QString &text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString &title = QString(), int defaultButton = 1, QWidget *owner = nullptr);

// Shows an input box; the empty text when it was cancelled (as the classic
// input box reports it).
QString inputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString(), QWidget *owner = nullptr);

// Asks for a password in an input box whose text shows as dots; none when
// it was cancelled.
std::optional<QString> passwordBox(const QString &prompt, const QString &title, QWidget *owner = nullptr);

// A filter of the classic form ("Desc|*.a;*.b|...") as the Qt file dialog
// takes it ("Desc (*.a *.b);;..."); patterns match without regard to case.
QString qtFileFilter(const QString &filter);

// Shows a file dialog and returns the chosen path. Cancelling throws
// AppError 32755, which callers take as "do nothing".
QString fileDialog(const FileRequest &request);

// The answer a box gets when it is closed with Escape or its close box: Cancel
// where the set has one, otherwise its only or last sensible button.
Answer escapeAnswer(Buttons buttons);
// The answer of the default button.
Answer defaultAnswer(Buttons buttons, int defaultButton);
// The answers of a set, in the order the buttons stand.
std::vector<Answer> answersOf(Buttons buttons);

} // namespace vtr::ui

#pragma once
#include "platform/ui/Messages.h"

namespace vtr::ui {

// A service for tests: records every box and answers from a script. When the
// script runs dry, a message box answers with its default button, an input
// box with its default text and a file dialog with cancel.
class ScriptedUi : public UiService {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        int defaultButton;
    };

    std::vector<Message> messages;
    std::vector<InputRequest> inputs;
    std::vector<FileRequest> files;

    std::vector<Answer> answers;                   // next answers, front first
    std::vector<std::optional<QString>> inputAnswers;
    std::vector<std::optional<QString>> fileAnswers;
    // Called for each message box before it answers (for instance to check the
    // state of the program at that moment).
    std::function<void(const Message &)> onMessage;

    Answer messageBox(const MessageRequest &request) override;
    std::optional<QString> inputBox(const InputRequest &request) override;
    std::optional<QString> fileDialog(const FileRequest &request) override;

    QStringList texts() const;
};

// Installs a ScriptedUi for the lifetime of the guard and restores the Qt
// dialogs afterwards; tests reach the recorder through ui().
class ScriptedUiGuard {
public:
    ScriptedUiGuard();
    ~ScriptedUiGuard();
    ScriptedUiGuard(const ScriptedUiGuard &) = delete;
    ScriptedUiGuard &operator=(const ScriptedUiGuard &) = delete;
    ScriptedUi &ui() { return *m_ui; }

private:
    ScriptedUi *m_ui;
};

} // namespace vtr::ui

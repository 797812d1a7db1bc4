#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace vtr::ui {

Answer ScriptedUi::messageBox(const MessageRequest &r)
{
    messages.push_back(Message{r.title, r.text, r.icon, r.buttons, r.defaultButton});
    if (onMessage)
        onMessage(messages.back());
    if (answers.empty()) {
        // A box without a default must be answered by the script.
        if (r.defaultButton == NoDefaultButton) {
            ADD_FAILURE() << "unanswered question without a default: " << r.text.toStdString();
            return escapeAnswer(r.buttons);
        }
        return defaultAnswer(r.buttons, r.defaultButton);
    }
    const Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
}

std::optional<QString> ScriptedUi::inputBox(const InputRequest &r)
{
    inputs.push_back(r);
    if (inputAnswers.empty())
        return r.defaultText;
    const bool cancelled = !inputAnswers.front().has_value();
    const QString text = inputAnswers.front().value_or(QString());
    inputAnswers.erase(inputAnswers.begin());
    if (cancelled)
        return std::nullopt;
    return text;
}

std::optional<QString> ScriptedUi::fileDialog(const FileRequest &r)
{
    files.push_back(r);
    if (fileAnswers.empty())
        return std::nullopt;
    const bool cancelled = !fileAnswers.front().has_value();
    const QString path = fileAnswers.front().value_or(QString());
    fileAnswers.erase(fileAnswers.begin());
    if (cancelled)
        return std::nullopt;
    return path;
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

ScriptedUiGuard::ScriptedUiGuard()
{
    auto ui = std::make_unique<ScriptedUi>();
    m_ui = ui.get();
    setService(std::move(ui));
}

ScriptedUiGuard::~ScriptedUiGuard()
{
    setService(nullptr);
}

} // namespace vtr::ui

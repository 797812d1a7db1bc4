#include "platform/ui/Messages.h"

#include "platform/base/AppError.h"
#include "platform/base/AskGuard.h"
#include "platform/ui/NoDisplay.h"

#include <QApplication>
#include <cstdio>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace vtr::ui {

namespace {

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The captions of a German message box's buttons, whatever Qt's own
// translation says.
QString germanCaption(Answer a)
{
    switch (a) {
    case Answer::OK: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Abbrechen");
    case Answer::Abort: return QStringLiteral("&Abbrechen");
    case Answer::Retry: return QStringLiteral("&Wiederholen");
    case Answer::Ignore: return QStringLiteral("&Ignorieren");
    case Answer::Yes: return QStringLiteral("&Ja");
    case Answer::No: return QStringLiteral("&Nein");
    }
    return QString();
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The message box; as a decision (no default button) only a pressed
// button closes it: Escape and the close box do nothing, and no button
// takes Enter.
class Box : public QMessageBox {
public:
    Box(bool decision, Icon icon, const QString &title, const QString &text, QWidget *owner)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, owner), m_decision(decision)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_decision
            && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_decision && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_decision;
};

class QtUi : public UiService {
public:
    Answer messageBox(const MessageRequest &r) override
    {
        const bool decision = r.defaultButton == NoDefaultButton;
        Box box(decision, qtIcon(r.icon), r.title, r.text, r.owner);
        box.setObjectName(QStringLiteral("vtrMessageBox"));
        const auto answers = answersOf(r.buttons);
        for (Answer a : answers) {
            QPushButton *b = box.addButton(standardButton(a));
            b->setText(germanCaption(a));
            if (decision)
                b->setAutoDefault(false);
        }
        if (!decision) {
            box.setDefaultButton(standardButton(defaultAnswer(r.buttons, r.defaultButton)));
            box.setEscapeButton(box.button(standardButton(escapeAnswer(r.buttons))));
        }
        do
            box.exec();
        while (decision && !box.clickedButton());
        QAbstractButton *clicked = box.clickedButton();
        for (Answer a : answers)
            if (clicked && clicked == box.button(standardButton(a)))
                return a;
        return escapeAnswer(r.buttons);
    }

    std::optional<QString> inputBox(const InputRequest &r) override
    {
        QInputDialog box(r.owner);
        box.setObjectName(QStringLiteral("vtrInputBox"));
        box.setWindowTitle(r.title);
        box.setLabelText(r.prompt);
        box.setTextEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
        box.setTextValue(r.defaultText);
        box.setOkButtonText(germanCaption(Answer::OK));
        box.setCancelButtonText(germanCaption(Answer::Cancel));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    std::optional<QString> fileDialog(const FileRequest &r) override
    {
        QString start = r.initDir;
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
        const QString filter = qtFileFilter(r.filter);
        const QString path = r.mode == FileDialogMode::Open
            ? QFileDialog::getOpenFileName(r.owner, r.title, start, filter)
            : QFileDialog::getSaveFileName(r.owner, r.title, start, filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
};

std::unique_ptr<UiService> &current()
{
    static std::unique_ptr<UiService> s;
    return s;
}

} // namespace

UiService &service()
{
    auto &s = current();
    if (!s)
        s = std::make_unique<QtUi>();
    return *s;
}

void setService(std::unique_ptr<UiService> s)
{
    current() = std::move(s);
}

std::vector<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

Answer defaultAnswer(Buttons buttons, int defaultButton)
{
    const auto answers = answersOf(buttons);
    const auto index = static_cast<std::size_t>(defaultButton - 1);
    return index < answers.size() ? answers[index] : answers.front();
}

Answer escapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return Answer::OK;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNo: return Answer::No;
    }
    return Answer::OK;
}

namespace {
int &echoDepth()
{
    static int depth = 0;
    return depth;
}

void echo(const QString &title, const QString &text)
{
    if (echoDepth() == 0)
        return;
    const QByteArray line = (title + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

// While messages go to standard error and nobody can answer, no box is shown.
bool unanswered()
{
    return echoDepth() > 0 && nobodyToAnswer();
}
} // namespace

EchoMessagesToStandardError::EchoMessagesToStandardError()
{
    ++echoDepth();
}

EchoMessagesToStandardError::~EchoMessagesToStandardError()
{
    --echoDepth();
}

Answer msgBox(const QString &text, Buttons buttons, Icon icon, const QString &title,
              int defaultButton, QWidget *owner)
{
    QString t = title;
    if (t.isEmpty())
        t = QApplication::applicationName();
    echo(t, text);
    checkNoWriteLockHeld(QStringLiteral("message box \"%1\": %2").arg(t, text));
    if (unanswered())
        return defaultButton == NoDefaultButton ? escapeAnswer(buttons) : defaultAnswer(buttons, defaultButton);
    return service().messageBox(MessageRequest{text, t, icon, buttons, defaultButton, owner});
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                 QWidget *owner)
{
    checkNoWriteLockHeld(QStringLiteral("input box \"%1\": %2").arg(title, prompt));
    echo(title, prompt);
    if (unanswered())
        return QString();
    const auto r = service().inputBox(InputRequest{prompt, title, defaultText, owner});
    return r.value_or(QString());
}

std::optional<QString> passwordBox(const QString &prompt, const QString &title, QWidget *owner)
{
    checkNoWriteLockHeld(QStringLiteral("password box \"%1\": %2").arg(title, prompt));
    echo(title, prompt);
    if (unanswered())
        return std::nullopt;
    InputRequest request{prompt, title, QString(), owner};
    request.masked = true;
    return service().inputBox(request);
}

QString fileDialog(const FileRequest &request)
{
    checkNoWriteLockHeld(QStringLiteral("file dialog \"%1\"").arg(request.title));
    const auto r = service().fileDialog(request);
    if (!r)
        throw AppError(err::DialogCancelled, QStringLiteral("CommonDialog"),
                       QStringLiteral("Abbruch gewählt."));
    return *r;
}

// "Desc|*.a;*.b|Other|*.c" -> "Desc (*.a *.b);;Other (*.c)". A description
// that names its patterns in parentheses keeps its wording, with the
// patterns written as the Qt dialog reads them (separated by blanks).
QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        if (open < 0)
            desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else
            desc = desc.left(open) + QLatin1Char('(') + patterns + QLatin1Char(')');
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace vtr::ui

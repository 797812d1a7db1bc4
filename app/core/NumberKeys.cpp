#include "app/core/NumberKeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

bool NumberKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Backspace)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_enter)
            m_enter();
        return true;
    }
    // Shortcuts (Ctrl+A, Ctrl+C) edit and type nothing, whatever text the
    // platform gives them; Ctrl+Alt is AltGr on some keyboards and types.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return false;
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false; // moving and editing keys
    const QChar c = text.at(0);
    if (c.isDigit() && c.unicode() < 128)
        return false;
    if (c == QLatin1Char(',') || (m_minus && c == QLatin1Char('-')))
        return false;
    if (c == QLatin1Char('.')) {
        QLineEdit *line = qobject_cast<QLineEdit *>(watched);
        if (!line)
            if (auto *box = qobject_cast<QComboBox *>(watched))
                line = box->lineEdit();
        if (line)
            line->insert(QStringLiteral(","));
    }
    return true;
}

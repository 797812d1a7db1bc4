#pragma once
#include <QObject>
#include <functional>

// The key filter of a numeric field (a text field or an editable list; one
// filter may watch several): digits, "," and Backspace pass, "." becomes ",",
// a "-" only where `minus` is set; every other character is dropped. Enter
// is dropped too and runs `onEnter` where one is given. Keys that type no
// character (arrows, Tab, Delete, Escape, Ctrl shortcuts) are left alone.
class NumberKeyFilter : public QObject {
    Q_OBJECT
public:
    NumberKeyFilter(bool minus, QObject *parent, std::function<void()> onEnter = {})
        : QObject(parent), m_minus(minus), m_enter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_minus;
    std::function<void()> m_enter;
};

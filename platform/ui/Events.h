#pragma once

#include <QString>

class QEvent;

namespace vtr::ui {

// A press of Return or of the keypad's Enter.
bool isEnterKey(const QEvent *event);

// The mouse pointer of the whole program: the hourglass while work runs.
enum class Pointer { Normal, Hourglass };
void setPointer(Pointer pointer);
Pointer pointer();

// The hourglass for as long as the scope runs; the normal pointer after it,
// however the scope is left. The pointer is one setting, not a stack: the
// normal pointer is back after the scope even when the hourglass was set
// before it.
class HourglassScope {
public:
    HourglassScope() { setPointer(Pointer::Hourglass); }
    ~HourglassScope() { setPointer(Pointer::Normal); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;
};

// A short notice in a small window of its own above the program's windows
// while the program waits for something outside it (no buttons, no focus
// taken, nothing answered). `showWaitNotice` shows or changes it and paints
// it at once; `hideWaitNotice` takes it away; `waitNotice` is the text shown
// now, empty when none.
void showWaitNotice(const QString &text);
void hideWaitNotice();
QString waitNotice();

// Lets pending window events run (repaints, queued clicks), as the classic
// DoEvents did.
void doEvents();

} // namespace vtr::ui

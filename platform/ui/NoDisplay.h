#pragma once
// Running where no display shows the program's windows.
#include <QString>

namespace vtr::ui {

// Whether this program shows its windows nowhere (QT_QPA_PLATFORM=offscreen
// or minimal): nobody sees a dialog or can answer it.
bool noDisplay();

// Set by a program that runs without a display on the real dialogs. Then,
// while an EchoMessagesToStandardError lives (the start-up), no box is
// shown: its text goes to standard error, a message box gives its default
// answer (a decision without one its Escape answer) and an input box counts
// as cancelled, so the caller ends instead of waiting for a press that
// never comes.
void setNobodyToAnswer(bool nobody);
bool nobodyToAnswer();

// Made before the application object of a program that cannot work without
// a screen: when Qt finds no display to show windows on (no DISPLAY or
// WAYLAND_DISPLAY, or one that does not answer), the program writes in
// German on standard error that it needs one and ends with status 1, in
// place of Qt's English abort. What Qt reports while it looks for the
// display is held back and passed on once the application object stands
// (`displayFound`, or the guard's end).
class DisplayGuard {
public:
    explicit DisplayGuard(const QString &program);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    void displayFound();

    // The refusal written for `program`.
    static QString refusalText(const QString &program);
};

} // namespace vtr::ui

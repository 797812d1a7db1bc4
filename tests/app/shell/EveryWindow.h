#pragma once
// Every window and dialog of the program, as the tests that go through all
// of them (texts whole, amount fields typed over) open them: each made by
// its own function, one at a time, with the rights to open it granted.
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class frmArtikel;

namespace shoptest {

class QuietTill;

class EveryWindow {
public:
    using Make = std::function<std::unique_ptr<QWidget>()>;

    // Grants the signed-in staff member every right; needs the back office
    // entered (BackOfficeFixture).
    EveryWindow();
    ~EveryWindow();

    // Name and maker of each window.
    std::vector<std::pair<const char *, Make>> windows;

    // Opens each window in turn as the program does (a back-office window
    // maximised, the rest at their designed size), runs `visit` on it and
    // closes it; a window that cannot be opened fails the test.
    void openEach(const std::function<void(const char *name, QWidget &window)> &visit) const;
    // Runs `visit` on each page `window` can show: every page of its stacked
    // pages, tabs, tab strips and wizard frames, each shown in turn (the
    // page shown first again afterwards); once for the window as it opened.
    static void onEveryPage(QWidget &window, const std::function<void()> &visit);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace shoptest

#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace vtr::shell {

// Opens a file (an absolute path), a web address or a "mailto:" address with
// the program the desktop associates with it. Nothing is reported when the
// desktop cannot open it, as a shell open on Windows reports nothing either.
void open(const QString &target);

// Replaces the desktop for tests; an empty function brings the desktop back.
using OpenFunction = std::function<void(const QString &target)>;
void setOpener(OpenFunction opener);

// Records every target opened while it lives, instead of opening it.
class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener &) = delete;
    RecordingOpener &operator=(const RecordingOpener &) = delete;
    QStringList targets;
};

} // namespace vtr::shell

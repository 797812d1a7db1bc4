#pragma once
#include <QString>

namespace vtr::labels {

// The file in `folder` whose name equals `name` without regard to letter case
// ("KundenKarte.lbl" is found for "Kundenkarte.lbl"), as its full path with
// the file's own spelling; an exact match wins over others. Empty when the
// folder holds no such file. Every "does the project exist" check and every
// project the engine opens or saves goes through this lookup.
QString findProjectFile(const QString &folder, const QString &name);

// The same for a full path: the folder part is taken as given, the file
// name is looked up. Empty when there is no such file.
QString findProjectPath(const QString &path);

} // namespace vtr::labels

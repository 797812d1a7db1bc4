#include "platform/ui/Icons.h"

#include <QApplication>
#include <QHash>

namespace vtr::ui {

const QIcon &standardIcon(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> made;
    auto it = made.find(int(which));
    if (it == made.end())
        it = made.insert(int(which), QApplication::style()->standardIcon(which));
    return *it;
}

} // namespace vtr::ui

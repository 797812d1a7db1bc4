#pragma once
// The style's standard icons, made once each: a list of thousands of rows
// (customers, staff, search hits) shares one icon instead of decoding the
// style's pictures again for every row.
#include <QIcon>
#include <QStyle>

namespace vtr::ui {

// The application style's icon `which`, made on first use and kept.
const QIcon &standardIcon(QStyle::StandardPixmap which);

} // namespace vtr::ui

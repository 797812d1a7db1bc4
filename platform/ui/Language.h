#pragma once

namespace vtr::ui {

// Makes the program speak German whatever the machine's locale: installs
// Qt's German translator (Debian's qt6-translations-l10n), so that Qt's
// standard dialogs and buttons (file and colour dialogs, the overwrite
// question) are German, and makes German the default locale (weekday and
// month names, the file dialog's dates). Call once after the application
// object exists; later calls do nothing. False when Qt's German
// translations are not installed (the program then runs with Qt's English
// texts in its standard dialogs; our own boxes stay German).
bool useGermanLanguage();

} // namespace vtr::ui

#pragma once
// What the stock-taking, order-proposal and goods-receipt windows share: the
// key rules of their quantity fields, the start of their list prints, and
// plugging the first two into the article window.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
namespace vtr::print { class PrintSurface; }

// Starts a list print on the article window's print surface: margins of
// 600 twips on every side, then the document named `name`.
void StartListDocument(vtr::print::PrintSurface &p, const QString &name);

// The quantity field's keys: digits, "," and backspace pass, "." becomes
// ",", Enter runs `onEnter` (the key itself is dropped), every other
// character is dropped, so no sign or letter can be typed. Keys that type
// no character (arrows, Delete, Tab) pass.
void filterMengeKeys(QLineEdit *field, std::function<void()> onEnter);

// Plugs stock-taking ("FileInventur") and order proposals
// ("FileBestellVorschlag") into the article window's tools.
void RegisterArtikelBestandDialogs();

#pragma once
// What the stock-taking and order-proposal windows share: the key rules of
// their quantity fields, and plugging both into the article window.
#include <QObject>
#include <functional>

class QLineEdit;

// The quantity field's keys: digits, "," and backspace pass, "." becomes
// ",", Enter runs `onEnter` (the key itself is dropped), every other
// character is dropped, so no sign or letter can be typed. Keys that type
// no character (arrows, Delete, Tab) pass.
void filterMengeKeys(QLineEdit *field, std::function<void()> onEnter);

// Plugs stock-taking ("FileInventur") and order proposals
// ("FileBestellVorschlag") into the article window's tools.
void RegisterArtikelBestandDialogs();

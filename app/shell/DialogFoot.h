#pragma once
// The button row at the foot of a back-office dialog.
#include <initializer_list>

class QPushButton;
class QVBoxLayout;

// Adds a row under what `layout` holds so far: the buttons side by side in
// their order at its right end, 240 twips in from either side.
void AddDialogFoot(QVBoxLayout *layout, std::initializer_list<QPushButton *> buttons);

#pragma once
#include "platform/labels/LabelEngine.h"

#include <memory>

// The program's one label engine (the main window's `mainLabel`), which the
// article and customer windows print and design their labels with. Created
// on first use; tests put a recording engine in its place.
vtr::labels::LabelEngine &mainLabel();
// Replaces the engine in use; nullptr drops it, so the next use creates the
// program's engine afresh.
void setMainLabel(std::unique_ptr<vtr::labels::LabelEngine> engine);

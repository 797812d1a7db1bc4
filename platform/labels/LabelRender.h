#pragma once
#include "platform/labels/Project.h"
#include "platform/print/Document.h"

#include <QPointF>

namespace vtr::labels {

// Labels are drawn onto the print surface's display list: texts, lines,
// pictures and barcode bars as filled rectangles, all in twips.

// Appends one object, filled with the variables, with the label's top left
// corner at `originMm` on the paper.
void renderObject(const LabelObject &object, const VariableSet &vars, const QPointF &originMm,
                  print::Page &page);
// Appends every object of the label.
void renderLabel(const Project &project, const VariableSet &vars, const QPointF &originMm,
                 print::Page &page);

// An empty document on the project's paper.
print::Document emptySheetDocument(const Project &project, const QString &name);
// One sheet with the same label in every slot (the designer's sheet preview).
print::Document sampleSheet(const Project &project, const VariableSet &vars);
// One page the size of the label holding just that label (the designer's view).
print::Document singleLabel(const Project &project, const VariableSet &vars);

// The object's font (face, size, bold, italic) as the display list takes it.
QFont objectFont(const LabelObject &object);

} // namespace vtr::labels

#pragma once
#include "app/kit/Abfragen.h"

#include <QString>

class ResultGrid;

// Fills the result grid from a query's rows: one column per field (its name
// in the header row), one row per record in the order read. Each column's
// width and each cell's kind follow the field's type: whole numbers 1200
// twips, integer cells; money and other decimal numbers 1200 twips, number
// cells with `decimalStellen` decimals showing the value in `vkPreisFormat`;
// dates 2000 twips, text cells; everything else 3600 twips, text cells with
// the value's text form. A Null leaves its cell empty. The type is taken from
// the column's values, since a query's computed columns have no declared
// type: a column whose values are all Null counts as text.
void FillResultGrid(ResultGrid &grid, const AbfrageErgebnis &rows, int decimalStellen, const QString &vkPreisFormat);

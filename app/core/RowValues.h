#pragma once
// Typed rows read a Null date or time as an invalid one; shown through
// vbFormat it must stay Null (an empty cell), not the zero date.
#include <QVariant>

template <typename T> QVariant NullIfInvalid(const T &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

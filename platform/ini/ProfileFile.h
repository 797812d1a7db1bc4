#pragma once
#include "platform/text/FileUpdate.h"

#include <QString>
#include <functional>

namespace vtr::ini {

// Settings files ("konfig.ini", "order.ini", ...) with the rules of the
// Windows private-profile functions:
// - lines "[Section]" open a section, lines "Key=Value" follow it;
// - section and key names match without regard to letter case; the first
//   section and the first key of a name count;
// - blanks (spaces, tabs) around names and values are not part of them, and
//   one pair of enclosing double or single quotes around a value is dropped;
// - files are Windows-1252 and end their lines in CR LF (CR or LF alone are
//   read too).

// The value, or `defaultValue` when the file, the section or the key is
// missing; never creates the file. At most `maxLength` characters, as a
// caller's buffer of maxLength + 1 characters would hold.
QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defaultValue = QString(), int maxLength = 254);

// Stores `value` under the key, creating file, section and key as needed.
// Only the key's own line changes (or is added); every other byte of the
// file stays as it was. An empty value keeps the key with an empty value.
// Line breaks inside the value are written as blanks, so a value can never
// add lines of its own. The new file replaces the old one in one rename, so
// a reader on another till sees either the old or the new file; writers on
// one file take turns through a lock file beside it. A file that exists but
// cannot be read is left as it is, so no key is ever lost. The result is
// false when the file was not written, with the error number: 70 (no right
// to read or write, or the lock was not had in time), 75 (the file could
// not be read), 76 (missing folder).
vtr::text::WriteResult writeString(const QString &file, const QString &section, const QString &key,
                 const QString &value);

// A read and a write of one key as one step: `next` gets the key's current
// value (as readString gives it, without its length limit; the empty text
// when file, section or key are missing) and returns the value to store,
// which is written as writeString writes it. The file's writers' lock is
// held from the read to the write, so no other writer on any PC changes
// the file in between: a counter drawn this way never hands out a number
// twice. `next` is not called when the lock or the file cannot be had; the
// result is writeString's.
vtr::text::WriteResult updateString(const QString &file, const QString &section, const QString &key,
                                    const std::function<QString(const QString &current)> &next);

} // namespace vtr::ini

#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

class QAbstractItemView;
class QWidget;

namespace vtr::test {

// Folder under the build tree where tests leave screenshots, PDFs and
// rendered pages for a reviewer to look at. Created on first use.
QString reviewDir();

// Folder of small data files that tests read (tests/fixtures).
QString fixtureDir();

// Whole file as bytes; empty when missing.
QByteArray readFileBytes(const QString &path);

// Writes bytes to a file, creating folders; returns false on failure.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// What a review picture shows. An area shows something when it holds
// pixels of clearly different colours (text, lines, a picture), not one
// flat fill.
bool showsSomething(const QImage &picture, const QRect &area);
// A child of `window` named `name` is visible (of a control array, the
// visible member), lies wholly inside the window's picture and its area
// there shows something.
::testing::AssertionResult showsChild(const QWidget &window, const QImage &picture, const QString &name);
// Every text of `window` that is wider than its room, as "name: text":
// labels (a wrapped one that needs more height than it has), push buttons,
// check boxes and radio buttons (against the rectangle their style draws
// the text in; a button with a `captionWhole` property answers for itself),
// group box titles and the sections of list headers, measured with the
// widget's own font, and the rows of lists (clippedRows). Only widgets
// visible in the window count; access-key marks are left out.
QStringList clippedTexts(const QWidget &window);
// Every text of a shown row of `view` whose ink, drawn in the middle of its
// row with the item's font, reaches past the row's top or bottom (the dots
// of "Ö" above a row only as high as the font's line), as "name: text".
QStringList clippedRows(const QAbstractItemView &view);

// The pages a PDF file holds (its page objects); -1 when it is no PDF.
int pdfPageCount(const QString &path);

// Runs `body` as a user who owns none of the test's files and returns its
// result: when the tests run as root, in a child process under the user id
// 65534 (files the child must reach need rights for others); otherwise in
// this process as the current user. `body` returns a small number (0..255).
int runAsOtherUser(const std::function<int()> &body);

} // namespace vtr::test

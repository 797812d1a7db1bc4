#pragma once
#include "platform/labels/Variables.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace vtr::labels {

// Lengths of a project are millimetres, measured from the top left corner
// of the paper (media) or of the label (objects).

// Paper codes, as the print surface knows them.
inline constexpr int PaperLetter = 1;
inline constexpr int PaperA4 = 9;
inline constexpr int PaperUser = 256;

// The sheet the labels sit on. A label printer's single-label medium is one
// column and one row on a user-defined paper of the label's size.
struct Media {
    int paperCode = PaperA4;
    double paperWidth = 210, paperHeight = 297; // used with PaperUser
    double labelWidth = 70, labelHeight = 37;
    int columns = 3, rows = 8;
    double marginLeft = 0, marginTop = 0;
    double gapX = 0, gapY = 0;

    QSizeF paper() const;
    int labelsPerSheet() const { return columns * rows; }
    // The box of the label in slot `slot` (0 = top left, row by row).
    QRectF slot(int slot) const;
    bool operator==(const Media &) const = default;
};

enum class ObjectKind { Text, Barcode, Line, Frame, Picture };
enum class Symbology { Automatic, Ean13, Ean8, Code128, Code39 };
enum class Align { Left = 0, Centre = 1, Right = 2 };

struct LabelObject {
    ObjectKind kind = ObjectKind::Text;
    // The object's box. A line runs from its top left to its bottom right
    // corner (a height of 0 gives a horizontal line).
    QRectF box;

    // Text
    QString textTemplate;
    QString fontFace = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    bool wrap = false;

    // Barcode
    QString variable;
    Symbology symbology = Symbology::Automatic;
    bool humanReadable = true;

    // Line and frame
    double lineWidth = 0.3;

    // Picture
    QImage picture;

    bool operator==(const LabelObject &o) const;
};

struct Project {
    Media media;
    std::vector<LabelObject> objects;
    bool operator==(const Project &) const = default;
};

// A new project: an A4 sheet of 3 x 8 labels of 70 x 37 mm with the first
// barcode variable as a barcode and the first two text variables as text
// lines (whatever the catalogue holds of them).
Project defaultProject(const VariableSet &vars);

// The ".lbl" file format: UTF-8 JSON with a format name and a version.
// Reading is all or nothing; a file that is malformed, of another format or
// of a newer version is refused with AppError 321, a missing one with 53.
// Writing replaces the file in one step (75 when it cannot be written).
class ProjectFormat {
public:
    static constexpr int Version = 1;
    static constexpr const char *FormatName = "VTRNTLRA-Etikettvorlage";

    static Project parse(const QByteArray &bytes);
    static QByteArray serialize(const Project &project);
    static Project read(const QString &path);
    static void write(const QString &path, const Project &project);
};

// Millimetres to twips and back.
inline constexpr double TwipsPerMm = 1440.0 / 25.4;
inline double mmToTwips(double mm) { return mm * TwipsPerMm; }

} // namespace vtr::labels

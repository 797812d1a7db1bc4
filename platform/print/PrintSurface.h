#pragma once
#include "platform/print/Document.h"
#include "platform/print/Render.h"
#include "platform/print/TableFormat.h"

#include <QFont>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace vtr::print {

// Paper codes of the surface.
inline constexpr int PaperLetter = 1;
inline constexpr int PaperA4 = 9;
inline constexpr int PaperA5 = 11;
inline constexpr int PaperUser = 256;

// The print surface every document, receipt, list and report is drawn on.
// One instance per printing window; its settings (printer, paper, margins,
// font, alignment, border) stay from one document to the next. Lengths are
// twips; the callers pass what they compute (layout centimetres times 544 or
// 480, or plain twips).
//
// A document is started, filled and ended; printing hands the ended document
// to the print sink as one job, aborting drops it. Text and tables flow down
// the page and continue on a new page when they reach the bottom margin.
class PrintSurface : public QObject {
    Q_OBJECT
public:
    explicit PrintSurface(QObject *parent = nullptr);
    ~PrintSurface() override;

    // Printer by device name; the name is checked when a job is printed.
    void setDevice(const QString &name) { m_device = name; }
    const QString &device() const { return m_device; }
    // A device setting some callers pass after the printer (4); kept, no effect.
    void setDeviceSetting(int value) { m_deviceSetting = value; }
    int deviceSetting() const { return m_deviceSetting; }

    // Paper code 1 (Letter), 9 (A4), 11 (A5) or 256 (user-defined: width and
    // height as set). Applies to documents started afterwards. Other codes
    // throw AppError(5).
    void setPaperSize(int code);
    int paperSize() const { return m_paperCode; }
    void setPaperWidth(double twips);
    void setPaperHeight(double twips);
    // The paper of the next (or current) document, in twips.
    double pageWidth() const;
    double pageHeight() const;

    void setMarginLeft(double v) { m_margins.left = v; }
    void setMarginTop(double v) { m_margins.top = v; }
    void setMarginRight(double v) { m_margins.right = v; }
    void setMarginBottom(double v) { m_margins.bottom = v; }
    double marginLeft() const { return m_margins.left; }
    double marginTop() const { return m_margins.top; }
    double marginRight() const { return m_margins.right; }
    double marginBottom() const { return m_margins.bottom; }

    void setDocumentName(const QString &name);
    const QString &documentName() const { return m_docName; }

    // An empty document of the paper set so far; the position is the top left
    // corner inside the margins. A document still open is dropped.
    void startDoc();
    // The document is complete; a preview now shows all of it.
    void endDoc();
    // The ended document goes to the printer as one job (again on every
    // call). Throws AppError(5) without an ended document, and the sink's
    // error when the printer refuses.
    void printDoc();
    // Takes a complete document built elsewhere (label sheets) as the ended
    // document, ready to print or to show in a preview.
    void setEndedDocument(Document doc);
    // Drops the document being built (or the ended one): nothing is printed.
    void abortDoc();
    bool isDocOpen() const { return m_state == State::Open; }
    bool isDocEnded() const { return m_state == State::Ended; }
    // The document being built or ended; nullptr when there is none.
    const Document *document() const { return m_doc ? &*m_doc : nullptr; }
    // The document's listing for tests; empty without a document.
    QString dump() const;

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x);
    void setCurrentY(double y);

    // 0 left, 1 centred, 2 right: for text lines and the placement of tables.
    void setTextAlign(int align);
    int textAlign() const { return m_align; }

    // Whole font (face, size, bold, italic, underline).
    void setFont(const QFont &font) { m_font = font; }
    const QFont &font() const { return m_font; }
    void setFontName(const QString &name) { m_font.setFamily(name); }
    QString fontName() const { return m_font.family(); }
    void setFontSize(double points);
    double fontSize() const { return m_font.pointSizeF(); }
    void setFontBold(bool on) { m_font.setBold(on); }
    bool fontBold() const { return m_font.bold(); }
    void setFontItalic(bool on) { m_font.setItalic(on); }
    void setFontUnderline(bool on) { m_font.setUnderline(on); }
    bool fontUnderline() const { return m_font.underline(); }

    // Text at the current position, no line break of its own; a CR LF (or a
    // lone LF) ends the line and the next starts one line lower at the left
    // margin. Words that pass the right margin wrap to the next line; tabs
    // stop every half inch from the left margin.
    void text(const QString &text);
    // Text followed by a line end.
    void paragraph(const QString &text);

    // A picture with its top left corner at (x, y); width and height 0 give
    // its own size (its resolution, 96 dpi when it has none).
    void drawPicture(const QImage &picture, double x, double y, double width = 0, double height = 0);

    // Table group around one or more tables; border style of the group's rows:
    // 0 none, 1 rule below, 2 rule above, 3 rules above and below, 4 frame,
    // 5 thin rule below, 6 frame with column lines and a strong rule below,
    // 7 grid (frame and column lines).
    void startTable();
    void endTable();
    void setTableBorder(int style) { m_border = style; }
    int tableBorder() const { return m_border; }
    // A table from a column format ("<25mm|>30mm"), a header row and a body
    // row, cells separated by "|", a CR LF inside a cell starting another line
    // in it. The table is placed at the current y by the text alignment and
    // the position then lies below it, at the left margin.
    void addTable(const QString &format, const QString &header, const QString &body);

    // Preview zoom in percent, and a redraw of an attached preview.
    void setZoom(double percent);
    double zoom() const { return m_zoom; }
    void refresh() { emit changed(); }

    // The print dialog some list prints show first; kind as the caller passes
    // it. True when printing may go on. Without a handler it is true.
    using PrintDialogHandler = std::function<bool(PrintSurface &, int kind)>;
    static void setPrintDialogHandler(PrintDialogHandler handler);
    bool printDialog(int kind);

    // Told of every page while a job goes out (a preview shows it).
    void setProgressHandler(ProgressFn fn) { m_progress = std::move(fn); }

    // Cell padding inside tables, in twips.
    static constexpr double CellPadX = 60;
    static constexpr double CellPadY = 25;
    static constexpr double TabStop = 720;

signals:
    // The document or the view settings changed (started, ended, dropped, zoom).
    void changed();

private:
    enum class State { Idle, Open, Ended };
    void requireOpen(const char *what) const;
    Page &page();
    void newPage();
    void newLine();
    void ensureRoom(double height);
    double lineHeight(const QFont &f) const;
    double textWidth(const QFont &f, const QString &s) const;
    double rightEdge() const { return m_doc->paper.width() - m_margins.right; }
    double bottomEdge() const { return m_doc->paper.height() - m_margins.bottom; }
    void emitSegment(const QString &segment);
    void resetLine();
    void placeText(const QRectF &box, const QString &text, double ascent);
    QStringList wrapCell(const QString &cell, double width) const;
    void addRow(const std::vector<TableColumn> &cols, double x0, const QString &row);

    QString m_device;
    int m_deviceSetting = 0;
    int m_paperCode = PaperA4;
    double m_userWidth = 11906;
    double m_userHeight = 16838;
    Margins m_margins{1440, 1440, 1440, 1440};
    QString m_docName;
    QFont m_font;
    int m_align = 0;
    int m_border = 0;
    double m_zoom = 100.0;

    State m_state = State::Idle;
    std::optional<Document> m_doc;
    double m_x = 0;
    double m_y = 0;
    double m_lineMax = 0; // tallest line height used on the current line
    // Texts of the current line (indices into the page), aligned on the
    // baseline of the tallest font among them.
    std::vector<size_t> m_lineOps;
    double m_lineAscent = 0;
    ProgressFn m_progress;
};

// Builds a document with `fill` (which starts it), ends it and prints it as
// one job. An error on the way drops the document and is raised again.
template <typename Fill> void printDocument(PrintSurface &p, Fill &&fill)
{
    try {
        fill();
        p.endDoc();
        p.printDoc();
    } catch (...) {
        p.abortDoc();
        throw;
    }
}

} // namespace vtr::print

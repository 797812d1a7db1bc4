#include "platform/print/PrintSurface.h"

#include "platform/base/AppError.h"
#include "platform/print/PrintSink.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>

namespace vtr::print {

namespace {

const QString Source = QStringLiteral("PrintSurface");

[[noreturn]] void invalid(const QString &what)
{
    throw AppError(err::InvalidProcedureCall, Source, what);
}

QSizeF paperFor(int code, double userW, double userH)
{
    switch (code) {
    case PaperLetter:
        return {12240, 15840};
    case PaperA5:
        return {8391, 11906};
    case PaperUser:
        return {userW, userH};
    case PaperA4:
    default:
        return {11906, 16838};
    }
}

QString lineEndsNormalised(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.remove(QLatin1Char('\r'));
    return s;
}

PrintSurface::PrintDialogHandler &dialogHandler()
{
    static PrintSurface::PrintDialogHandler handler;
    return handler;
}

} // namespace

QStringList wrapWords(const QFontMetricsF &fm, const QString &line, double width)
{
    if (width <= 0 || fm.horizontalAdvance(line) <= width)
        return {line};
    static const QRegularExpression tokens(QStringLiteral("\\s+|\\S+"));
    QStringList out;
    QString cur;
    auto it = tokens.globalMatch(line);
    while (it.hasNext()) {
        const QString tok = it.next().captured();
        const bool space = tok.front().isSpace();
        if (!space && !cur.trimmed().isEmpty() && fm.horizontalAdvance(cur + tok) > width) {
            out << cur.trimmed();
            cur.clear();
        }
        if (space && cur.isEmpty() && !out.isEmpty())
            continue;
        cur += tok;
    }
    if (!cur.isEmpty() || out.isEmpty())
        out << (out.isEmpty() ? cur : cur.trimmed());
    return out;
}

PrintSurface::PrintSurface(QObject *parent) : QObject(parent), m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(10);
}

PrintSurface::~PrintSurface() = default;

void PrintSurface::setPaperSize(int code)
{
    if (code != PaperLetter && code != PaperA4 && code != PaperA5 && code != PaperUser)
        invalid(QStringLiteral("Unbekanntes Papierformat %1").arg(code));
    m_paperCode = code;
}

void PrintSurface::setPaperWidth(double twips)
{
    if (!(twips > 0))
        invalid(QStringLiteral("Ungültige Papierbreite %1").arg(twips));
    m_userWidth = twips;
}

void PrintSurface::setPaperHeight(double twips)
{
    if (!(twips > 0))
        invalid(QStringLiteral("Ungültige Papierhöhe %1").arg(twips));
    m_userHeight = twips;
}

double PrintSurface::pageWidth() const
{
    return m_doc ? m_doc->paper.width() : paperFor(m_paperCode, m_userWidth, m_userHeight).width();
}

double PrintSurface::pageHeight() const
{
    return m_doc ? m_doc->paper.height() : paperFor(m_paperCode, m_userWidth, m_userHeight).height();
}

void PrintSurface::setDocumentName(const QString &name)
{
    m_docName = name;
    if (m_doc && m_state == State::Open)
        m_doc->name = name;
}

void PrintSurface::startDoc()
{
    m_doc.emplace();
    m_doc->name = m_docName;
    m_doc->paperCode = m_paperCode;
    m_doc->paper = paperFor(m_paperCode, m_userWidth, m_userHeight);
    m_doc->margins = m_margins;
    m_state = State::Open;
    newPage();
    emit changed();
}

void PrintSurface::endDoc()
{
    requireOpen("EndDoc");
    m_state = State::Ended;
    emit changed();
}

void PrintSurface::printDoc()
{
    if (m_state != State::Ended || !m_doc)
        invalid(QStringLiteral("Es ist kein abgeschlossenes Dokument zum Drucken vorhanden."));
    printSink().print(*m_doc, m_device, m_progress);
}

void PrintSurface::setEndedDocument(Document doc)
{
    m_doc = std::move(doc);
    m_state = State::Ended;
    resetLine();
    emit changed();
}

void PrintSurface::abortDoc()
{
    m_doc.reset();
    m_state = State::Idle;
    emit changed();
}

QString PrintSurface::dump() const
{
    return m_doc ? m_doc->dump() : QString();
}

void PrintSurface::setCurrentX(double x)
{
    m_x = x;
}

void PrintSurface::setCurrentY(double y)
{
    m_y = y;
    resetLine();
}

void PrintSurface::resetLine()
{
    m_lineMax = 0;
    m_lineOps.clear();
    m_lineAscent = 0;
}

void PrintSurface::placeText(const QRectF &box, const QString &text, double ascent)
{
    auto &ops = page().ops;
    if (ascent > m_lineAscent) {
        const double shift = ascent - m_lineAscent;
        for (size_t i : m_lineOps)
            std::get<TextOp>(ops[i]).box.translate(0, shift);
        m_lineAscent = ascent;
    }
    QRectF b = box;
    b.moveTop(m_y + (m_lineAscent - ascent));
    ops.push_back(TextOp{b, text, m_font, 0, false});
    m_lineOps.push_back(ops.size() - 1);
}

void PrintSurface::setTextAlign(int align)
{
    if (align < 0 || align > 2)
        invalid(QStringLiteral("Ungültige Ausrichtung %1").arg(align));
    m_align = align;
}

void PrintSurface::setFontSize(double points)
{
    if (!(points > 0) || points > 1000)
        invalid(QStringLiteral("Ungültige Schriftgröße %1").arg(points));
    m_font.setPointSizeF(points);
}

void PrintSurface::setZoom(double percent)
{
    if (!(percent > 0))
        invalid(QStringLiteral("Ungültiger Zoom %1").arg(percent));
    m_zoom = percent;
    emit changed();
}

void PrintSurface::setPrintDialogHandler(PrintDialogHandler handler)
{
    dialogHandler() = std::move(handler);
}

bool PrintSurface::printDialog(int kind)
{
    return dialogHandler() ? dialogHandler()(*this, kind) : true;
}

void PrintSurface::requireOpen(const char *what) const
{
    if (m_state != State::Open || !m_doc)
        invalid(QStringLiteral("%1: Es wurde kein Dokument begonnen.").arg(QLatin1String(what)));
}

Page &PrintSurface::page()
{
    return m_doc->pages.back();
}

void PrintSurface::newPage()
{
    m_doc->pages.emplace_back();
    m_x = m_margins.left;
    m_y = m_margins.top;
    resetLine();
}

void PrintSurface::newLine()
{
    m_y += m_lineMax > 0 ? m_lineMax : lineHeight(m_font);
    m_x = m_margins.left;
    resetLine();
}

void PrintSurface::ensureRoom(double height)
{
    if (m_y + height > bottomEdge() && m_y > m_margins.top + 0.5)
        newPage();
}

double PrintSurface::lineHeight(const QFont &f) const
{
    return QFontMetricsF(twipFont(f)).lineSpacing();
}

double PrintSurface::textWidth(const QFont &f, const QString &s) const
{
    return QFontMetricsF(twipFont(f)).horizontalAdvance(s);
}

void PrintSurface::text(const QString &text)
{
    requireOpen("Text");
    const QStringList segments = lineEndsNormalised(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (!segments[i].isEmpty())
            emitSegment(segments[i]);
        if (i + 1 < segments.size())
            newLine();
    }
}

void PrintSurface::paragraph(const QString &t)
{
    text(t + QStringLiteral("\r\n"));
}

void PrintSurface::emitSegment(const QString &segment)
{
    const QFontMetricsF fm(twipFont(m_font));
    const double lh = fm.lineSpacing();
    const double left = m_margins.left;
    ensureRoom(lh);
    m_lineMax = std::max(m_lineMax, lh);

    if (m_align != 0) {
        QString flat = segment;
        flat.replace(QLatin1Char('\t'), QStringLiteral("    "));
        const double avail = rightEdge() - left;
        const QStringList lines = wrapWords(fm, flat, avail);
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0) {
                newLine();
                ensureRoom(lh);
                m_lineMax = lh;
            }
            const double w = fm.horizontalAdvance(lines[k]);
            const double x = m_align == 1 ? left + (avail - w) / 2 : rightEdge() - w;
            placeText(QRectF(x, m_y, w, lh), lines[k], fm.ascent());
            m_x = x + w;
        }
        return;
    }

    QString run;
    double runX = m_x;
    auto flush = [&] {
        const QString t = run;
        if (!t.trimmed().isEmpty())
            placeText(QRectF(runX, m_y, fm.horizontalAdvance(t), lh), t, fm.ascent());
        run.clear();
    };
    static const QRegularExpression tokens(QStringLiteral("\\t|[^\\S\\t]+|[^\\s]+"));
    auto it = tokens.globalMatch(segment);
    while (it.hasNext()) {
        const QString tok = it.next().captured();
        if (tok == QLatin1String("\t")) {
            flush();
            m_x = left + (std::floor((m_x - left) / TabStop + 1e-9) + 1) * TabStop;
            runX = m_x;
            continue;
        }
        if (tok.front().isSpace()) {
            run += tok;
            m_x = runX + fm.horizontalAdvance(run);
            continue;
        }
        if (runX + fm.horizontalAdvance(run + tok) > rightEdge() && m_x > left + 1) {
            while (run.endsWith(QLatin1Char(' ')))
                run.chop(1);
            flush();
            newLine();
            ensureRoom(lh);
            m_lineMax = lh;
            runX = m_x;
        }
        run += tok;
        m_x = runX + fm.horizontalAdvance(run);
    }
    flush();
}

void PrintSurface::drawPicture(const QImage &picture, double x, double y, double width, double height)
{
    requireOpen("DrawPicture");
    if (picture.isNull())
        return;
    const double dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96.0;
    const double w = width > 0 ? width : picture.width() * 1440.0 / dpiX;
    const double h = height > 0 ? height : picture.height() * 1440.0 / dpiY;
    page().ops.emplace_back(std::in_place_type<PictureOp>, PictureOp{QRectF(x, y, w, h), picture});
}

void PrintSurface::startTable()
{
    requireOpen("StartTable");
}

void PrintSurface::endTable()
{
    requireOpen("EndTable");
    m_x = m_margins.left;
}

void PrintSurface::addTable(const QString &format, const QString &header, const QString &body)
{
    requireOpen("AddTable");
    const std::vector<TableColumn> cols = parseTableFormat(format);
    if (cols.empty())
        return;
    double total = 0;
    for (const TableColumn &c : cols)
        total += c.width;
    const double left = m_margins.left;
    const double avail = rightEdge() - left;
    const double x0 = m_align == 1 ? left + (avail - total) / 2 : m_align == 2 ? rightEdge() - total : left;
    if (!header.isEmpty()) {
        const QFont saved = m_font;
        m_font.setBold(true);
        addRow(cols, x0, header);
        m_font = saved;
    }
    addRow(cols, x0, body);
    m_x = left;
    resetLine();
}

void PrintSurface::addRow(const std::vector<TableColumn> &cols, double x0, const QString &row)
{
    const QFontMetricsF fm(twipFont(m_font));
    const double lh = fm.lineSpacing();
    const QStringList cells = row.split(QLatin1Char('|'));
    std::vector<QStringList> lines(cols.size());
    qsizetype maxLines = 1;
    for (size_t i = 0; i < cols.size(); ++i) {
        const QString cell = static_cast<qsizetype>(i) < cells.size() ? cells[i] : QString();
        const double inner = std::max(0.0, cols[i].width - 2 * CellPadX);
        for (const QString &sub : lineEndsNormalised(cell).split(QLatin1Char('\n')))
            lines[i] << (inner > 0 ? wrapWords(fm, sub, inner) : QStringList{sub});
        maxLines = std::max(maxLines, lines[i].size());
    }
    const double height = maxLines * lh + 2 * CellPadY;
    ensureRoom(height);
    const double y = m_y;

    double x = x0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const double inner = std::max(0.0, cols[i].width - 2 * CellPadX);
        for (qsizetype k = 0; k < lines[i].size(); ++k)
            if (!lines[i][k].trimmed().isEmpty())
                page().ops.push_back(TextOp{QRectF(x + CellPadX, y + CellPadY + k * lh, inner, lh), lines[i][k],
                                            m_font, static_cast<int>(cols[i].align), true});
        x += cols[i].width;
    }

    const double x1 = x;
    const double y1 = y + height;
    auto line = [&](double ax, double ay, double bx, double by, double w = 10) {
        LineOp op;
        op.line = QLineF(ax, ay, bx, by);
        op.width = w;
        page().ops.emplace_back(std::in_place_type<LineOp>, op);
    };
    auto columnLines = [&] {
        double cx = x0;
        for (size_t i = 0; i + 1 < cols.size(); ++i) {
            cx += cols[i].width;
            line(cx, y, cx, y1);
        }
    };
    auto frame = [&] {
        line(x0, y, x1, y);
        line(x0, y1, x1, y1);
        line(x0, y, x0, y1);
        line(x1, y, x1, y1);
    };
    switch (m_border) {
    case 1: line(x0, y1, x1, y1); break;
    case 2: line(x0, y, x1, y); break;
    case 3: line(x0, y, x1, y); line(x0, y1, x1, y1); break;
    case 4: frame(); break;
    case 5: line(x0, y1, x1, y1, 5); break;
    case 6: frame(); columnLines(); line(x0, y1, x1, y1, 25); break;
    case 7: frame(); columnLines(); break;
    default: break;
    }
    m_y = y1;
}

} // namespace vtr::print

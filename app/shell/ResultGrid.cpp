#include "app/shell/ResultGrid.h"

#include "platform/print/PrintSurface.h"
#include "platform/print/TableFormat.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>

#include <algorithm>

namespace {

enum Role { RoleRaw = Qt::UserRole, RoleType, RoleDecimals, RoleWidth };

const QString CrLf = QStringLiteral("\r\n");
const QString NotWritten = QStringLiteral("Die Datei kann nicht geschrieben werden.");

// A cell of the spreadsheet file: quoted where a tab, quote or line end in
// it would break the columns.
QString sheetField(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Text for HTML in Windows-1252: markup characters escaped, characters the
// page cannot hold as numeric references.
QString htmlText(const QString &text)
{
    QString out;
    for (const char32_t cp : text.toUcs4()) {
        switch (cp) {
        case U'&': out += QStringLiteral("&amp;"); continue;
        case U'<': out += QStringLiteral("&lt;"); continue;
        case U'>': out += QStringLiteral("&gt;"); continue;
        case U'"': out += QStringLiteral("&quot;"); continue;
        case U'\n': out += QStringLiteral("<br>"); continue;
        case U'\r': continue;
        default: break;
        }
        const QString ch = QString::fromUcs4(&cp, 1);
        if (cp >= 0x80 && vtr::text::encode(ch) == "?")
            out += QStringLiteral("&#%1;").arg(quint32(cp));
        else
            out += ch;
    }
    return out;
}

} // namespace

ResultGrid::ResultGrid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(vtr::ui::twips(255));
}

void ResultGrid::setMaxCols(int count)
{
    const int old = columnCount();
    setColumnCount(std::max(0, count));
    for (int c = old; c < columnCount(); ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void ResultGrid::setMaxRows(int count)
{
    setRowCount(std::max(0, count));
}

QTableWidgetItem *ResultGrid::cell(int col, int row) const
{
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return nullptr;
    if (row == 0)
        return horizontalHeaderItem(col - 1);
    QTableWidgetItem *it = item(row - 1, col - 1);
    if (!it) {
        it = new QTableWidgetItem;
        it->setData(RoleType, int(CellType::StaticText));
        const_cast<ResultGrid *>(this)->setItem(row - 1, col - 1, it);
    }
    return it;
}

void ResultGrid::showCell(QTableWidgetItem *it)
{
    const QString raw = it->data(RoleRaw).toString();
    const auto type = CellType(it->data(RoleType).toInt());
    QString shown = raw;
    if (type == CellType::Number) {
        if (const auto v = vtr::text::parseGermanNumber(raw)) {
            const int decimals = it->data(RoleDecimals).toInt();
            shown = vtr::text::vbFormat(QVariant(*v), decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0')
                                                                  : QStringLiteral("0"));
        }
    }
    it->setText(shown);
    it->setTextAlignment(type == CellType::StaticText ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                      : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

void ResultGrid::setText(int col, int row, const QString &text)
{
    QTableWidgetItem *it = cell(col, row);
    if (!it)
        return;
    if (row == 0) {
        it->setText(text);
        return;
    }
    it->setData(RoleRaw, text);
    showCell(it);
}

QString ResultGrid::text(int col, int row) const
{
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return {};
    if (row == 0)
        return horizontalHeaderItem(col - 1) ? horizontalHeaderItem(col - 1)->text() : QString();
    const QTableWidgetItem *it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void ResultGrid::setCellType(int col, int row, CellType type, int decimals)
{
    if (row == 0)
        return;
    QTableWidgetItem *it = cell(col, row);
    if (!it)
        return;
    it->setData(RoleType, int(type));
    it->setData(RoleDecimals, decimals);
    showCell(it);
}

ResultGrid::CellType ResultGrid::cellType(int col, int row) const
{
    if (row < 1 || col < 1 || col > columnCount() || row > rowCount())
        return CellType::StaticText;
    const QTableWidgetItem *it = item(row - 1, col - 1);
    return it ? CellType(it->data(RoleType).toInt()) : CellType::StaticText;
}

void ResultGrid::setColWidth(int col, int twipsWidth)
{
    if (col < 1 || col > columnCount())
        return;
    setColumnWidth(col - 1, vtr::ui::twips(twipsWidth));
    // The width as set, since pixels round it.
    if (QTableWidgetItem *header = horizontalHeaderItem(col - 1))
        header->setData(RoleWidth, twipsWidth);
}

int ResultGrid::colWidth(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    const QTableWidgetItem *header = horizontalHeaderItem(col - 1);
    const int px = columnWidth(col - 1);
    // A width the user dragged since counts in pixels.
    if (header && header->data(RoleWidth).isValid() && vtr::ui::twips(header->data(RoleWidth).toInt()) == px)
        return header->data(RoleWidth).toInt();
    return vtr::ui::toTwips(px);
}

void ResultGrid::selectBlock(int col1, int row1, int col2, int row2)
{
    clearSelection();
    if (rowCount() == 0 || columnCount() == 0)
        return;
    const int c1 = std::clamp(std::min(col1, col2), 1, columnCount());
    const int c2 = std::clamp(std::max(col1, col2), 1, columnCount());
    const int r1 = std::clamp(std::min(row1, row2), 1, rowCount());
    const int r2 = std::clamp(std::max(row1, row2), 1, rowCount());
    setRangeSelected(QTableWidgetSelectionRange(r1 - 1, c1 - 1, r2 - 1, c2 - 1), true);
}

QString ResultGrid::selectionText() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return {};
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const QTableWidgetSelectionRange &r : ranges) {
        top = std::min(top, r.topRow());
        left = std::min(left, r.leftColumn());
        bottom = std::max(bottom, r.bottomRow());
        right = std::max(right, r.rightColumn());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << text(c + 1, r + 1);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool ResultGrid::clipboardCopy()
{
    const QString text = selectionText();
    if (text.isEmpty())
        return false;
    QApplication::clipboard()->setText(text);
    return true;
}

void ResultGrid::writeLog(const QString &logFile, const QString &kind, const QString &fileName,
                          const QString &outcome) const
{
    if (logFile.isEmpty())
        return;
    QFile log(logFile);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QLatin1Char(' ')
                         + kind + QStringLiteral(" \"") + fileName + QStringLiteral("\": ")
                         + QString::number(rowCount()) + QStringLiteral(" Zeilen, ") + QString::number(columnCount())
                         + QStringLiteral(" Spalten - ") + outcome + CrLf;
    log.write(vtr::text::encode(line));
}

bool ResultGrid::exportToExcel(const QString &fileName, const QString &sheetName, const QString &logFile)
{
    const QString kind = QStringLiteral("Export (Tabelle \"") + sheetName + QStringLiteral("\")");
    QString content;
    for (int r = 0; r <= rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= columnCount(); ++c)
            cells << sheetField(text(c, r));
        content += cells.join(QLatin1Char('\t')) + CrLf;
    }
    if (!vtr::text::replaceFile(fileName, vtr::text::encode(content))) {
        writeLog(logFile, kind, fileName, QStringLiteral("Fehler: ") + NotWritten);
        return false;
    }
    writeLog(logFile, kind, fileName, QStringLiteral("OK"));
    return true;
}

bool ResultGrid::exportToHTML(const QString &fileName, bool append, const QString &logFile)
{
    const QString kind = QStringLiteral("HTML-Export");
    QString page = QStringLiteral("<html>") + CrLf + QStringLiteral("<head>") + CrLf
                   + QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">")
                   + CrLf + QStringLiteral("</head>") + CrLf + QStringLiteral("<body>") + CrLf
                   + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">") + CrLf;
    page += QStringLiteral("<tr>");
    for (int c = 1; c <= columnCount(); ++c)
        page += QStringLiteral("<th>") + htmlText(text(c, 0)) + QStringLiteral("</th>");
    page += QStringLiteral("</tr>") + CrLf;
    for (int r = 1; r <= rowCount(); ++r) {
        page += QStringLiteral("<tr>");
        for (int c = 1; c <= columnCount(); ++c) {
            const bool number = cellType(c, r) != CellType::StaticText;
            page += (number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + htmlText(text(c, r))
                    + QStringLiteral("</td>");
        }
        page += QStringLiteral("</tr>") + CrLf;
    }
    page += QStringLiteral("</table>") + CrLf + QStringLiteral("</body>") + CrLf + QStringLiteral("</html>") + CrLf;
    const QByteArray bytes = vtr::text::encode(page);

    bool ok = false;
    QString error;
    if (append) {
        QFile file(fileName);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
        error = file.errorString();
    } else {
        ok = vtr::text::replaceFile(fileName, bytes);
        error = NotWritten;
    }
    writeLog(logFile, kind, fileName, ok ? QStringLiteral("OK") : QStringLiteral("Fehler: ") + error);
    return ok;
}

void ResultGrid::print(vtr::print::PrintSurface &surface, const QString &documentName)
{
    const int cols = columnCount();
    if (cols == 0)
        return;
    surface.setDocumentName(documentName);
    surface.startDoc();
    const double avail = surface.pageWidth() - surface.marginLeft() - surface.marginRight();
    double total = 0;
    for (int c = 1; c <= cols; ++c)
        total += colWidth(c);
    const double scale = total > avail && total > 0 ? avail / total : 1.0;
    QStringList format;
    for (int c = 1; c <= cols; ++c) {
        const bool number = rowCount() > 0 && cellType(c, 1) != CellType::StaticText;
        format << (number ? QStringLiteral(">") : QStringLiteral("<")) + QString::number(int(colWidth(c) * scale));
    }
    // "|" separates the cells of a printed row; a cell's own one is shown as
    // a broken bar.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 1; c <= cols; ++c)
            cells << text(c, r).replace(QLatin1Char('|'), QChar(0x00A6));
        return cells.join(QLatin1Char('|'));
    };
    surface.setTableBorder(7);
    surface.startTable();
    surface.addTable(format.join(QLatin1Char('|')), row(0), rowCount() > 0 ? row(1) : QString());
    for (int r = 2; r <= rowCount(); ++r)
        surface.addTable(format.join(QLatin1Char('|')), QString(), row(r));
    surface.endTable();
    surface.endDoc();
    surface.printDoc();
}

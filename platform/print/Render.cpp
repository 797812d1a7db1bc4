#include "platform/print/Render.h"

#include "platform/text/AtomicFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vtr::print {

namespace {

int textFlags(int align)
{
    const int h = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
}

} // namespace

void renderPage(const Document &doc, int page, QPainter &painter, double devicePerTwip)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    painter.save();
    painter.scale(devicePerTwip, devicePerTwip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Op &op : doc.pages[page].ops) {
        if (const auto *t = std::get_if<TextOp>(&op)) {
            if (t->clip && t->box.width() <= 0)
                continue;
            painter.save();
            if (t->clip)
                painter.setClipRect(t->box.adjusted(0, 0, 0, t->box.height()));
            painter.setFont(twipFont(t->font));
            painter.setPen(Qt::black);
            painter.drawText(t->box, textFlags(t->align), t->text);
            painter.restore();
        } else if (const auto *l = std::get_if<LineOp>(&op)) {
            QPen pen(Qt::black);
            pen.setWidthF(l->width);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(l->line);
        } else if (const auto *p = std::get_if<PictureOp>(&op)) {
            painter.drawImage(p->box, p->image);
        } else if (const auto *r = std::get_if<FillRectOp>(&op)) {
            painter.fillRect(r->box, Qt::black);
        }
    }
    painter.restore();
}

QImage renderPageImage(const Document &doc, int page, double dpi)
{
    const double s = dpi / 1440.0;
    QImage img(qMax(1, qRound(doc.paper.width() * s)), qMax(1, qRound(doc.paper.height() * s)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter painter(&img);
    renderPage(doc, page, painter, s);
    return img;
}

bool renderDocument(const Document &doc, QPagedPaintDevice &device, double deviceDpi,
                    const ProgressFn &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double s = deviceDpi / 1440.0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (progress && !progress(p + 1, doc.pageCount())) {
            painter.end();
            return false;
        }
        if (p > 0)
            device.newPage();
        renderPage(doc, p, painter, s);
    }
    return painter.end();
}

bool writePdf(const Document &doc, const QString &path)
{
    return text::replaceFile(path, [&doc](QIODevice &file) {
        QPdfWriter writer(&file);
        constexpr int dpi = 1200;
        writer.setResolution(dpi);
        writer.setTitle(doc.name);
        writer.setCreator(QStringLiteral("VTRNTLRA"));
        writer.setPageSize(QPageSize(QSizeF(doc.paper.width() / 1440.0, doc.paper.height() / 1440.0),
                                     QPageSize::Inch, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (doc.pageCount() == 0) {
            // An empty document still gives a valid, blank page.
            QPainter painter(&writer);
            return true;
        }
        return renderDocument(doc, writer, dpi);
    });
}

} // namespace vtr::print

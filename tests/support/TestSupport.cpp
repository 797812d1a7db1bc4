#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTreeView>
#include <functional>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

namespace vtr::test {

QString reviewDir()
{
    const QString dir = QStringLiteral(VTR_REVIEW_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString fixtureDir()
{
    return QStringLiteral(VTR_FIXTURE_DIR);
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

bool showsSomething(const QImage &picture, const QRect &area)
{
    const QRect r = area.intersected(picture.rect());
    if (r.isEmpty())
        return false;
    const QColor first = picture.pixelColor(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - first.red()) + qAbs(c.green() - first.green()) + qAbs(c.blue() - first.blue()) > 96)
                return true;
        }
    return false;
}

::testing::AssertionResult showsChild(const QWidget &window, const QImage &picture, const QString &name)
{
    // Members of a control array share their name: the visible one counts.
    const QList<QWidget *> named = window.findChildren<QWidget *>(name);
    if (named.isEmpty())
        return ::testing::AssertionFailure() << "no child " << name.toStdString();
    const QWidget *child = nullptr;
    for (const QWidget *w : named)
        if (w->isVisible() && !child)
            child = w;
    if (!child)
        return ::testing::AssertionFailure() << name.toStdString() << " is hidden";
    const QRect place(child->mapTo(&window, QPoint(0, 0)), child->size());
    if (!picture.rect().contains(place))
        return ::testing::AssertionFailure() << name.toStdString() << " lies outside the picture";
    if (!showsSomething(picture, place))
        return ::testing::AssertionFailure() << name.toStdString() << " shows nothing";
    return ::testing::AssertionSuccess();
}

namespace {

// The text as shown: without the "&" of an access key ("&&" is one "&").
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList clippedRows(const QAbstractItemView &view)
{
    QStringList found;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return found;
    const QRect shown = view.viewport()->rect();
    // The rows of the top level and of open branches, as far as they show.
    std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect row = view.visualRect(index);
                if (text.isEmpty() || !row.isValid() || !row.intersects(shown))
                    continue;
                const QVariant itemFont = index.data(Qt::FontRole);
                const QFontMetrics fm(itemFont.canConvert<QFont>() ? itemFont.value<QFont>() : view.font());
                const QRect ink = fm.tightBoundingRect(text);
                const int baseline = row.top() + (row.height() - fm.height()) / 2 + fm.ascent();
                if (baseline + ink.top() < row.top() || baseline + ink.bottom() > row.bottom())
                    found << nameOf(&view) + QStringLiteral(": ") + text;
            }
            const auto *tree = qobject_cast<const QTreeView *>(&view);
            if (tree && tree->isExpanded(model->index(r, 0, parent)))
                rows(model->index(r, 0, parent));
        }
    };
    rows(QModelIndex());
    return found;
}

QStringList clippedTexts(const QWidget &window)
{
    QStringList found;
    const auto report = [&found](const QWidget *w, const QString &text) {
        found << nameOf(w) + QStringLiteral(": ") + text;
    };
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        const QFontMetrics fm(w->font());
        if (auto *l = qobject_cast<QLabel *>(w)) {
            QString text = l->text();
            if (text.isEmpty() || !l->pixmap().isNull())
                continue;
            const bool rich = l->textFormat() == Qt::RichText
                              || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (rich) {
                QTextDocument doc;
                doc.setDefaultFont(l->font());
                doc.setHtml(text);
                text = doc.toPlainText();
            }
            if (l->buddy())
                text = shownText(text);
            const int margin = l->margin() * 2 + (l->indent() > 0 ? l->indent() : 0);
            const QRect room = l->contentsRect();
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height() + 1)
                    report(l, text);
            } else if (widestLine(fm, text) + margin > room.width()) {
                report(l, text);
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString text = shownText(b->text());
            if (text.isEmpty())
                continue;
            // A button that draws its caption its own way (wrapped, in a
            // smaller font) says whether it shows whole.
            if (const QVariant whole = b->property("captionWhole"); whole.isValid()) {
                if (!whole.toBool())
                    report(b, text);
                continue;
            }
            // The room is the rectangle the style draws the text in (the
            // button's frame and indicator left out), not its size hint.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.rect = b->rect();
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            QStyle::SubElement contents;
            if (auto *p = qobject_cast<QPushButton *>(b)) {
                contents = QStyle::SE_PushButtonContents;
                if (p->isDefault())
                    opt.features |= QStyleOptionButton::DefaultButton;
                if (p->autoDefault())
                    opt.features |= QStyleOptionButton::AutoDefaultButton;
                if (p->isFlat())
                    opt.features |= QStyleOptionButton::Flat;
            } else if (qobject_cast<QCheckBox *>(b)) {
                contents = QStyle::SE_CheckBoxContents;
            } else if (qobject_cast<QRadioButton *>(b)) {
                contents = QStyle::SE_RadioButtonContents;
            } else {
                continue; // tool buttons and tabs draw their text their own way
            }
            int need = widestLine(fm, text);
            if (!b->icon().isNull())
                need += b->iconSize().width() + 4;
            if (need > b->style()->subElementRect(contents, &opt, b).width())
                report(b, text);
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            const QString title = shownText(g->title());
            if (!title.isEmpty() && fm.horizontalAdvance(title) + 16 > g->width())
                report(g, title);
        } else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            if (!h->model())
                continue;
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            const QFontMetrics hfm(h->font());
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                    continue;
                const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                int need = widestLine(hfm, text) + margin;
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                    need += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
                if (need > h->sectionSize(i))
                    report(h, text);
            }
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            found << clippedRows(*v);
        }
    }
    return found;
}

int pdfPageCount(const QString &path)
{
    const QByteArray pdf = readFileBytes(path);
    if (!pdf.startsWith("%PDF-"))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

int runAsOtherUser(const std::function<int()> &body)
{
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped ? body() & 0xFF : 255);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

} // namespace vtr::test

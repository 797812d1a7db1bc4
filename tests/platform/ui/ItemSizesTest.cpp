#include "platform/ui/ItemSizes.h"

#include <QApplication>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The size hint of each item of `list`, column by column.
QList<QSize> sizesOf(QTreeWidget &list)
{
    QList<QSize> sizes;
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.font = list.font();
    option.widget = &list;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        for (int c = 0; c < list.columnCount(); ++c)
            sizes << list.itemDelegate()->sizeHint(option, list.model()->index(row, c));
    return sizes;
}

} // namespace

// The delegate that keeps sizes gives those the standard delegate works
// out, for the same items and again after the list's font or style sheet
// changed (what it kept before is not given then).
TEST(RememberedSizes, SameAsTheStandardDelegateAlsoAfterFontAndStyleSheetChange)
{
    QTreeWidget kept, standard;
    new vtr::ui::RememberedSizeDelegate(&kept);
    QPixmap square(20, 20);
    square.fill(Qt::red);
    for (QTreeWidget *list : {&kept, &standard}) {
        list->setColumnCount(3);
        for (const QStringList &texts : {QStringList{"4711", "Kaffee", "4,20"}, QStringList{"1", "zwei\nZeilen", ""},
                                         QStringList{"4711", "Kaffee", "4,20"}}) {
            auto *item = new QTreeWidgetItem(list, texts);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        list->topLevelItem(0)->setIcon(0, QIcon(square));
    }
    const auto same = [&](const char *what) {
        const QList<QSize> first = sizesOf(kept); // worked out, then kept
        EXPECT_EQ(first, sizesOf(standard)) << what;
        EXPECT_EQ(sizesOf(kept), first) << what; // given from what was kept
    };
    same("as made");
    EXPECT_GT(sizesOf(standard)[4].height(), sizesOf(standard)[1].height()); // two lines are taller

    QFont larger = kept.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    for (QTreeWidget *list : {&kept, &standard})
        list->setFont(larger);
    same("larger font");

    for (QTreeWidget *list : {&kept, &standard})
        list->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 9px; }"));
    same("style sheet with padding");
    for (QTreeWidget *list : {&kept, &standard})
        list->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 2px; }"));
    same("padding changed");

    kept.topLevelItem(2)->setText(1, QStringLiteral("Kaffee, gemahlen"));
    standard.topLevelItem(2)->setText(1, QStringLiteral("Kaffee, gemahlen"));
    same("text changed");
}

#pragma once
// Staff's hands on the article window's small dialogs: mouse clicks on
// buttons and list rows, typing into fields.
#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace sidetest {

// The article window's tools open the side dialogs while this lives.
struct SideDialogsRegistered {
    SideDialogsRegistered() { RegisterArtikelSideDialogs(); }
    ~SideDialogsRegistered()
    {
        for (const char *key : {"FileSNNummer", "FileAktionsPreis", "FileVerbundArtikel", "FileShortCut"})
            setArtikelDialog(QString::fromLatin1(key), {});
    }
};

inline void showWindow(QWidget *w)
{
    if (!w->window()->isVisible()) {
        w->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    }
}

inline void press(QAbstractButton *button)
{
    showWindow(button);
    const QPoint p = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, p);
    QTest::mouseRelease(button, Qt::LeftButton, {}, p);
}

inline void clickRow(QTreeWidget *tree, QTreeWidgetItem *item)
{
    showWindow(tree);
    tree->scrollToItem(item);
    const QPoint p = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, p);
}

// Clicks the row whose first column reads `text` and checks that it is the
// current row then.
inline void selectRow(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    clickRow(tree, found.first());
    ASSERT_EQ(tree->currentItem(), found.first());
}

// Replaces a field's text by typing, key by key.
inline void typeInto(QWidget *field, const QString &text)
{
    showWindow(field);
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

inline QStringList column(const QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

} // namespace sidetest

#pragma once
#include <QString>
#include <QTreeWidgetItem>
#include <functional>

class frmArtikel;

// The node kinds of the article window's tree, as the window stores them on
// each node: the tag ("ROOT", "CHILD", "ROOT_LIEF", "CHILD_LIEF") and the key
// (the roots' own names, "LIEF" + id on supplier nodes, none on groups).
inline QString ArtikelNodeTag(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}
inline QString ArtikelNodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole + 1).toString() : QString();
}

// Selects the first node of the tree (in display order) that `match` takes,
// makes it visible and lists its articles. False, with the selection left as
// it was, when no node matches.
bool SelectArtikelNode(frmArtikel &w, const std::function<bool(const QTreeWidgetItem *)> &match);

/*
 * Flattens the editor tree and maps back from entries to nodes. DocumentNodes gives the pre-order
 * that CopyDocument copies entries in and NodeLevels measures depths along. NodeOfEntry and
 * RevealNode go from an entry back to its visible node.
 */
#include "DocumentList.h"

#include "Main.h"

#include <QTreeWidget>

std::vector<QTreeWidgetItem *> DocumentNodes(const QTreeWidget &tree)
{
    std::vector<QTreeWidgetItem *> nodes;
    std::vector<QTreeWidgetItem *> pending;
    // Pushed last-first onto the stack, so the first child is popped, and listed, first.
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(tree.topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem *node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (int c = node->childCount() - 1; c >= 0; --c)
            pending.push_back(node->child(c));
    }
    return nodes;
}

std::vector<int> NodeLevels(const std::vector<QTreeWidgetItem *> &preOrder)
{
    std::vector<int> levels;
    levels.reserve(preOrder.size());
    std::vector<const QTreeWidgetItem *> ancestors; // of the node at hand, from the top
    for (const QTreeWidgetItem *node : preOrder) {
        // Pops until the node's parent is on top. A top-level node's parent is null, so it empties
        // the stack and gets level 0.
        while (!ancestors.empty() && ancestors.back() != node->parent())
            ancestors.pop_back();
        levels.push_back(int(ancestors.size()));
        ancestors.push_back(node);
    }
    return levels;
}

TDocumentList CopyDocument(const QTreeWidget &tree)
{
    TDocumentList list{DocumentNodes(tree), std::make_unique<TMenuCollection>()};
    QString top;
    for (QTreeWidgetItem *node : list.Nodes) {
        // Every entry carries the caption of the top-level node it lies under.
        if (!node->parent())
            top = NodeEntry(node)->Caption();
        TfrmMain::AddNodeEntry(*list.Items, node, top);
    }
    return list;
}

QTreeWidgetItem *NodeOfEntry(const QTreeWidget &tree, const TMenuCollectionItem *entry)
{
    // A linear search over the whole tree. The const_cast is there because the iterator takes a
    // non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it)
        if (NodeEntry(*it) == entry)
            return *it;
    return nullptr;
}

void RevealNode(QTreeWidgetItem *node)
{
    QTreeWidget *tree = node->treeWidget();
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->setCurrentItem(node);
    node->setSelected(true);
    tree->scrollToItem(node);
}

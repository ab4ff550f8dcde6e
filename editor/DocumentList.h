// The document as the flat list saving writes: its nodes in pre-order (each
// node before its children, children in display order) and copies of their
// entries as the file would hold them. The permission table, its CSV and the
// comparison with a file read the document through it, so that an index into
// the list is an index into the nodes.
#pragma once

#include "vrelMenu.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The nodes of `tree` in pre-order.
std::vector<QTreeWidgetItem *> DocumentNodes(const QTreeWidget &tree);
// The level of each node of a pre-order list (0 at the top level, as
// NodeLevel counts), in one pass: no node's ancestors are walked.
std::vector<int> NodeLevels(const std::vector<QTreeWidgetItem *> &preOrder);

struct TDocumentList {
    std::vector<QTreeWidgetItem *> Nodes;
    // Entry i is a copy of Nodes[i]'s entry, with its number of children and
    // top-level caption as saving writes them.
    std::unique_ptr<TMenuCollection> Items;
};

TDocumentList CopyDocument(const QTreeWidget &tree);

// The node whose entry is `entry`, or null when the entry is no longer in the
// document.
QTreeWidgetItem *NodeOfEntry(const QTreeWidget &tree, const TMenuCollectionItem *entry);

// Makes `node` the current and selected node of its tree, its ancestors
// opened and the node scrolled into view.
void RevealNode(QTreeWidgetItem *node);

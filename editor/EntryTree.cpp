#include "EntryTree.h"

void TEntryTree::ExpandNodes(const std::vector<QTreeWidgetItem *> &nodes)
{
    // With a full layout pending, the view only notes each node as open
    // instead of inserting its rows one node after another.
    scheduleDelayedItemsLayout();
    for (QTreeWidgetItem *node : nodes)
        node->setExpanded(true);
    executeDelayedItemsLayout();
}

// The editor's tree of entries.
#pragma once

#include <QTreeWidget>
#include <vector>

class TEntryTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    // Opens the nodes given and lays the rows out once. Given the nodes with
    // children, it opens the whole tree without marking the leaves open, as
    // expandAll() does: closing all again then has only those to forget.
    void ExpandNodes(const std::vector<QTreeWidgetItem *> &nodes);
};

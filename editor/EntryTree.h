// The editor's tree of entries.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <functional>
#include <vector>

class TEntryTree final : public QTreeWidget {
public:
    explicit TEntryTree(QWidget *parent = nullptr);

    // Asked for a node's picture each time the node is drawn. Nodes keep no
    // picture of their own: what is drawn follows the node's state (children,
    // open or closed) without every change of state setting it anew.
    std::function<QIcon(const QTreeWidgetItem *node)> OnGetPicture;

    // The picture drawn for the node: the answer of OnGetPicture, if set.
    QIcon NodePicture(const QTreeWidgetItem *node) const;
    QIcon NodePicture(const QModelIndex &index) const;

    // Opens the nodes given and lays the rows out once. Given the nodes with
    // children, it opens the whole tree without marking the leaves open, as
    // expandAll() does: closing all again then has only those to forget.
    void ExpandNodes(const std::vector<QTreeWidgetItem *> &nodes);
};

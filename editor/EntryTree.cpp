#include "EntryTree.h"

#include <QStyledItemDelegate>

namespace {

// Draws the first column of each row with the picture its tree gives the node.
class TNodePictureDelegate final : public QStyledItemDelegate {
public:
    explicit TNodePictureDelegate(TEntryTree &tree) : QStyledItemDelegate(&tree), FTree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0)
            return;
        const QIcon picture = FTree.NodePicture(index);
        if (picture.isNull())
            return;
        // As the base class does for a picture held in the node.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = picture;
        const QIcon::Mode mode = !(option->state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                            : QIcon::Normal;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        // A picture made for a denser screen is drawn no larger than the view's size.
        option->decorationSize = option->decorationSize.boundedTo(picture.actualSize(option->decorationSize, mode, state));
    }

private:
    const TEntryTree &FTree;
};

} // namespace

TEntryTree::TEntryTree(QWidget *parent) : QTreeWidget(parent)
{
    setItemDelegate(new TNodePictureDelegate(*this));
}

QIcon TEntryTree::NodePicture(const QTreeWidgetItem *node) const
{
    return node && OnGetPicture ? OnGetPicture(node) : QIcon();
}

QIcon TEntryTree::NodePicture(const QModelIndex &index) const
{
    return NodePicture(itemFromIndex(index));
}

void TEntryTree::ExpandNodes(const std::vector<QTreeWidgetItem *> &nodes)
{
    // With a full layout pending, the view only notes each node as open
    // instead of inserting its rows one node after another.
    scheduleDelayedItemsLayout();
    for (QTreeWidgetItem *node : nodes)
        node->setExpanded(true);
    executeDelayedItemsLayout();
}

/*
 * Implements the editor's undoable steps on the menu tree and the tree walks they use. Each step
 * derives from TEditorCommand, whose redo and undo call the subclass's apply or revert and then
 * reselect the node recorded for after or before the step. TNodesCommand takes whole subtrees out
 * of the QTreeWidget and their entries out of MenuManager, and holds both until it puts them back.
 * The move, edit, group and mask steps change nodes and entries in place. A step records indexes,
 * expansion states and old values when it is built and replays them later, so these records only
 * fit when the stack runs its steps in order.
 */
#include "EditCommands.h"

#include "Main.h"
#include "vrelMenu.h"

#include <QTreeWidget>
#include <QUndoStack>
#include <algorithm>

namespace {

// The expanded nodes of the subtree below and including `root`.
std::vector<QTreeWidgetItem *> expandedIn(QTreeWidgetItem *root)
{
    // The walk uses an explicit stack instead of recursion, so a deep branch grows this vector
    // rather than the call stack.
    std::vector<QTreeWidgetItem *> expanded;
    std::vector<QTreeWidgetItem *> pending{root};
    while (!pending.empty()) {
        QTreeWidgetItem *node = pending.back();
        pending.pop_back();
        // A leaf's expanded flag shows nothing, so leaves are neither recorded nor searched.
        if (node->childCount() == 0)
            continue;
        if (node->isExpanded())
            expanded.push_back(node);
        // The children of a collapsed node are searched as well, because a grandchild that is
        // expanded must be reopened too.
        for (int c = 0; c < node->childCount(); ++c)
            pending.push_back(node->child(c));
    }
    return expanded;
}

void expand(const std::vector<QTreeWidgetItem *> &nodes)
{
    for (QTreeWidgetItem *node : nodes)
        node->setExpanded(true);
}

int indexIn(QTreeWidget &tree, QTreeWidgetItem *parent, QTreeWidgetItem *node)
{
    // A null parent means a top-level node, whose index comes from the tree itself.
    return parent ? parent->indexOfChild(node) : tree.indexOfTopLevelItem(node);
}

// Takes the node with its subtree out of the tree (the tree forgets which of
// its nodes were expanded).
void takeNode(QTreeWidget &tree, QTreeWidgetItem *node)
{
    // The parent and the index are read first, because the take depends on both.
    QTreeWidgetItem *parent = node->parent();
    const int index = indexIn(tree, parent, node);
    if (parent)
        parent->takeChild(index);
    else
        tree.takeTopLevelItem(index);
}

void putNode(QTreeWidget &tree, QTreeWidgetItem *parent, int index, QTreeWidgetItem *node)
{
    if (parent)
        parent->insertChild(index, node);
    else
        tree.insertTopLevelItem(index, node);
}

} // namespace

int NodeLevel(const QTreeWidgetItem *node)
{
    // Counts the ancestors: a top-level node gives 0, and a grandchild of a top-level node gives
    // 2.
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

bool NodeVisible(const QTreeWidgetItem *node)
{
    // Only ancestors are checked, so a top-level node is always visible and the node's own
    // expanded state does not count.
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return true;
}

bool InsideSubtree(const QTreeWidgetItem *node, const QTreeWidgetItem *root)
{
    // The walk starts at the node itself, so a node lies inside its own subtree.
    for (const QTreeWidgetItem *p = node; p; p = p->parent())
        if (p == root)
            return true;
    return false;
}

QTreeWidgetItem *PreviousNode(const QTreeWidget *tree, QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : tree->indexOfTopLevelItem(node);
    // For a first child, the previous node is its parent. For the first top-level node the parent
    // is null, which is the result.
    if (index == 0)
        return parent;
    QTreeWidgetItem *previous = parent ? parent->child(index - 1) : tree->topLevelItem(index - 1);
    // Otherwise the previous sibling's last descendant comes just before. For a previous sibling P
    // whose last child Y has one child Z, the loop goes P, Y, Z and returns Z. Collapsed branches
    // are descended like open ones.
    while (previous->childCount() > 0)
        previous = previous->child(previous->childCount() - 1);
    return previous;
}

QTreeWidgetItem *NodeAfterSubtree(QTreeWidgetItem *root)
{
    // Climbs from root and returns the first next sibling it meets. For a root that is the last
    // child of B, where B is the last child of top-level A, it checks root, then B, then A, and
    // returns the top-level node after A. It returns null if A is last.
    for (QTreeWidgetItem *n = root; n; n = n->parent()) {
        QTreeWidgetItem *parent = n->parent();
        const int index = parent ? parent->indexOfChild(n) : n->treeWidget()->indexOfTopLevelItem(n);
        const int count = parent ? parent->childCount() : n->treeWidget()->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : n->treeWidget()->topLevelItem(index + 1);
    }
    return nullptr;
}

QTreeWidgetItem *FindMoveDownTarget(QTreeWidgetItem *node)
{
    const int level = NodeLevel(node);
    // The first node after the subtree; nothing inside it qualifies.
    QTreeWidgetItem *after = NodeAfterSubtree(node);
    if (!after)
        return nullptr;
    // The iterator runs to the end of the tree in display order, hidden nodes included, so hidden
    // nodes and deeper nodes are filtered out here.
    for (QTreeWidgetItemIterator it(after); *it; ++it)
        if (NodeVisible(*it) && NodeLevel(*it) <= level)
            return *it;
    return nullptr;
}

TUndoMacro::TUndoMacro(QUndoStack &stack, const QString &text) : FStack(stack)
{
    // The macro opens here and closes in the destructor. Every step pushed while this object lives
    // joins the macro, on every way out of the enclosing scope.
    FStack.beginMacro(text);
}

TUndoMacro::~TUndoMacro()
{
    FStack.endMacro();
}

// ---------------------------------------------------------------------------

TEditorCommand::TEditorCommand(TfrmMain &main, const QString &text, bool done)
    : QUndoCommand(text), FMain(main), FTree(*main.TreeList), FSelectedBefore(main.TreeList->currentItem()),
      FDone(done)
{
}

void TEditorCommand::redo()
{
    // For a change that is already made, the first redo, which QUndoStack::push runs, only clears
    // the flag. It keeps the current item as the selection for later redos.
    if (FDone) {
        FDone = false;
        FSelectedAfter = FTree.currentItem();
        return;
    }
    // Later redos replay the change and select what was current after it.
    apply();
    select(FSelectedAfter);
}

void TEditorCommand::undo()
{
    revert();
    select(FSelectedBefore);
}

void TEditorCommand::select(QTreeWidgetItem *node)
{
    // A null node, or one that is taken out of the tree at the moment, is skipped and the
    // selection stays as it is.
    if (node && node->treeWidget() == &FTree) {
        FTree.setCurrentItem(node);
        node->setSelected(true);
    }
}

// ---------------------------------------------------------------------------

TNodesCommand::TNodesCommand(TfrmMain &main, const QString &text, TKind kind,
                             std::vector<QTreeWidgetItem *> roots, QTreeWidgetItem *selectedBefore)
    : TEditorCommand(main, text, kind == nkAdded), FKind(kind)
{
    // The caller's node replaces the current item that the base constructor read.
    FSelectedBefore = selectedBefore;
    // Each root's parent and index are read from the tree as it stands now; putBack inserts the
    // root there. For added nodes this is their place after the add.
    for (QTreeWidgetItem *node : roots)
        FRoots.push_back(Root{node, node->parent(), indexIn(FTree, node->parent(), node), {}});
}

// Frees the roots only while FOut is set, that is between takeOut and putBack. At other times the
// nodes are in the tree.
TNodesCommand::~TNodesCommand()
{
    // A deep branch would overflow the stack through the nodes' own destructors.
    if (FOut)
        for (const Root &root : FRoots)
            FreeTreeNode(root.Node);
}

void TNodesCommand::apply()
{
    // An added step skips its first redo, so when apply runs for it an earlier undo has taken the
    // nodes out, and apply puts them back. A deleted step takes the nodes out on every redo, the
    // first one included.
    if (FKind == nkAdded)
        putBack();
    else
        takeOut();
    // Whatever item is current right after the first deletion is kept, so later redos select that
    // same item.
    if (FKind == nkDeleted && !FSelectedAfter)
        FSelectedAfter = FTree.currentItem();
}

void TNodesCommand::revert()
{
    if (FKind == nkAdded)
        takeOut();
    else
        putBack();
}

void TNodesCommand::takeOut()
{
    // The last root first, so that every other root's place stays as recorded.
    std::vector<std::pair<qsizetype, TMenuCollectionItem *>> entries;
    for (auto root = FRoots.rbegin(); root != FRoots.rend(); ++root) {
        // Expansion is recorded before the take, because the taken subtree loses it.
        root->Expanded = expandedIn(root->Node);
        QTreeWidgetItem *const end = NodeAfterSubtree(root->Node);
        // Walks the root and its descendants up to the node after the subtree. Only entries that
        // belong to MenuManager's Items are collected, paired with their index there.
        for (QTreeWidgetItemIterator it(root->Node); *it != end; ++it)
            if (TMenuCollectionItem *entry = NodeEntry(*it); entry && entry->Collection() == &MenuManager->Items())
                entries.emplace_back(entry->Index(), entry);
        takeNode(FTree, root->Node);
        // A parent left without children is collapsed.
        if (root->Parent && root->Parent->childCount() == 0)
            root->Parent->setExpanded(false);
    }
    // Sorting puts the indexes in ascending order, and unique drops repeated pairs, so each
    // entry's index is passed once.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    FIndexes.clear();
    for (const auto &entry : entries)
        FIndexes.push_back(entry.first);
    // The sorted indexes and the entries that ExtractItems returns are kept together for putBack,
    // which gives both to InsertItems.
    FEntries = MenuManager->ExtractItems(FIndexes);
    // From here on the step holds the nodes, and its destructor frees them if it is destroyed in
    // this state.
    FOut = true;
}

void TNodesCommand::putBack()
{
    // The entries go back first, under the indexes they were taken from. The vector is cleared
    // after the move so that it is empty for the next takeOut.
    MenuManager->InsertItems(FIndexes, std::move(FEntries));
    FEntries.clear();
    // Roots go back in recorded order, the reverse of takeOut. For roots at indexes 1 and 3 of one
    // parent, takeOut takes 3 first, so index 1 still holds. Inserting 1 and then 3 puts both back
    // in their places.
    for (const Root &root : FRoots) {
        putNode(FTree, root.Parent, root.Index, root.Node);
        expand(root.Expanded);
        // The parent is expanded so that the restored nodes show.
        if (root.Parent)
            root.Parent->setExpanded(true);
    }
    FOut = false;
}

// ---------------------------------------------------------------------------

TMoveCommand::TMoveCommand(TfrmMain &main, const QString &text, QTreeWidgetItem *node,
                           QTreeWidgetItem *destination, TMovePlace place, QTreeWidgetItem *selectAfter,
                           bool collapse)
    : TEditorCommand(main, text, false), FNode(node), FDestination(destination), FPlace(place),
      FCollapse(collapse), FOldParent(node->parent()), FOldIndex(indexIn(FTree, node->parent(), node)),
      FOldParentExpanded(FOldParent && FOldParent->isExpanded()), FExpanded(expandedIn(node))
{
    FSelectedAfter = selectAfter;
}

void TMoveCommand::apply()
{
    // The node is taken out before the destination's index is read, so that index counts the
    // siblings without it. Moving the node at index 0 before its sibling at index 3 reads the
    // destination at 2 and inserts the node there, just before it.
    takeNode(FTree, FNode);
    QTreeWidgetItem *parent = FPlace == mpBefore ? FDestination->parent() : FDestination;
    const int index = FPlace == mpBefore       ? indexIn(FTree, parent, FDestination)
                      : FPlace == mpFirstChild ? 0
                                               : FDestination->childCount();
    // The receiving parent's state is read before it is forced open, so that revert can close it
    // again.
    FNewParentExpanded = parent && parent->isExpanded();
    putNode(FTree, parent, index, FNode);
    // A taken node loses its expansion, so with FCollapse set the subtree shows closed.
    if (!FCollapse)
        expand(FExpanded);
    if (parent)
        parent->setExpanded(true);
    if (FOldParent && FOldParent->childCount() == 0)
        FOldParent->setExpanded(false);
}

void TMoveCommand::revert()
{
    // The current parent is read before the take so that its expanded state can be restored.
    QTreeWidgetItem *parent = FNode->parent();
    takeNode(FTree, FNode);
    if (parent)
        parent->setExpanded(FNewParentExpanded);
    // Steps pushed after this one have been undone by now, so the recorded index fits the old
    // parent's children again.
    putNode(FTree, FOldParent, FOldIndex, FNode);
    if (FOldParent)
        FOldParent->setExpanded(FOldParentExpanded);
    // Unlike apply, revert always reopens the subtree as recorded, whatever FCollapse says.
    expand(FExpanded);
}

// ---------------------------------------------------------------------------

TEditEntryCommand::TEditEntryCommand(TfrmMain &main, QTreeWidgetItem *node, const TMenuCollectionItem &after,
                                     bool cascade)
    : TEditorCommand(main, QStringLiteral("속성"), false), FNode(node), FValues(std::make_unique<TMenuCollection>()),
      FTextBefore(node->text(0)), FCascade(cascade && node->childCount() > 0)
{
    // The copies live in a collection that the step owns. Item 0 is the node's entry before the
    // edit and item 1 holds the edited values. done is false, so the push applies them.
    FValues->Add()->Assign(*NodeEntry(node));
    FValues->Add()->Assign(after);
    FSelectedAfter = node;
    if (!FCascade)
        return;
    // Each descendant's entry and its current mask are recorded before apply changes them.
    QTreeWidgetItem *const end = NodeAfterSubtree(node);
    for (QTreeWidgetItemIterator it(node); *it != end; ++it)
        if (*it != node)
            FCascaded.emplace_back(NodeEntry(*it), NodeEntry(*it)->Permission());
}

TEditEntryCommand::~TEditEntryCommand() = default;

void TEditEntryCommand::setValues(const TMenuCollectionItem &values, const QString &text)
{
    TMenuCollectionItem &entry = *NodeEntry(FNode);
    // The lookups are keyed by the entry's values: out with the old keys first.
    const bool registered = entry.Collection() == &MenuManager->Items();
    if (registered)
        MenuManager->UnregisterItem(entry);
    entry.Assign(values);
    if (registered)
        MenuManager->RegisterItem(entry);
    FNode->setText(0, text);
}

void TEditEntryCommand::apply()
{
    const TMenuCollectionItem &after = *static_cast<TMenuCollectionItem *>(FValues->Items(1));
    setValues(after, after.Caption());
    // Descendants get the new mask only when a cascade was asked for and the node has children.
    if (FCascade)
        FMain.SetChildPermission(FNode, after.Permission());
}

void TEditEntryCommand::revert()
{
    // The node gets back the text it showed when the step was built, not the caption of the old
    // values.
    setValues(*static_cast<TMenuCollectionItem *>(FValues->Items(0)), FTextBefore);
    for (const auto &[entry, mask] : FCascaded)
        entry->SetPermission(mask);
}

// ---------------------------------------------------------------------------

TGroupCommand::TGroupCommand(TfrmMain &main, std::vector<std::pair<TMenuCollectionItem *, QString>> oldGroups,
                             const QString &group)
    : TEditorCommand(main, QStringLiteral("그룹 일괄지정"), true), FOldGroups(std::move(oldGroups)), FGroup(group)
{
}

void TGroupCommand::apply()
{
    // The change is already made, so this runs only on redos after an undo.
    for (const auto &entry : FOldGroups)
        entry.first->SetGroup(FGroup);
}

void TGroupCommand::revert()
{
    for (const auto &[entry, group] : FOldGroups)
        entry->SetGroup(group);
}

// ---------------------------------------------------------------------------

TMaskCommand::TMaskCommand(TfrmMain &main, const QString &text, std::vector<Change> changes,
                           QTreeWidgetItem *selectAfter)
    : TEditorCommand(main, text, false), FChanges(std::move(changes))
{
    // selectAfter replaces the current item as the selection after each redo.
    FSelectedAfter = selectAfter;
}

void TMaskCommand::apply()
{
    for (const Change &change : FChanges)
        change.Entry->SetPermission(change.After);
}

void TMaskCommand::revert()
{
    for (const Change &change : FChanges)
        change.Entry->SetPermission(change.Before);
}

// What changed between two menu definitions: entries added, removed, moved
// and changed, as a list that a program prints or shows. Entries are matched
// by their TR code (Command) where that code is held by exactly one entry in
// each definition, and otherwise by caption under their matched parent, that
// is by caption path from the top level where no ancestor is matched by code.
#pragma once

#include "vrelGlobal.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TMenuCollection;

enum class TMenuChangeKind { Added, Removed, Moved, Changed };

// Where an entry stands in one of the two definitions.
struct TMenuPlace {
    qsizetype Index = -1;    // position in the flat list; -1: not in this definition
    qsizetype Position = -1; // 0-based among its siblings
    QString Path;            // caption path (TMenuOutline::CaptionPath)
    QString ParentPath;      // caption path of the parent; empty at the top level

    bool IsSet() const { return Index >= 0; }
};

struct TMenuChange {
    TMenuChangeKind Kind;
    QString Code;    // the entry's Command (the new one unless removed)
    TMenuPlace Old;  // not set for Added
    TMenuPlace New;  // not set for Removed
    // Changed: the stored property and its two values in their file text form.
    QByteArray Property;
    QString OldValue;
    QString NewValue;
};

// Changes in this order: for every entry of the new definition in list order,
// Added, or Moved and then Changed (one per property, in the file's property
// order); then Removed for every entry of the old definition that is gone, in
// list order. Moved means another parent, or another order among the same
// siblings: of the siblings that stayed under one parent, the largest group
// that kept its order counts as unmoved. Count and Top are not compared: they
// follow from the tree, whose changes are reported as adds, removals and moves.
// An empty list means the definitions are equal.
//
// A Count that asks past the end of either list raises "List index out of
// bounds (%d)". The work grows with the number of entries and changes, not
// with their product.
VREL_EXPORT std::vector<TMenuChange> DiffMenus(const TMenuCollection &oldItems, const TMenuCollection &newItems);

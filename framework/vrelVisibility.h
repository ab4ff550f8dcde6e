// What a menu bar built for a user level makes of each menu entry, and which
// user groups can reach an entry through its ancestors. The menu building
// follows these rules item by item, and the editor explains with the same
// rules why an entry is missing for a level.
#pragma once

#include "vrelGlobal.h"

#include "vrelMenuData.h"

#include <span>
#include <vector>

// Why the item of an entry is left out, not shown or cannot be chosen.
enum TMenuItemCause : quint8 {
    icNone,       // built, shown and usable
    icNoAdd,      // a top-level entry with NoAdd: left out with its subtree
    icNotGranted, // the level does not grant the entry's Permission
    icHidden,     // the entry's Hidden flag
    icDisabled,   // the entry's Enabled flag is off
    icBadPermission, // Permission outside 0..65535: the building stops there
};

// How the menu building treats one entry: whether it builds an item for it
// (else the whole subtree is left out), whether that item is shown and
// whether it can be chosen. Cause names what made the first of the three
// false; icNone when all hold.
struct TMenuItemState {
    bool Built = true;
    bool Shown = true;
    bool Usable = true;
    TMenuItemCause Cause = icNone;
};

// The state of the item built for `entry` at the top level of a menu bar or
// below it, for `level`, in hide mode (entries the level does not grant are
// left out) or disable mode (they are built disabled). The permission is
// tested only where the building tests it; a Permission outside 0..65535
// then raises a range error.
//
// Top level: a NoAdd entry is left out. A leaf is a command item (below). An
// entry with children is a submenu item: in hide mode shown unless Hidden,
// in disable mode usable only when granted.
// Below the top level: a separator line ("-") and a submenu item are always
// shown and usable.
// A command item is shown unless Hidden; it is usable when Enabled in hide
// mode, and when granted in disable mode (the grant replaces Enabled there).
// In hide mode an entry the level does not grant is left out at any depth.
VREL_EXPORT TMenuItemState MenuItemState(const TMenuCollectionItem &entry, bool topLevel, quint16 level, bool hideMode);

// Whether a menu bar built for `level` lets the user see and choose the last
// entry of `path`, which lists the entry's ancestors from its top-level one
// down and the entry itself last. Culprit is the index in `path` of the
// first entry, from the top, whose state keeps the entry out of reach (an
// ancestor left out, not shown or not usable, or the entry itself), and
// Cause that entry's cause; Cause icNone and Culprit -1 when the entry is
// shown and usable.
struct TEntryVisibility {
    TMenuItemCause Cause = icNone;
    qsizetype Culprit = -1;
};
VREL_EXPORT TEntryVisibility EntryVisibility(std::span<const TMenuCollectionItem *const> path, quint16 level, bool hideMode);

// Keeps of `reach` the user groups that `permission` grants (its low 16 bits).
inline quint16 NarrowReach(quint16 reach, qint64 permission)
{
    return quint16(reach & permission & 0xFFFF);
}

// The user groups (bit i: group i+1) that can reach the last entry of `path`
// (ancestors from the top-level one down, the entry last): those that the
// entry's own Permission and every ancestor's grant. 65535 for an empty path.
VREL_EXPORT quint16 ReachMask(std::span<const TMenuCollectionItem *const> path);

// The reach of every entry of a definition kept as a flat pre-order list
// with child counts, in list order. A Count that asks past the end of the
// list raises "List index out of bounds (%d)".
VREL_EXPORT std::vector<quint16> ReachMasks(const TMenuCollection &items);

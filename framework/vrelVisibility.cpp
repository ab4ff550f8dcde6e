// What a menu bar built for a user level makes of each entry, and the user
// groups that can reach an entry (unit vrelVisibility).
#include "vrelVisibility.h"

#include "vrelErrors.h"

namespace {
// The permission test of the menu building, with its range check.
bool granted(const TMenuCollectionItem &entry, quint16 level)
{
    const qint32 permission = entry.Permission();
    if (permission < 0 || permission > 65535)
        throw ERangeError();
    return MatchPermission(level, permission);
}

TMenuItemState leftOut(TMenuItemCause cause)
{
    return {false, false, false, cause};
}
} // namespace

TMenuItemState MenuItemState(const TMenuCollectionItem &entry, bool topLevel, quint16 level, bool hideMode)
{
    if (topLevel && entry.NoAdd())
        return leftOut(icNoAdd);
    if (hideMode && !granted(entry, level))
        return leftOut(icNotGranted);
    if (!topLevel && (entry.Caption() == u"-" || entry.Count() != 0))
        return {}; // a separator line (its own Count is not looked at) or a submenu
    if (topLevel && entry.Count() != 0) {
        if (hideMode)
            return entry.Hidden() ? TMenuItemState{true, false, true, icHidden} : TMenuItemState{};
        return granted(entry, level) ? TMenuItemState{} : TMenuItemState{true, true, false, icNotGranted};
    }
    TMenuItemState command;
    command.Shown = !entry.Hidden();
    command.Usable = hideMode ? entry.Enabled() : granted(entry, level);
    if (!command.Shown)
        command.Cause = icHidden;
    else if (!command.Usable)
        command.Cause = hideMode ? icDisabled : icNotGranted;
    return command;
}

TEntryVisibility EntryVisibility(std::span<const TMenuCollectionItem *const> path, quint16 level, bool hideMode)
{
    for (size_t i = 0; i < path.size(); ++i) {
        TMenuItemState state;
        try {
            state = MenuItemState(*path[i], i == 0, level, hideMode);
        } catch (const ERangeError &) {
            return {icBadPermission, qsizetype(i)};
        }
        if (state.Cause != icNone)
            return {state.Cause, qsizetype(i)};
    }
    return {};
}

quint16 ReachMask(std::span<const TMenuCollectionItem *const> path)
{
    quint16 reach = 0xFFFF;
    for (const TMenuCollectionItem *entry : path)
        reach = NarrowReach(reach, entry->Permission());
    return reach;
}

std::vector<quint16> ReachMasks(const TMenuCollection &items)
{
    std::vector<quint16> reach;
    reach.reserve(size_t(items.Count()));
    // Handles are the reach of the parent plus one, so that the value-made
    // handle 0 of a top-level entry stands for "every group".
    ReadMenuTree<int>(items, [&reach](int parent, TMenuCollectionItem &entry) {
        const quint16 above = parent == 0 ? 0xFFFF : quint16(parent - 1);
        reach.push_back(NarrowReach(above, entry.Permission()));
        return int(reach.back()) + 1;
    });
    return reach;
}

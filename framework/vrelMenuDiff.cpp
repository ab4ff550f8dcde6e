#include "vrelMenuDiff.h"

#include "vrelMenuData.h"
#include "vrelMenuOutline.h"

#include <QHash>
#include <algorithm>

namespace {

// A parent that exists in the old definition but not in the new one.
constexpr qsizetype kParentGone = -2;

// Which entry of one definition is which entry of the other; -1 where none.
struct TMatch {
    std::vector<qsizetype> NewOf; // per old entry
    std::vector<qsizetype> OldOf; // per new entry

    void Link(qsizetype oldIndex, qsizetype newIndex)
    {
        NewOf[size_t(oldIndex)] = newIndex;
        OldOf[size_t(newIndex)] = oldIndex;
    }
};

// Matches two groups of siblings by caption: the n-th entry of a caption in
// the new group is the n-th entry of that caption in the old group.
class TCaptionMatcher {
public:
    TCaptionMatcher(const TMenuCollection &oldItems, const TMenuCollection &newItems, TMatch &match)
        : FOldItems(oldItems), FNewItems(newItems), FMatch(match)
    {
    }

    void Match(std::span<const qsizetype> oldGroup, std::span<const qsizetype> newGroup)
    {
        if (oldGroup.empty() || newGroup.empty())
            return;
        if (sameCaptions(oldGroup, newGroup)) {
            // The n-th entry of a caption is then in the same place on both sides.
            for (size_t k = 0; k < oldGroup.size(); ++k)
                FMatch.Link(oldGroup[k], newGroup[k]);
            return;
        }
        SortByCaption(FOldItems, oldGroup, FOld);
        SortByCaption(FNewItems, newGroup, FNew);
        size_t i = 0, j = 0;
        while (i < FOld.size() && j < FNew.size()) {
            const int order = FOld[i].Caption->compare(*FNew[j].Caption);
            if (order < 0) {
                ++i;
            } else if (order > 0) {
                ++j;
            } else {
                const QString &caption = *FOld[i].Caption;
                for (; i < FOld.size() && j < FNew.size() && *FOld[i].Caption == caption && *FNew[j].Caption == caption;
                     ++i, ++j)
                    FMatch.Link(FOld[i].Index, FNew[j].Index);
            }
        }
    }

private:
    // Whether the two groups hold the same captions in the same order, as
    // most groups do when a definition is compared with an earlier state.
    bool sameCaptions(std::span<const qsizetype> oldGroup, std::span<const qsizetype> newGroup) const
    {
        if (oldGroup.size() != newGroup.size())
            return false;
        for (size_t k = 0; k < oldGroup.size(); ++k)
            if (FOldItems.Items(oldGroup[k])->Caption() != FNewItems.Items(newGroup[k])->Caption())
                return false;
        return true;
    }

    const TMenuCollection &FOldItems;
    const TMenuCollection &FNewItems;
    TMatch &FMatch;
    std::vector<TCaptionedEntry> FOld, FNew; // kept from group to group
};

TMatch matchEntries(const TMenuCollection &oldItems, const TMenuOutline &oldTree, const TMenuCollection &newItems,
                    const TMenuOutline &newTree)
{
    TMatch match{std::vector<qsizetype>(size_t(oldItems.Count()), -1),
                 std::vector<qsizetype>(size_t(newItems.Count()), -1)};

    // A code held by exactly one entry on each side names the same entry.
    const QHash<QString, qsizetype> oldCodes = UniqueCodes(oldItems);
    const QHash<QString, qsizetype> newCodes = UniqueCodes(newItems);
    for (auto it = newCodes.cbegin(); it != newCodes.cend(); ++it) {
        const auto old = oldCodes.constFind(it.key());
        if (old != oldCodes.cend())
            match.Link(*old, *it);
    }

    // The others by caption under their matched parent: the top level first,
    // then the children of each new entry in list order, so that a parent is
    // matched before its children are. The children of a new parent without
    // a match are new unless matched by code.
    const TSiblingGroups oldChildren(oldTree, [&](qsizetype a) { return match.NewOf[size_t(a)] < 0; });
    const TSiblingGroups newChildren(newTree, [&](qsizetype b) { return match.OldOf[size_t(b)] < 0; });
    TCaptionMatcher captions(oldItems, newItems, match);
    captions.Match(oldChildren.Of(-1), newChildren.Of(-1));
    for (qsizetype b = 0; b < newItems.Count(); ++b)
        if (const qsizetype anchor = match.OldOf[size_t(b)]; anchor >= 0)
            captions.Match(oldChildren.Of(anchor), newChildren.Of(b));
    return match;
}

// Of a sequence of distinct numbers, which belong to one longest increasing
// subsequence (patience sorting, n log n).
std::vector<bool> longestIncreasing(const std::vector<qsizetype> &values)
{
    std::vector<size_t> tails; // per length - 1: index of the smallest tail value
    std::vector<qsizetype> previous(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto slot = std::lower_bound(tails.begin(), tails.end(), values[i],
                                           [&](size_t t, qsizetype v) { return values[t] < v; });
        if (slot != tails.begin())
            previous[i] = qsizetype(*(slot - 1));
        if (slot == tails.end())
            tails.push_back(i);
        else
            *slot = i;
    }
    std::vector<bool> kept(values.size(), false);
    for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

class TDiff {
public:
    TDiff(const TMenuCollection &oldItems, const TMenuCollection &newItems)
        : FOldItems(oldItems), FNewItems(newItems), FOldTree(oldItems), FNewTree(newItems),
          FMatch(matchEntries(oldItems, FOldTree, newItems, FNewTree))
    {
    }

    std::vector<TMenuChange> Changes()
    {
        const std::vector<bool> moved = movedEntries();
        for (qsizetype b = 0; b < FNewItems.Count(); ++b) {
            const qsizetype a = FMatch.OldOf[size_t(b)];
            if (a < 0) {
                add(TMenuChangeKind::Added, -1, b);
                continue;
            }
            if (moved[size_t(b)])
                add(TMenuChangeKind::Moved, a, b);
            addChangedProperties(a, b);
        }
        for (qsizetype a = 0; a < FOldItems.Count(); ++a)
            if (FMatch.NewOf[size_t(a)] < 0)
                add(TMenuChangeKind::Removed, a, -1);
        return std::move(FChanges);
    }

private:
    // The parent of an old entry, as an index in the new list: -1 for the top
    // level, kParentGone when the parent has no match.
    qsizetype parentInNew(qsizetype a) const
    {
        const qsizetype parent = FOldTree.Parent(a);
        if (parent < 0)
            return -1;
        const qsizetype mapped = FMatch.NewOf[size_t(parent)];
        return mapped >= 0 ? mapped : kParentGone;
    }

    // Per new entry: whether it went to another parent or out of order
    // among the siblings that stayed with it.
    std::vector<bool> movedEntries() const
    {
        const auto n = size_t(FNewItems.Count());
        std::vector<bool> moved(n, false);
        std::vector<std::vector<qsizetype>> stayed(n + 1); // per parent + 1: children that kept it
        for (qsizetype b = 0; b < qsizetype(n); ++b) {
            const qsizetype a = FMatch.OldOf[size_t(b)];
            if (a < 0)
                continue;
            const qsizetype parent = FNewTree.Parent(b);
            if (parentInNew(a) == parent)
                stayed[size_t(parent + 1)].push_back(b);
            else
                moved[size_t(b)] = true;
        }
        std::vector<qsizetype> oldPositions;
        for (const std::vector<qsizetype> &siblings : stayed) {
            if (siblings.size() < 2)
                continue;
            oldPositions.clear();
            for (qsizetype b : siblings)
                oldPositions.push_back(FOldTree.Position(FMatch.OldOf[size_t(b)]));
            const std::vector<bool> kept = longestIncreasing(oldPositions);
            for (size_t k = 0; k < siblings.size(); ++k)
                if (!kept[k])
                    moved[size_t(siblings[k])] = true;
        }
        return moved;
    }

    // Whether two entries hold the same value in every property the diff
    // compares. Most pairs do: comparing the values here, without going
    // through the property list, costs far less, and only a pair that
    // differs is gone through property by property to name what changed.
    // A property added to the entries belongs here too.
    static bool sameStoredValues(const TMenuCollectionItem &a, const TMenuCollectionItem &b)
    {
        return a.Buttons() == b.Buttons() && a.Cache() == b.Cache() && a.Checked() == b.Checked()
            && a.Enabled() == b.Enabled() && a.GroupIndex() == b.GroupIndex() && a.Hidden() == b.Hidden()
            && a.ImageIndex() == b.ImageIndex() && a.MenuStyle() == b.MenuStyle() && a.Options() == b.Options()
            && a.Permission() == b.Permission() && a.RunStyle() == b.RunStyle()
            && a.ScreenStyle() == b.ScreenStyle() && a.Search() == b.Search() && a.TabIndex() == b.TabIndex()
            && a.Tag() == b.Tag() && a.Toogle() == b.Toogle() && a.UnLoad() == b.UnLoad()
            && a.Visible() == b.Visible() && a.Caption() == b.Caption() && a.Command() == b.Command()
            && a.Group() == b.Group() && a.Hint() == b.Hint() && a.HotKey() == b.HotKey()
            && a.ModuleName() == b.ModuleName() && a.Path() == b.Path() && a.Parameters() == b.Parameters()
            && a.ShortCaption() == b.ShortCaption();
    }

    static bool sameValue(const TPropInfo &prop, const TXMLCollectionItem &a, const TXMLCollectionItem &b)
    {
        if (prop.GetOrd)
            return prop.GetOrd(a) == prop.GetOrd(b);
        if (prop.GetStr)
            return prop.GetStr(a) == prop.GetStr(b);
        return PropertyToText(a, prop) == PropertyToText(b, prop);
    }

    void addChangedProperties(qsizetype a, qsizetype b)
    {
        const TMenuCollectionItem &oldEntry = *FOldItems.Items(a);
        const TMenuCollectionItem &newEntry = *FNewItems.Items(b);
        if (sameStoredValues(oldEntry, newEntry))
            return;
        for (const TPropInfo &prop : TMenuCollectionItem::PropertyList().Items()) {
            if (prop.Name == "Count" || prop.Name == "Top" || sameValue(prop, oldEntry, newEntry))
                continue;
            TMenuChange &change = add(TMenuChangeKind::Changed, a, b);
            change.Property = prop.Name;
            change.OldValue = PropertyToText(oldEntry, prop);
            change.NewValue = PropertyToText(newEntry, prop);
        }
    }

    static TMenuPlace placeOf(const TMenuOutline &tree, qsizetype index)
    {
        if (index < 0)
            return TMenuPlace();
        return TMenuPlace{index, tree.Position(index), tree.CaptionPath(index), tree.CaptionPath(tree.Parent(index))};
    }

    TMenuChange &add(TMenuChangeKind kind, qsizetype a, qsizetype b)
    {
        TMenuChange change{kind, b >= 0 ? FNewItems.Items(b)->Command() : FOldItems.Items(a)->Command(),
                           placeOf(FOldTree, a), placeOf(FNewTree, b), QByteArray(), QString(), QString()};
        FChanges.push_back(std::move(change));
        return FChanges.back();
    }

    const TMenuCollection &FOldItems;
    const TMenuCollection &FNewItems;
    const TMenuOutline FOldTree;
    const TMenuOutline FNewTree;
    const TMatch FMatch;
    std::vector<TMenuChange> FChanges;
};

} // namespace

std::vector<TMenuChange> DiffMenus(const TMenuCollection &oldItems, const TMenuCollection &newItems)
{
    return TDiff(oldItems, newItems).Changes();
}

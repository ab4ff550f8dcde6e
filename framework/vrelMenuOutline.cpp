/*
 * Reads the tree of a flat menu list once, through ReadMenuTree, into arrays indexed by entry. It
 * then numbers the siblings that share a caption, so that every caption path names one entry
 * within its parent. SortByCaption and UniqueCodes are shared with the diff of two definitions.
 * TMenuEntryFinder combines the unique codes and the caption paths to look entries up.
 */
#include "vrelMenuOutline.h"

#include "vrelMenuData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

TMenuOutline::TMenuOutline(const TMenuCollection &items) : FItems(items)
{
    const auto n = size_t(items.Count());
    FParent.reserve(n);
    FPosition.reserve(n);
    FDepth.reserve(n);
    std::vector<qsizetype> childCount(n, 0);
    qsizetype topLevelCount = 0;
    // Handles are entry index + 1; 0 (the value-initialised handle) is the top level.
    ReadMenuTree<qsizetype>(items, [&](qsizetype parentHandle, const TMenuCollectionItem &) {
        const qsizetype parent = parentHandle - 1;
        // Count() before the push is the index this entry gets, and the handle returned for it is
        // how its children name it.
        const qsizetype index = Count();
        FParent.push_back(parent);
        // Post-increment numbers siblings from 0 in visiting order; for example, the third child
        // of entry 4 gets position 2.
        FPosition.push_back(parent < 0 ? topLevelCount++ : childCount[size_t(parent)]++);
        // The parent's depth is already stored, because a parent's handle exists only after the
        // parent was pushed, so a parent always has a lower index than its children.
        const int depth = parent < 0 ? 1 : FDepth[size_t(parent)] + 1;
        FDepth.push_back(depth);
        FGreatestDepth = std::max(FGreatestDepth, depth);
        return index + 1;
    });
    countOccurrences();
}

void TMenuOutline::countOccurrences()
{
    FOccurrence.assign(FParent.size(), 0);
    // Every entry is kept, and the loop from -1 covers the top level and the children of every
    // entry.
    const TSiblingGroups siblings(*this, [](qsizetype) { return true; });
    std::vector<TCaptionedEntry> sorted;
    for (qsizetype parent = -1; parent < Count(); ++parent) {
        SortByCaption(FItems, siblings.Of(parent), sorted);
        for (size_t k = 0; k < sorted.size(); ++k) {
            // The sort is stable, so entries of one caption are numbered in list order: siblings
            // "-", "A", "-" get occurrences 1, 1 and 2.
            const bool again = k > 0 && *sorted[k].Caption == *sorted[k - 1].Caption;
            FOccurrence[size_t(sorted[k].Index)] = again ? FOccurrence[size_t(sorted[k - 1].Index)] + 1 : 1;
        }
    }
}

QString TMenuOutline::PathStep(qsizetype index) const
{
    const QString &caption = FItems.Items(index)->Caption();
    const int occurrence = FOccurrence[size_t(index)];
    // For example, the second "-" separator of a menu has the step "- #2".
    return occurrence < 2 ? caption : caption + QStringLiteral(" #%1").arg(occurrence);
}

QString TMenuOutline::CaptionPath(qsizetype index) const
{
    if (index < 0)
        return QString();
    std::vector<qsizetype> chain;
    // The chain runs from the entry up to the top level, so it is joined back to front.
    for (qsizetype i = index; i >= 0; i = Parent(i))
        chain.push_back(i);
    QString path = PathStep(chain.back());
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        path += kCaptionPathSeparator;
        path += PathStep(*it);
    }
    return path;
}

std::vector<QString> TMenuOutline::CaptionPaths() const
{
    std::vector<QString> paths;
    paths.reserve(FParent.size());
    for (qsizetype i = 0; i < Count(); ++i) {
        const qsizetype parent = Parent(i);
        if (parent < 0) {
            paths.push_back(PathStep(i));
            continue;
        }
        // The parent's path is already in the list because a parent always has a lower index than
        // its children.
        QString path = paths[size_t(parent)];
        path += kCaptionPathSeparator;
        path += PathStep(i);
        paths.push_back(std::move(path));
    }
    return paths;
}

void SortByCaption(const TMenuCollection &items, std::span<const qsizetype> group, std::vector<TCaptionedEntry> &out)
{
    out.clear();
    for (qsizetype index : group)
        out.push_back(TCaptionedEntry{&items.Items(index)->Caption(), index});
    const auto before = [](const TCaptionedEntry &a, const TCaptionedEntry &b) {
        return a.Caption->compare(*b.Caption) < 0;
    };
    // Most groups are a handful of siblings. Sorting them by insertion, which
    // is stable too, spares the buffer a stable sort takes for every group.
    constexpr size_t kFewSiblings = 16;
    // Above 16 siblings, the stable sort pays for its buffer.
    if (out.size() > kFewSiblings) {
        std::stable_sort(out.begin(), out.end(), before);
        return;
    }
    for (size_t k = 1; k < out.size(); ++k) {
        const TCaptionedEntry entry = out[k];
        size_t j = k;
        // The strict less-than stops at an equal caption, which keeps the insertion sort stable.
        for (; j > 0 && before(entry, out[j - 1]); --j)
            out[j] = out[j - 1];
        out[j] = entry;
    }
}

QHash<QString, qsizetype> UniqueCodes(const TMenuCollection &items)
{
    // One lookup per entry: the holder of a code is its entry's index + 1,
    // -1 once a second entry holds it (0 is the value of a new code). The
    // table grows with the codes rather than being sized for every entry:
    // where codes repeat, a table of the entries' size is mostly empty and
    // its lookups miss the cache.
    QHash<QString, qsizetype> codes;
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const QString &code = items.Items(i)->Command();
        if (code.isEmpty())
            continue;
        qsizetype &holder = codes[code];
        // A code's first holder i is stored as i + 1; a second holder sets it to -1, and any later
        // holder keeps it at -1.
        holder = holder == 0 ? i + 1 : -1;
    }
    // Shared codes are dropped, and the remaining holders are shifted back from i + 1 to the entry
    // index.
    codes.removeIf([](const auto &code) { return code.value() < 0; });
    for (qsizetype &holder : codes)
        --holder;
    return codes;
}

struct TMenuEntryFinder::TData {
    QHash<QString, qsizetype> Codes; // held by one entry
    QSet<QString> SharedCodes;       // held by more than one
    QHash<QString, qsizetype> Paths; // kSeveral for a path of several entries
};

TMenuEntryFinder::TMenuEntryFinder(const TMenuCollection &items, const std::vector<QString> &paths)
    : d(std::make_unique<TData>())
{
    d->Codes = UniqueCodes(items);
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const QString &code = items.Items(i)->Command();
        // Every code that is not empty and not unique is held by two or more entries.
        if (!code.isEmpty() && !d->Codes.contains(code))
            d->SharedCodes.insert(code);
    }
    d->Paths.reserve(qsizetype(paths.size()));
    for (qsizetype i = 0; i < qsizetype(paths.size()); ++i) {
        // A path seen a second time becomes kSeveral and keeps that value for any later repeat.
        const auto slot = d->Paths.find(paths[size_t(i)]);
        if (slot == d->Paths.end())
            d->Paths.insert(paths[size_t(i)], i);
        else
            *slot = kSeveral;
    }
}

TMenuEntryFinder::~TMenuEntryFinder() = default;

qsizetype TMenuEntryFinder::Find(const QString &code, const QString &path) const
{
    const qsizetype byPath = d->Paths.value(path, kNone);
    if (!code.isEmpty()) {
        const auto byCode = d->Codes.constFind(code);
        if (byCode != d->Codes.cend())
            return byPath < 0 || byPath == *byCode ? *byCode : kDisagree;
    }
    return byPath;
}

qsizetype TMenuEntryFinder::FindPath(const QString &path) const
{
    // Without the prefix, the text is looked up only as a caption path.
    if (!path.startsWith(kCodePathPrefix))
        return Find(QString(), path);
    const QString code = path.sliced(kCodePathPrefix.size());
    if (d->SharedCodes.contains(code))
        return kSeveral;
    // A code that no entry holds falls through to the path lookup with the whole text, which gives
    // kNone unless some caption path is exactly that text.
    return Find(code, path);
}

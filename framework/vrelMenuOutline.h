// The tree a flat menu list encodes, read once into arrays: for every entry
// its parent, its position among its siblings and its depth, and on request
// its caption path. The diff of two definitions and the permission CSV find
// entries through it.
#pragma once

#include "vrelGlobal.h"

#include <QHash>
#include <QString>
#include <memory>
#include <span>
#include <vector>

class TMenuCollection;

// Separator between the captions of a caption path: "고객관리 > [1000] 고객리스트".
inline constexpr QStringView kCaptionPathSeparator = u" > ";

class VREL_EXPORT TMenuOutline {
public:
    // Reads the tree of `items` (entry i is items.Items(i)). A Count that asks
    // past the end of the list raises "List index out of bounds (%d)".
    explicit TMenuOutline(const TMenuCollection &items);

    qsizetype Count() const { return qsizetype(FParent.size()); }
    // Index of the entry's parent, -1 for a top-level entry.
    qsizetype Parent(qsizetype index) const { return FParent[size_t(index)]; }
    // 0-based position among the entry's siblings (top-level entries among
    // the top-level entries).
    qsizetype Position(qsizetype index) const { return FPosition[size_t(index)]; }
    // 1 for a top-level entry.
    int Depth(qsizetype index) const { return FDepth[size_t(index)]; }
    int GreatestDepth() const { return FGreatestDepth; }

    // The entry's step in a caption path: its caption, and " #n" when it is
    // the n-th (n of 2 or more) of its siblings with that caption, so that
    // the separators of one menu, or two entries of one name, each have a
    // path of their own.
    QString PathStep(qsizetype index) const;
    // Captions from the top level down to the entry, joined by
    // kCaptionPathSeparator; the empty text for index -1 (the top level).
    // Costs the entry's depth.
    QString CaptionPath(qsizetype index) const;
    // The caption paths of all entries, in list order, each made from its
    // parent's.
    std::vector<QString> CaptionPaths() const;

private:
    // Numbers the siblings of each caption: FOccurrence.
    void countOccurrences();

    const TMenuCollection &FItems;
    std::vector<qsizetype> FParent;
    std::vector<qsizetype> FPosition;
    std::vector<int> FDepth;
    // 1 for the first sibling of a caption, 2 for the second, ...
    std::vector<int> FOccurrence;
    int FGreatestDepth = 0;
};

// Entries of an outline grouped by parent, each group in list order: the
// children of parent p (-1: the top level) are one span. Built in two passes
// over the list; work on siblings then stays within their small group instead
// of going through a table of every entry.
class VREL_EXPORT TSiblingGroups {
public:
    // Groups the entries i of `tree` for which keep(i) holds.
    template <class Keep>
    TSiblingGroups(const TMenuOutline &tree, Keep keep) : FStart(size_t(tree.Count()) + 2, 0)
    {
        const qsizetype n = tree.Count();
        for (qsizetype i = 0; i < n; ++i)
            if (keep(i))
                ++FStart[slot(tree.Parent(i)) + 1];
        for (size_t k = 1; k < FStart.size(); ++k)
            FStart[k] += FStart[k - 1];
        FEntries.resize(size_t(FStart.back()));
        std::vector<qsizetype> next(FStart.begin(), FStart.end() - 1);
        for (qsizetype i = 0; i < n; ++i)
            if (keep(i))
                FEntries[size_t(next[slot(tree.Parent(i))]++)] = i;
    }

    std::span<const qsizetype> Of(qsizetype parent) const
    {
        const size_t k = slot(parent);
        return std::span<const qsizetype>(FEntries).subspan(size_t(FStart[k]), size_t(FStart[k + 1] - FStart[k]));
    }

private:
    static size_t slot(qsizetype parent) { return size_t(parent + 1); }

    std::vector<qsizetype> FStart; // per parent + 1, and one past the last
    std::vector<qsizetype> FEntries;
};

// An entry and its caption, as SortByCaption lists them.
struct TCaptionedEntry {
    const QString *Caption;
    qsizetype Index;
};

// The entries of `group` sorted by caption (compared exactly, as ==), into
// `out`; entries of one caption keep their order in `group`, so that their
// rank among them is their occurrence.
VREL_EXPORT void SortByCaption(const TMenuCollection &items, std::span<const qsizetype> group,
                               std::vector<TCaptionedEntry> &out);

// The TR codes (Command) that exactly one entry of `items` holds, each with
// that entry's index. Entries without a code are not listed.
VREL_EXPORT QHash<QString, qsizetype> UniqueCodes(const TMenuCollection &items);

// How an entry path names an entry by its TR code instead of its captions:
// "code:1000".
inline constexpr QStringView kCodePathPrefix = u"code:";

// Finds entries by the names a permission table or a script gives them: a TR
// code that exactly one entry holds, or a caption path (CaptionPath).
class VREL_EXPORT TMenuEntryFinder {
public:
    // What Find and FindPath give when they find no single entry.
    static constexpr qsizetype kNone = -1;
    static constexpr qsizetype kSeveral = -2;
    static constexpr qsizetype kDisagree = -3; // code and path name two different entries

    // `paths` are the caption paths of `items` (TMenuOutline::CaptionPaths).
    TMenuEntryFinder(const TMenuCollection &items, const std::vector<QString> &paths);
    ~TMenuEntryFinder();
    TMenuEntryFinder(const TMenuEntryFinder &) = delete;
    TMenuEntryFinder &operator=(const TMenuEntryFinder &) = delete;

    // The entry of a table row: by `code` where exactly one entry holds it,
    // otherwise by `path`. A code that a spreadsheet changed (leading zeros
    // dropped) may be the code of another entry: when the path names a
    // different entry, the row is taken for neither (kDisagree).
    qsizetype Find(const QString &code, const QString &path) const;
    // The entry an entry path names: kCodePathPrefix and a TR code ("code:C",
    // kSeveral when more than one entry holds C), or a caption path.
    qsizetype FindPath(const QString &path) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};

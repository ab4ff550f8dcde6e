#include "vrelMenuOutline.h"

#include "vrelMenuData.h"

#include <QHash>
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
        const qsizetype index = Count();
        FParent.push_back(parent);
        FPosition.push_back(parent < 0 ? topLevelCount++ : childCount[size_t(parent)]++);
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
    const TSiblingGroups siblings(*this, [](qsizetype) { return true; });
    std::vector<TCaptionedEntry> sorted;
    for (qsizetype parent = -1; parent < Count(); ++parent) {
        SortByCaption(FItems, siblings.Of(parent), sorted);
        for (size_t k = 0; k < sorted.size(); ++k) {
            const bool again = k > 0 && *sorted[k].Caption == *sorted[k - 1].Caption;
            FOccurrence[size_t(sorted[k].Index)] = again ? FOccurrence[size_t(sorted[k - 1].Index)] + 1 : 1;
        }
    }
}

QString TMenuOutline::PathStep(qsizetype index) const
{
    const QString &caption = FItems.Items(index)->Caption();
    const int occurrence = FOccurrence[size_t(index)];
    return occurrence < 2 ? caption : caption + QStringLiteral(" #%1").arg(occurrence);
}

QString TMenuOutline::CaptionPath(qsizetype index) const
{
    if (index < 0)
        return QString();
    std::vector<qsizetype> chain;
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
    std::stable_sort(out.begin(), out.end(), [](const TCaptionedEntry &a, const TCaptionedEntry &b) {
        return a.Caption->compare(*b.Caption) < 0;
    });
}

QHash<QString, qsizetype> UniqueCodes(const TMenuCollection &items)
{
    QHash<QString, qsizetype> codes; // -1 for a code held by several entries
    codes.reserve(items.Count());
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const QString &code = items.Items(i)->Command();
        if (code.isEmpty())
            continue;
        const auto slot = codes.find(code);
        if (slot == codes.end())
            codes.insert(code, i);
        else
            *slot = -1;
    }
    codes.removeIf([](const auto &code) { return code.value() < 0; });
    return codes;
}

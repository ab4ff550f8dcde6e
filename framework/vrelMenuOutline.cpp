#include "vrelMenuOutline.h"

#include "vrelMenuData.h"

#include <QHash>
#include <utility>

namespace {

// A caption among the children of one parent (-1: the top level).
struct TSiblingCaption {
    qsizetype Parent;
    QString Caption;
    bool operator==(const TSiblingCaption &) const = default;
};

size_t qHash(const TSiblingCaption &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Parent, key.Caption);
}

} // namespace

TMenuOutline::TMenuOutline(const TMenuCollection &items) : FItems(items)
{
    const auto n = size_t(items.Count());
    FParent.reserve(n);
    FPosition.reserve(n);
    FDepth.reserve(n);
    FOccurrence.reserve(n);
    std::vector<qsizetype> childCount(n, 0);
    qsizetype topLevelCount = 0;
    QHash<TSiblingCaption, int> seen;
    seen.reserve(qsizetype(n));
    // Handles are entry index + 1; 0 (the value-initialised handle) is the top level.
    ReadMenuTree<qsizetype>(items, [&](qsizetype parentHandle, const TMenuCollectionItem &entry) {
        const qsizetype parent = parentHandle - 1;
        const qsizetype index = Count();
        FParent.push_back(parent);
        FPosition.push_back(parent < 0 ? topLevelCount++ : childCount[size_t(parent)]++);
        const int depth = parent < 0 ? 1 : FDepth[size_t(parent)] + 1;
        FDepth.push_back(depth);
        FGreatestDepth = std::max(FGreatestDepth, depth);
        FOccurrence.push_back(++seen[TSiblingCaption{parent, entry.Caption()}]);
        return index + 1;
    });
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

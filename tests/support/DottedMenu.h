// Small menu definitions with permissions and flags, one entry per word: dots
// for the depth, the caption, "/" and the permission, then flags: h Hidden,
// d Enabled off, n NoAdd. "A/3 .A1/1h .A2/2 ..A21/3 B/1n" is A (A1, A2 (A21)), B.
#pragma once

#include "MenuFixture.h"

#include <vector>

inline void fillDotted(TMenuCollection &items, const QString &definition)
{
    std::vector<TMenuCollectionItem *> open; // open[d]: the last entry at depth d
    for (const QString &word : definition.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype depth = 0;
        while (depth < word.size() && word[depth] == u'.')
            ++depth;
        const QString rest = word.mid(depth);
        const QString caption = rest.section(u'/', 0, 0);
        QString tail = rest.section(u'/', 1);
        QString digits;
        while (!tail.isEmpty() && tail.front().isDigit()) {
            digits += tail.front();
            tail.remove(0, 1);
        }
        TMenuCollectionItem &entry = addEntry(items, caption, 0, digits.toInt());
        entry.SetHidden(tail.contains(u'h'));
        entry.SetEnabled(!tail.contains(u'd'));
        entry.SetNoAdd(tail.contains(u'n'));
        open.resize(size_t(depth));
        if (depth > 0)
            open.back()->SetCount(open.back()->Count() + 1);
        open.push_back(&entry);
    }
}

// Small menu definitions for tests: entries are added with a caption and a
// child count, further properties are set on the returned entry, and the
// definition can be written as a plain or compressed menu file.
#pragma once

#include "vrelMenu.h"

inline TMenuCollectionItem &addEntry(TMenuCollection &items, const QString &caption, int count = 0,
                                     int permission = 65535)
{
    TMenuCollectionItem *item = items.Add();
    item->SetCaption(caption);
    item->SetCount(count);
    item->SetPermission(permission);
    return *item;
}

inline void writeMenuFile(TMenuCollection &items, const QString &fileName, TSaveMode mode = smText)
{
    items.SetSaveMode(mode);
    items.SaveToFile(fileName);
}

// A definition from a compact outline: "A(A1=1000,A2:255),B" is a top-level
// entry A with the children A1 (TR code 1000) and A2 (Permission 255), then a
// top-level entry B. A caption is followed by "=code" and ":permission" when
// they are given; Permission is 65535 otherwise.
inline void fillFromOutline(TMenuCollection &items, const QString &outline)
{
    std::vector<TMenuCollectionItem *> open; // the entries whose children are being read
    QString word;
    auto flush = [&] {
        if (word.isEmpty())
            return;
        const QString permission = word.section(u':', 1, 1);
        const QString head = word.section(u':', 0, 0);
        TMenuCollectionItem &entry =
            addEntry(items, head.section(u'=', 0, 0), 0, permission.isEmpty() ? 65535 : permission.toInt());
        entry.SetCommand(head.section(u'=', 1, 1));
        if (!open.empty())
            open.back()->SetCount(open.back()->Count() + 1);
        word.clear();
    };
    for (QChar c : outline) {
        if (c == u'(') {
            flush();
            open.push_back(items.Items(items.Count() - 1));
        } else if (c == u')') {
            flush();
            open.pop_back();
        } else if (c == u',') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
}

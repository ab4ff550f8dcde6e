/*
 * Two helpers for links: OwnedText copies a text into storage of its own, and SetParameter looks
 * the name up once, then deletes, replaces or appends its entry.
 */
#include "vrelLink.h"

QString OwnedText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Building from the characters and length makes a new buffer rather than sharing the source's,
    // which may lie in another library's read-only data.
    return QString(text.constData(), text.size());
}

void SetParameter(TVrelStringList<> &list, const QString &name, const QString &value)
{
    const qsizetype index = list.IndexOfName(name);
    // An empty value is never stored: its entry is removed, and a name not present stays absent.
    if (value.isEmpty()) {
        if (index >= 0)
            list.Delete(index);
        return;
    }
    const QString text = name + u'=' + value;
    if (index >= 0)
        list.SetStrings(index, text);
    else
        list.Add(text);
}

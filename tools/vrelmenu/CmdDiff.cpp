// vrelmenu diff A B [--json]: what changed from the menu file A to B.
#include "VrelMenuTool.h"

#include "vrelMenuData.h"
#include "vrelMenuDiff.h"
#include "vrelMenuOutline.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Lower-case kind names, used both at the start of text lines and as the JSON kind field.
const char *kindName(TMenuChangeKind kind)
{
    switch (kind) {
    case TMenuChangeKind::Added:
        return "added";
    case TMenuChangeKind::Removed:
        return "removed";
    case TMenuChangeKind::Moved:
        return "moved";
    case TMenuChangeKind::Changed:
        return "changed";
    }
    // Reached only for a value outside the four enumerators, which then gets an empty name.
    return "";
}

// Reads one of the two files; a tree that cannot be read, or one too deep to
// print, is an error naming the file.
void loadDefinition(const QString &path, TMenuCollection &items)
{
    // LoadMenuFile sits outside the try, so its errors pass through as they are; only the outline
    // and depth errors get the path prefixed.
    LoadMenuFile(path, items);
    try {
        const TMenuOutline outline(items);
        // Building the outline may itself throw EVrelError. That error and the depth error below
        // are both caught and rethrown with the file's path.
        if (outline.GreatestDepth() > kMaxTreeLevels)
            throw EVrelError(QStringLiteral("the tree is %1 levels deep; diff compares at most %2")
                                 .arg(outline.GreatestDepth())
                                 .arg(kMaxTreeLevels));
    } catch (const EVrelError &e) {
        throw EVrelError(path + QStringLiteral(": ") + e.Message());
    }
}

QString placeText(const TMenuPlace &place)
{
    // Positions are stored from 0 and shown from 1, and an empty parent path means the top level.
    // For example, Position 2 with ParentPath "고객관리" gives "position 3 under 고객관리".
    return QStringLiteral("position %1 under %2")
        .arg(place.Position + 1)
        .arg(place.ParentPath.isEmpty() ? QStringLiteral("the top level") : place.ParentPath);
}

QString quoted(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: a"b becomes "a\"b".
    return u'"' + QString(value).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

QString changeLine(const TMenuChange &change)
{
    // A removed entry is named by its place in A; every other kind is named by its place in B.
    const TMenuPlace &place = change.Kind == TMenuChangeKind::Removed ? change.Old : change.New;
    // A field width of -7 left-aligns the kind in seven columns, the length of "removed", so the
    // paths line up.
    QString line = QStringLiteral("%1 %2").arg(QLatin1StringView(kindName(change.Kind)), -7).arg(place.Path);
    if (!change.Code.isEmpty())
        line += QStringLiteral(" [") + change.Code + u']';
    switch (change.Kind) {
    case TMenuChangeKind::Added:
        return line + QStringLiteral(", ") + placeText(change.New);
    case TMenuChangeKind::Removed:
        return line + QStringLiteral(", was ") + placeText(change.Old);
    case TMenuChangeKind::Moved:
        return line + QStringLiteral(", from ") + placeText(change.Old) + QStringLiteral(" to ") + placeText(change.New);
    case TMenuChangeKind::Changed:
        return line + QStringLiteral(": %1 %2 -> %3")
                          .arg(QLatin1StringView(change.Property), quoted(change.OldValue), quoted(change.NewValue));
    }
    return line;
}

QJsonObject placeJson(const TMenuPlace &place)
{
    return QJsonObject{
        {QStringLiteral("line"), EntryLine(place.Index)},
        {QStringLiteral("path"), place.Path},
        {QStringLiteral("parent"), place.ParentPath},
        {QStringLiteral("position"), place.Position + 1},
    };
}

QJsonObject changeJson(const TMenuChange &change)
{
    QJsonObject object{
        {QStringLiteral("kind"), QLatin1StringView(kindName(change.Kind))},
        {QStringLiteral("code"), change.Code},
    };
    // Only places that are set are written, so a change lacking an old or new place gets no such
    // key.
    if (change.Old.IsSet())
        object.insert(QStringLiteral("old"), placeJson(change.Old));
    if (change.New.IsSet())
        object.insert(QStringLiteral("new"), placeJson(change.New));
    // In JSON the property values are given raw; only the text form quotes and escapes them.
    if (change.Kind == TMenuChangeKind::Changed) {
        object.insert(QStringLiteral("property"), QLatin1StringView(change.Property));
        object.insert(QStringLiteral("oldValue"), change.OldValue);
        object.insert(QStringLiteral("newValue"), change.NewValue);
    }
    return object;
}

// Both files are read and checked before comparing, so an error in either one stops the command
// before anything is printed.
int runDiff(const TToolArgs &args)
{
    TMenuCollection oldItems;
    TMenuCollection newItems;
    loadDefinition(args.Positional[0], oldItems);
    loadDefinition(args.Positional[1], newItems);
    const std::vector<TMenuChange> changes = DiffMenus(oldItems, newItems);
    if (args.Flags.contains(QStringLiteral("--json"))) {
        QJsonArray list;
        for (const TMenuChange &change : changes)
            list.append(changeJson(change));
        WriteJson(QJsonDocument(QJsonObject{{QStringLiteral("equal"), changes.empty()},
                                            {QStringLiteral("changes"), list}}));
    } else {
        QString text;
        for (const TMenuChange &change : changes)
            text += changeLine(change) + u'\n';
        WriteOut(text);
    }
    // Gives 0 when no change was found and 1 otherwise; loading errors leave by exception before
    // this point.
    return changes.empty() ? 0 : 1;
}

} // namespace

// --json is registered as a flag that takes no value, and the command has no value options.
extern const TToolCommand DiffCommand{
    "diff",
    "diff A B [--json]",
    "Says what changed from the menu file A to the menu file B (each plain or\n"
    "compressed), one line per change:\n"
    "  added   PATH [CODE], position N under PARENT\n"
    "  removed PATH [CODE], was position N under PARENT\n"
    "  moved   PATH [CODE], from position N under PARENT to position M under PARENT\n"
    "  changed PATH [CODE]: PROPERTY \"OLD\" -> \"NEW\"\n"
    "PATH is the entry's captions from the top level down, joined by \" > \"; the\n"
    "second and later siblings of one caption carry \" #2\", \" #3\", ... Positions\n"
    "count from 1. Entries are matched by TR code where exactly one entry of each\n"
    "file holds it, otherwise by caption under their matched parent. A move is a\n"
    "new parent, or a new order among siblings that stayed (the largest group that\n"
    "kept its order counts as unmoved). Count and Top are not compared: they follow\n"
    "from the tree. Changes come in B's order (removals last, in A's order).\n"
    "With --json: {\"equal\": bool, \"changes\": [{\"kind\": \"added\"|\"removed\"|\n"
    "\"moved\"|\"changed\", \"code\", \"old\" (not for added) and \"new\" (not for\n"
    "removed): {\"line\", \"path\", \"parent\", \"position\"}, and for changed\n"
    "\"property\", \"oldValue\", \"newValue\" (the file's text forms)}]}; \"line\" is\n"
    "the entry's line in its file.\n"
    "Exit code 0 when the definitions are equal, 1 when they differ, 2 on errors.",
    {QStringLiteral("A"), QStringLiteral("B")},
    {QStringLiteral("--json")},
    {},
    runDiff,
    false,
    2,
};

// vrelmenu stat FILE: size figures of a menu definition.
#include "VrelMenuTool.h"

#include <QFileInfo>
#include <algorithm>

namespace {

int runStat(const TToolArgs &args)
{
    const QString &path = args.Positional[0];
    TMenuDefinition definition;
    LoadDefinition(path, definition);
    // Items comes from the definition loaded with its lookup tables, so the figures describe what
    // LoadDefinition produced.
    const TMenuCollection &items = definition.Items();
    const TMenuShape shape = ReadMenuShape(items);
    // Top-level entries are those whose parent index in the shape is -1.
    const auto topLevel = std::count(shape.Parent.begin(), shape.Parent.end(), qsizetype(-1));
    // bytes is the size of the file on disk, not of the loaded data.
    WriteOut(QStringLiteral("entries: %1\ntop-level entries: %2\ngreatest depth: %3\nbytes: %4\n")
                 .arg(items.Count())
                 .arg(topLevel)
                 .arg(shape.GreatestLevel())
                 .arg(QFileInfo(path).size()));
    // The figures are printed before the shape's failure is checked, so a truncated tree still
    // reports what was read, then the error goes to stderr with exit code 1.
    if (shape.Failed()) {
        WriteError(shape.Error);
        return 1;
    }
    return 0;
}

} // namespace

extern const TToolCommand StatCommand{
    "stat",
    "stat FILE",
    "Loads a menu definition as an application does, lookup tables included, and\n"
    "prints, as \"key: value\" lines, its number of entries, of top-level entries,\n"
    "its greatest depth (1 when every entry is at the top level) and the size of\n"
    "the file in bytes. When a Count asks for more entries than the file holds,\n"
    "the figures cover the tree read so far and the list error goes to stderr\n"
    "(exit code 1).",
    {QStringLiteral("FILE")},
    {},
    {},
    runStat,
};

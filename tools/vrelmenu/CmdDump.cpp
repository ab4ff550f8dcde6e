// vrelmenu dump FILE: every entry with its stored properties as JSON.
#include "VrelMenuTool.h"

#include "vrelMenuData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Reads the file with LoadMenuFile into a bare TMenuCollection rather than a TMenuDefinition. It
// turns each item, in collection order, into one JSON object through EntryToJson. It always
// returns 0, so a load failure reaches the caller only as a thrown error.
int runDump(const TToolArgs &args)
{
    TMenuCollection items;
    LoadMenuFile(args.Positional[0], items);
    QJsonArray entries;
    for (qsizetype i = 0; i < items.Count(); ++i)
        entries.append(EntryToJson(*items.Items(i)));
    WriteJson(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}));
    return 0;
}

} // namespace

extern const TToolCommand DumpCommand{
    "dump",
    "dump FILE",
    "Prints the entries of a menu file as JSON: {\"entries\": [...]}, one object per\n"
    "entry in file order, holding the 29 stored properties by name, each as the text\n"
    "it was read as.",
    {QStringLiteral("FILE")},
    {},
    {},
    runDump,
};

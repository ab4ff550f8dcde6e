// vrelmenu find FILE (--code C | --caption C | --param P | --index I | --module F):
// the lookups of a loaded definition, as an application finds its entries.
#include "VrelMenuTool.h"

#include <QJsonObject>

namespace {

// The five selectors, of which exactly one must be given. The same list is the command's list of
// valued options, so the parser accepts only these keys.
const QStringList kKeys{QStringLiteral("--code"), QStringLiteral("--caption"), QStringLiteral("--param"),
                        QStringLiteral("--index"), QStringLiteral("--module")};

int runFind(const TToolArgs &args)
{
    // Options maps each key to its value, so one map entry means exactly one selector. Zero keys,
    // or two or more, are a usage error.
    if (args.Options.size() != 1)
        throw EToolUsage{QStringLiteral("give exactly one of %1").arg(kKeys.join(QStringLiteral(", ")))};
    // With a single entry in the map, keyBegin points at the one selector given.
    const QString key = *args.Options.keyBegin();
    const QString value = args.Options.value(key);
    // The index stays -1 for every key but --index. For --index, only the number format is checked
    // here; a negative or too large value falls through to the not-found result below.
    int index = -1;
    if (key == u"--index") {
        bool ok = false;
        index = value.toInt(&ok);
        if (!ok)
            throw EToolUsage{QStringLiteral("--index needs a whole number, not %1").arg(value)};
    }
    TMenuDefinition definition;
    LoadDefinition(args.Positional[0], definition);
    // --module answers with a module name, not an entry, so it skips the entry lookup and exits 0
    // even when the name is empty.
    if (key == u"--module") {
        WriteJson(QJsonDocument(QJsonObject{{QStringLiteral("module"), definition.FindModule(value)}}));
        return 0;
    }
    const TMenuCollectionItem *entry = nullptr;
    // For --index, the range is checked before FindByIndex is called. For example, with 10
    // entries, --index 10 or --index -1 leaves entry null.
    if (key == u"--code")
        entry = definition.FindByCode(value);
    else if (key == u"--caption")
        entry = definition.FindByCaption(value);
    else if (key == u"--param")
        entry = definition.FindByParam(value);
    else if (index >= 0 && index < definition.Count())
        entry = definition.FindByIndex(index);
    // Not found is reported on stdout as index -1 with exit code 1, not as a message on stderr.
    if (!entry) {
        WriteJson(QJsonDocument(QJsonObject{{QStringLiteral("index"), -1}}));
        return 1;
    }
    // The entry's own Index() is printed next to its properties, so a lookup by code, caption or
    // param also tells its position.
    WriteJson(QJsonDocument(QJsonObject{{QStringLiteral("index"), entry->Index()},
                                        {QStringLiteral("entry"), EntryToJson(*entry)}}));
    return 0;
}

} // namespace

extern const TToolCommand FindCommand{
    "find",
    "find FILE (--code C | --caption C | --param P | --index I | --module FRAME)",
    "Loads a menu definition with its lookup tables and looks an entry up by its\n"
    "code, its caption (without surrounding blanks), its parameter (upper case) or\n"
    "its position: {\"index\": i, \"entry\": {29 properties as in dump}}, or\n"
    "{\"index\": -1} with exit code 1 when nothing is found. With --module:\n"
    "{\"module\": \"...\"}, the module that holds the frame (empty when none). An\n"
    "empty key is refused with the range error (exit code 1).",
    {QStringLiteral("FILE")},
    {},
    kKeys,
    runFind,
};

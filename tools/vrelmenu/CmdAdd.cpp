// vrelmenu add FILE [--parent PATH] [--after PATH] --caption TEXT [--code C]
// [--run-style S] [--permission M] [--hotkey K] -o OUT: adds an entry to a
// menu file, with the defaults the editor's add commands give it.
#include "MenuEdit.h"

namespace {

const QString kParent = QStringLiteral("--parent");
const QString kAfter = QStringLiteral("--after");
const QString kCaption = QStringLiteral("--caption");
const QString kCode = QStringLiteral("--code");
const QString kRunStyle = QStringLiteral("--run-style");
const QString kPermission = QStringLiteral("--permission");
const QString kHotKey = QStringLiteral("--hotkey");
const QString kOut = QStringLiteral("-o");

// The mask the editor gives a new top-level entry until its level calculator
// sets another: every user group.
constexpr qint32 kTopLevelPermission = 65535;

// Run styles that open no screen window: choosing one in the property dialog
// unticks every screen option and caption button.
bool opensNoWindow(TRunStyle style)
{
    return style == rsNone || style == rsCommand || style == rsForm || style == rsExplorer;
}

int runAdd(const TToolArgs &args)
{
    const QString out = OutputFile(args);
    const QString caption = args.Options.value(kCaption);
    if (caption.isEmpty())
        throw EToolUsage{QStringLiteral("--caption TEXT is required and must not be empty")};
    TMenuEdit menu(args.Positional[0]);
    qsizetype parent = -1;
    qsizetype after = -1;
    if (args.Options.contains(kParent))
        parent = menu.Find(args.Options.value(kParent), kParent);
    if (args.Options.contains(kAfter)) {
        after = menu.Find(args.Options.value(kAfter), kAfter);
        if (args.Options.contains(kParent) && menu.Parent(after) != parent)
            throw EVrelError(QStringLiteral("--after: \"%1\" is not a child of \"%2\"")
                                 .arg(args.Options.value(kAfter), args.Options.value(kParent)));
        parent = menu.Parent(after);
    }
    if (parent >= 0 && menu.Depth(parent) >= kMaxTreeLevels)
        throw EVrelError(QStringLiteral("--parent: the new entry would be %1 levels deep; vrelmenu edits at most %2")
                             .arg(menu.Depth(parent) + 1)
                             .arg(kMaxTreeLevels));

    TMenuCollectionItem &entry = menu.Add(parent, after);
    // A nested entry takes its parent's group and permission, as the
    // editor's child entries and separators do; a top-level one is open to
    // every group.
    if (parent >= 0) {
        entry.SetGroup(menu.Entry(parent).Group());
        entry.SetPermission(menu.Entry(parent).Permission());
    } else {
        entry.SetPermission(kTopLevelPermission);
    }
    // A separator has neither screen options nor caption buttons.
    if (caption == u"-") {
        entry.SetButtons({});
        entry.SetOptions({});
    }
    SetEntryProperty(entry, QStringLiteral("Caption"), caption);
    if (args.Options.contains(kCode)) {
        // The module name follows the code, as in the property dialog.
        SetEntryProperty(entry, QStringLiteral("Command"), args.Options.value(kCode));
        entry.SetModuleName(entry.Command());
    }
    if (args.Options.contains(kRunStyle)) {
        SetEntryProperty(entry, QStringLiteral("RunStyle"), args.Options.value(kRunStyle));
        if (opensNoWindow(entry.RunStyle())) {
            entry.SetButtons({});
            entry.SetOptions({});
        }
    }
    if (args.Options.contains(kPermission))
        SetEntryProperty(entry, QStringLiteral("Permission"), args.Options.value(kPermission));
    if (args.Options.contains(kHotKey))
        SetEntryProperty(entry, QStringLiteral("HotKey"), args.Options.value(kHotKey));
    const QString path = menu.PathOf(entry.Index());
    menu.Save(out);
    WriteOut(path + u'\n');
    return 0;
}

} // namespace

extern const TToolCommand AddCommand{
    "add",
    "add FILE [--parent PATH] [--after PATH] --caption TEXT [--code C] [--run-style S] "
    "[--permission M] [--hotkey K] -o OUT",
    "Adds an entry to the menu file FILE (plain or compressed) and writes the\n"
    "result to OUT in FILE's form; OUT may be FILE itself. OUT is replaced only\n"
    "once it has been written whole; a refused edit writes nothing. Prints the\n"
    "new entry's path. An empty FILE (/dev/null) is an empty menu.\n"
    "A PATH names an entry by its captions from the top level down, joined by\n"
    "\" > \" (\"고객관리 > [1000] 고객리스트\"; the second and later siblings of one\n"
    "caption carry \" #2\", \" #3\", ...), or by its TR code as \"code:1000\" when\n"
    "exactly one entry holds the code: the paths of `vrelmenu permissions --csv`.\n"
    "A path that names no entry, or several, is refused.\n"
    "The entry becomes the last child of --parent, or with --after comes directly\n"
    "after that entry among its siblings; without either it is the last\n"
    "top-level entry. It has the values of a new entry, and as the editor gives\n"
    "them: under a parent, the parent's Group and Permission; at the top level,\n"
    "Permission 65535 (every user group). --code sets Command and ModuleName.\n"
    "A caption \"-\" makes a separator, and a run style that opens no window\n"
    "(rsNone, rsCommand, rsForm, rsExplorer) leaves the entry without screen\n"
    "options and caption buttons. --run-style takes the names the file holds\n"
    "(rsNone, rsCommand, rsForm, rsDLL, rsMap, rsURL, rsExplorer, rsApplication),\n"
    "--permission a mask 0..65535, --hotkey a key as the editor writes it\n"
    "(\"Ctrl+S\", \"Shift+F5\"). A caption or code the file cannot hold as it is\n"
    "(a line break, a character outside code page 949, text read as a tag) is\n"
    "refused with the editor's message. Further properties: vrelmenu set.",
    {QStringLiteral("FILE")},
    {},
    {kParent, kAfter, kCaption, kCode, kRunStyle, kPermission, kHotKey, kOut},
    runAdd,
};

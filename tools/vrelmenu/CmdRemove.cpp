// vrelmenu remove FILE PATH -o OUT: removes an entry and everything below it
// from a menu file.
#include "MenuEdit.h"

namespace {

// OUT is taken from the arguments before the menu is loaded. Find resolves PATH to a single entry,
// using "PATH" as the label in its messages. Remove drops that entry with its subtree, and Save
// runs only after both succeed, so a refused path writes nothing.
int runRemove(const TToolArgs &args)
{
    const QString out = OutputFile(args);
    TMenuEdit menu(args.Positional[0]);
    menu.Remove(menu.Find(args.Positional[1], QStringLiteral("PATH")));
    menu.Save(out);
    return 0;
}

} // namespace

extern const TToolCommand RemoveCommand{
    "remove",
    "remove FILE PATH -o OUT",
    "Removes the entry PATH of the menu file FILE (plain or compressed) with\n"
    "every entry below it, as the editor's delete does, and writes the result to\n"
    "OUT in FILE's form; OUT may be FILE itself. OUT is replaced only once it has\n"
    "been written whole; a refused edit writes nothing.\n"
    "PATH names the entry by its captions from the top level down, joined by\n"
    "\" > \" (\" #2\", \" #3\", ... for the later siblings of one caption), or as\n"
    "\"code:C\" by the TR code C that exactly one entry holds; a path that names\n"
    "no entry, or several, is refused.",
    {QStringLiteral("FILE"), QStringLiteral("PATH")},
    {},
    {QStringLiteral("-o")},
    runRemove,
};

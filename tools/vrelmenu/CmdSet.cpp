// vrelmenu set FILE PATH PROPERTY=VALUE... -o OUT: changes stored properties
// of one entry of a menu file.
#include "MenuEdit.h"

#include <QSet>

namespace {

int runSet(const TToolArgs &args)
{
    const QString out = OutputFile(args);
    QSet<QString> given;
    // A first pass checks the syntax of every assignment, and catches duplicates, before the menu
    // file is loaded, so a malformed argument fails without reading anything.
    for (const QString &assignment : args.Positional.mid(2)) {
        const qsizetype equals = assignment.indexOf(u'=');
        // equals <= 0 refuses both a missing '=' (-1) and an empty name ("=x" gives 0). An empty
        // value after '=' is allowed.
        if (equals <= 0)
            throw EToolUsage{QStringLiteral("\"%1\" is not PROPERTY=VALUE").arg(assignment)};
        // Names are compared upper-cased, so Caption=a together with caption=b counts as given
        // twice. The message shows the name as it was typed.
        const QString name = assignment.left(equals).toUpper();
        if (given.contains(name))
            throw EToolUsage{QStringLiteral("%1 is given twice").arg(assignment.left(equals))};
        given.insert(name);
    }
    TMenuEdit menu(args.Positional[0]);
    // Entry returns a reference into the loaded menu, so SetEntryProperty changes it in place
    // before Save.
    TMenuCollectionItem &entry = menu.Entry(menu.Find(args.Positional[1], QStringLiteral("PATH")));
    // The second pass splits at the first '=' again, so a value may itself contain '='. Properties
    // are applied in command-line order; a property that throws stops before Save, and OUT is not
    // written.
    for (const QString &assignment : args.Positional.mid(2)) {
        const qsizetype equals = assignment.indexOf(u'=');
        SetEntryProperty(entry, assignment.left(equals), assignment.mid(equals + 1));
    }
    menu.Save(out);
    return 0;
}

} // namespace

extern const TToolCommand SetCommand{
    "set",
    "set FILE PATH PROPERTY=VALUE... -o OUT",
    "Sets stored properties of the entry PATH of the menu file FILE (plain or\n"
    "compressed) and writes the result to OUT in FILE's form; OUT may be FILE\n"
    "itself. OUT is replaced only once it has been written whole; a refused\n"
    "edit writes nothing.\n"
    "PATH names the entry by its captions from the top level down, joined by\n"
    "\" > \" (\" #2\", \" #3\", ... for the later siblings of one caption), or as\n"
    "\"code:C\" by the TR code C that exactly one entry holds; a path that names\n"
    "no entry, or several, is refused.\n"
    "Names and values are those the file writes, the names in any letter case:\n"
    "  Caption=[2000] 주문 목록   Command=2000   ModuleName=2000   RunStyle=rsURL\n"
    "  ScreenStyle=0   Options=[soMulti,soTab]   Buttons=[]   Permission=3\n"
    "  Hidden=True   HotKey=Ctrl+S   Hint=   (an empty value empties a text)\n"
    "Only the named properties change; a new top-level caption also becomes the\n"
    "Top of the entries below it. Refused, and nothing written: a property that\n"
    "is not stored, Count and Top (they follow from the tree), a value of\n"
    "another kind, a Permission outside 0..65535 or a GroupIndex outside 0..255,\n"
    "a hot key that names no key, a property given twice, and a text the file\n"
    "cannot hold as it is (a line break, a character outside code page 949, text\n"
    "read as a tag), with the editor's message.",
    {QStringLiteral("FILE"), QStringLiteral("PATH"), QStringLiteral("PROPERTY=VALUE")},
    {},
    {QStringLiteral("-o")},
    runSet,
    false,
    1,
    true,
};

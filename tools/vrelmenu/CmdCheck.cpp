// vrelmenu check FILE: reports what in a menu definition does not fit, by the
// rules the editor's problem list runs.
#include "VrelMenuTool.h"

#include "vrelIniFile.h"
#include "vrelMenu.h"
#include "vrelMenuCheck.h"
#include "vrelUserGroups.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Gathers the options, runs the list rules over the loaded tree and the byte rule over the raw
// file, merges both finding lists by entry and prints one line per finding. The exit code is 1
// whenever anything was found.
int runCheck(const TToolArgs &args)
{
    TMenuCheckOptions options;
    if (args.Options.contains(QStringLiteral("--modules"))) {
        options.ModuleDir = args.Options.value(QStringLiteral("--modules"));
        // A --modules value that is not an existing directory is a usage error, raised before the
        // menu file is read.
        if (!QFileInfo(options.ModuleDir).isDir())
            throw EToolUsage{QStringLiteral("%1 is not a directory").arg(options.ModuleDir)};
    }
    if (args.Options.contains(QStringLiteral("--prefix")))
        options.ModulePrefix = args.Options.value(QStringLiteral("--prefix"));
    if (args.Options.contains(QStringLiteral("--settings"))) {
        const QString settings = args.Options.value(QStringLiteral("--settings"));
        if (!QFileInfo(settings).isFile())
            throw EToolUsage{QStringLiteral("%1 is not a file").arg(settings)};
        // Group names come from the settings file only when one is given; otherwise
        // options.GroupNames stays as constructed.
        options.GroupNames = ReadUserGroupNames(TVrelIniFile(settings));
    }
    TMenuCollection items;
    LoadMenuFile(args.Positional[0], items);
    std::vector<TMenuFinding> findings = CheckMenuList(items, options);
    // The byte rule reads the file on its own, apart from the tree LoadMenuFile built.
    const std::vector<TMenuFinding> bytes = CheckMenuFileBytes(args.Positional[0]);
    // Holds the number of findings from the list rules, which is the point where the appended byte
    // findings begin.
    const auto fromBytes = qsizetype(findings.size());
    findings.insert(findings.end(), bytes.begin(), bytes.end());
    // inplace_merge yields an ordered list only if each half is already ordered by Entry. It is
    // stable, so for one entry the list findings come before the byte findings. For example, list
    // findings at entries 2 and 5 and a byte finding at 3 give 2, 3, 5.
    std::inplace_merge(findings.begin(), findings.begin() + fromBytes, findings.end(),
                       [](const TMenuFinding &a, const TMenuFinding &b) { return a.Entry < b.Entry; });
    QString out;
    for (const TMenuFinding &f : findings)
        out += QStringLiteral("line %1: %2\n").arg(EntryLine(f.Entry)).arg(f.Text);
    WriteOut(out);
    // An empty report gives 0; any finding, from either rule, gives 1.
    return findings.empty() ? 0 : 1;
}

} // namespace

// The command table entry: name, usage, help text, the one positional FILE, no flags, and the
// three value options runCheck reads.
extern const TToolCommand CheckCommand{
    "check",
    "check FILE [--modules DIR] [--prefix P] [--settings INI]",
    "Reports, one line each on stdout, what in a menu definition does not fit,\n"
    "by the rules of the editor's problem list (texts in Korean):\n"
    "  - a Count that is negative, or too large for the entries that follow it\n"
    "    (with the list error that reading the tree gives);\n"
    "  - an entry read as top-level whose Top names another caption: a Count\n"
    "    before it is probably too small, so that entries climbed to the top;\n"
    "  - properties that would not read back the same after a save (a value that\n"
    "    holds a line break, its own closing tag or another element's tags);\n"
    "  - a Permission outside 0..65535 and a GroupIndex outside 0..255;\n"
    "  - a screen code used by more than one entry (lookups find the first);\n"
    "  - a screen code the module loader refuses (separators, \"..\", characters\n"
    "    outside a file name), and with --modules DIR a screen-module entry whose\n"
    "    library Prefix+code+.so is not in DIR (--prefix, default \"tr\");\n"
    "  - a hot key used twice among entries one user group can both reach, and\n"
    "    two entries of one menu with the same & access key;\n"
    "  - an entry no user group can reach (permission 0, or no group shared with\n"
    "    every ancestor);\n"
    "  - bytes that are not code page 949 text (they read as \"?\").\n"
    "User groups are named Level 1 to Level 16, or as the editor's settings file\n"
    "given with --settings names them.\n"
    "Each line starts with the line of the entry in the (inflated) file text.\n"
    "Exit code 0 when there is nothing to report, 1 otherwise.",
    {QStringLiteral("FILE")},
    {},
    {QStringLiteral("--modules"), QStringLiteral("--prefix"), QStringLiteral("--settings")},
    runCheck,
};

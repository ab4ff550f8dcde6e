// vrelmenu permissions FILE (--csv | --apply CSV -o OUT) [--settings INI]:
// the permission masks of a menu file as a CSV table, and such a table
// applied to the file.
#include "VrelMenuTool.h"

#include "vrelErrors.h"
#include "vrelIniFile.h"
#include "vrelMenuData.h"
#include "vrelMenuOutline.h"
#include "vrelPermissionCsv.h"
#include "vrelUserGroups.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Option names shared by the checks below and by the command's flag and option lists.
const QString kCsv = QStringLiteral("--csv");
const QString kApply = QStringLiteral("--apply");
const QString kOut = QStringLiteral("-o");
const QString kSettings = QStringLiteral("--settings");

// A missing path and a directory are told apart before opening, so the message names the cause.
// Any other open failure reports Qt's error string. The whole file is read into memory.
QByteArray readWhole(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EFOpenError(path, QStringLiteral("No such file or directory"));
    if (info.isDir())
        throw EFOpenError(path, QStringLiteral("Is a directory"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    return file.readAll();
}

// Without --settings the default names are used. With it, readWhole runs only for its existence
// and type checks, its bytes are discarded, and the names are then parsed through TVrelIniFile.
QStringList groupNames(const TToolArgs &args)
{
    if (!args.Options.contains(kSettings))
        return DefaultUserGroupNames();
    // A settings file that is not there is a mistake, not a file without names.
    const QString path = args.Options.value(kSettings);
    readWhole(path);
    return ReadUserGroupNames(TVrelIniFile(path));
}

// QSaveFile writes to a temporary file and replaces path only on commit. An open failure, a short
// write or a failed commit throws EFCreateError, and any existing file stays as it was.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(path, file.errorString());
}

// Every path of the table is as long as its entry is deep.
void refuseDeepTree(const TMenuCollection &items)
{
    const TMenuOutline outline(items);
    // Both the export and the apply path pass through here, so an over-deep file is refused before
    // any table is written or read.
    if (outline.GreatestDepth() > kMaxTreeLevels)
        throw EVrelError(QStringLiteral("the tree is %1 levels deep; permissions handles at most %2")
                             .arg(outline.GreatestDepth())
                             .arg(kMaxTreeLevels));
}

// The CSV goes to the -o file when given, else to stdout. -o is optional here because
// runPermissions demands it only for --apply.
int exportTable(const TToolArgs &args, const TMenuCollection &items, const QStringList &names)
{
    const QByteArray table = WritePermissionCsv(items, names);
    if (args.Options.contains(kOut))
        writeWhole(args.Options.value(kOut), table);
    else
        WriteOut(table);
    return 0;
}

int applyTable(const TToolArgs &args, TMenuCollection &items, TMenuFileForm form, const QStringList &names)
{
    const QString csvPath = args.Options.value(kApply);
    // Parsing checks the whole table against the loaded items and group names. It returns changes,
    // errors and skipped rows together; nothing is modified yet.
    const TPermissionCsvPlan plan = ReadPermissionCsv(readWhole(csvPath), items, names);
    // Errors and skipped rows are all reported with the CSV path and line before deciding, so one
    // run lists every fault.
    for (const TCsvFinding &error : plan.Errors)
        WriteError(QStringLiteral("%1 line %2: %3").arg(csvPath).arg(error.Line).arg(error.Text));
    for (const TCsvFinding &skipped : plan.Skipped)
        WriteError(QStringLiteral("%1 line %2: %3").arg(csvPath).arg(skipped.Line).arg(skipped.Text));
    // Any error returns before ApplyMaskChanges, so neither the items nor OUT are touched.
    if (!plan.Errors.empty()) {
        WriteError(QStringLiteral("nothing was written"));
        return 1;
    }
    ApplyMaskChanges(items, plan.Changes);
    // The save mode follows the form the input was loaded in, so a compressed file is written
    // compressed and a plain one as text.
    items.SetSaveMode(form == TMenuFileForm::Compressed ? smBinary : smText);
    items.SaveToFile(args.Options.value(kOut));
    WriteOut(QStringLiteral("%1 mask(s) changed, %2 row(s) left out\n").arg(plan.Changes.size()).arg(plan.Skipped.size()));
    // Skipped rows do not stop the write, but they make the exit code 1. For example, 5 changes
    // and 1 skipped row write OUT, print the counts and return 1.
    return plan.Skipped.empty() ? 0 : 1;
}

int runPermissions(const TToolArgs &args)
{
    const bool exporting = args.Flags.contains(kCsv);
    const bool applying = args.Options.contains(kApply);
    // Exactly one mode is allowed; both, or neither, is refused.
    if (exporting == applying)
        throw EToolUsage{QStringLiteral("give either --csv or --apply CSV")};
    if (applying && !args.Options.contains(kOut))
        throw EToolUsage{QStringLiteral("--apply needs -o OUT")};
    // Group names are resolved before the menu file is loaded, so a bad --settings fails first.
    const QStringList names = groupNames(args);
    TMenuCollection items;
    const TMenuFileForm form = LoadMenuFile(args.Positional[0], items);
    refuseDeepTree(items);
    return exporting ? exportTable(args, items, names) : applyTable(args, items, form, names);
}

} // namespace

extern const TToolCommand PermissionsCommand{
    "permissions",
    "permissions FILE (--csv [-o OUT.csv] | --apply CSV -o OUT) [--settings INI]",
    "--csv writes the permission masks of the menu file FILE as a CSV table (to\n"
    "stdout, or to OUT.csv): UTF-8 with a byte-order mark, rows ending in CR LF,\n"
    "quoted where a field holds a comma, a quote or a line break. The header is\n"
    "  경로,TR 코드,<one column per named user group>,마스크\n"
    "and each entry, in file order, has its caption path (captions from the top\n"
    "level down joined by \" > \"; the second and later siblings of one caption\n"
    "carry \" #2\", \" #3\", ...), its TR code, 1 or 0 per group and its mask\n"
    "(0..65535). The group names are those of [PERMITION] in the editor's settings\n"
    "file INI (Level 1 to Level 16 without --settings); a group whose name is empty\n"
    "has no column, and its bit is in the mask alone.\n"
    "--apply reads such a table, edited, and writes FILE with the new masks to OUT\n"
    "(in FILE's form, plain or compressed). A row finds its entry by TR code where\n"
    "exactly one entry holds the code, otherwise by caption path (a row whose code\n"
    "and path name two different entries is taken for neither); group columns\n"
    "may be left out or reordered; an empty mask cell takes the mask from the\n"
    "group columns (and the entry's own bits for groups without a column). Each\n"
    "fault of the table is reported with its line, and then nothing is written:\n"
    "text not in UTF-8 (such as code page 949), another column layout, a group\n"
    "the settings do not name, a cell other than 0 or 1, a mask that is no number\n"
    "or outside 0..65535 or that disagrees with the group columns, two rows for one\n"
    "entry. Rows that match no entry, or not one entry, are reported and left out; the\n"
    "others are applied and the exit code is 1.",
    {QStringLiteral("FILE")},
    {kCsv},
    {kApply, kOut, kSettings},
    runPermissions,
};

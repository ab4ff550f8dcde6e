/*
 * Keeps the editor's settings in process-wide values and moves them between those values and an
 * INI profile file. LoadSettings reads every section in one pass, clearing the lists first and
 * capping each count read from the file. Each Save function writes the keys of its own section and
 * then calls UpdateFile. SettingsFileName is asked again on every read and write, so
 * SetSettingsFileName must be called before LoadSettings for the load to use the other file. The
 * file also builds the list of shown user groups, keeps the recent-files list and makes the editor
 * font.
 */
#include "Global.h"

#include "vrelIniFile.h"
#include "vrelPrompt.h"
#include "vrelMenuCheck.h"
#include "vrelUserGroups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList UserGroupNames;
QStringList MenuGroupNames;
int DefaultPermission = 65535;
QString DefaultMenuGroup;
QString ModuleDirectory;
QString ModulePrefix = QStringLiteral("tr");
QStringList RecentFiles;
QString UserDirectory;

namespace {

const QString kPermition = QStringLiteral("PERMITION");
const QString kGroups = QStringLiteral("GROUPS");
const QString kCheck = QStringLiteral("CHECK");
const QString kRecent = QStringLiteral("RECENT");
const QString kUsers = QStringLiteral("USERS");

// Empty means the file beside the program; SetSettingsFileName with an empty name returns to it.
QString gSettingsFileName;

// "NAME" + i with at least two digits: NAME01, NAME10, NAME100.
QString numberedKey(const char *stem, int i)
{
    return QString::fromLatin1(stem) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

// A negative count read from the file gives 0, so the reading loops below run no times.
int clampedCount(qint64 count)
{
    // A count is a number of keys to read; anything beyond a few thousand is a
    // damaged file, not a list of groups.
    return int(qBound<qint64>(0, count, qint64(9999)));
}

} // namespace

QString SettingsFileName()
{
    if (!gSettingsFileName.isEmpty())
        return gSettingsFileName;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: a program at /opt/x/menu.edit gives
    // /opt/x/menu.INI.
    return program.path() + u'/' + program.completeBaseName() + QStringLiteral(".INI");
}

void SetSettingsFileName(const QString &fileName)
{
    gSettingsFileName = fileName;
}

void LoadSettings()
{
    UserGroupNames.clear();
    MenuGroupNames.clear();
    const TVrelIniFile ini(SettingsFileName());

    DefaultPermission = int(ini.ReadInteger(kPermition, QStringLiteral("DEFAULT"), 65535));
    // The dialogs name all sixteen groups of a mask, also when the file lists fewer.
    UserGroupNames = ReadUserGroupNames(ini);

    DefaultMenuGroup = ini.ReadString(kGroups, QStringLiteral("DEFAULT"), QString());
    // The keys are numbered from 1: COUNT 3 reads GROUP01 to GROUP03. A key that is missing gives
    // an empty name, which is still kept in the list.
    const int groups = clampedCount(ini.ReadInteger(kGroups, QStringLiteral("COUNT"), 0));
    for (int i = 1; i <= groups; ++i)
        MenuGroupNames.append(ini.ReadString(kGroups, numberedKey("GROUP", i), QString()));

    ModuleDirectory = ini.ReadString(kCheck, QStringLiteral("MODULEDIR"), QString());
    ModulePrefix = ini.ReadString(kCheck, QStringLiteral("PREFIX"), QStringLiteral("tr"));
    UserDirectory = ini.ReadString(kUsers, QStringLiteral("DIRECTORY"), QString());
    RecentFiles.clear();
    // The count is capped twice, at 9999 and then at kRecentFileCount. Empty FILE entries are
    // skipped, so RecentFiles may end up shorter than COUNT.
    const int recent = qMin(clampedCount(ini.ReadInteger(kRecent, QStringLiteral("COUNT"), 0)), kRecentFileCount);
    for (int i = 1; i <= recent; ++i)
        if (const QString file = ini.ReadString(kRecent, numberedKey("FILE", i), QString()); !file.isEmpty())
            RecentFiles.append(file);
}

void SaveMenuGroupSettings()
{
    TVrelIniFile ini(SettingsFileName());
    ini.WriteString(kGroups, QStringLiteral("DEFAULT"), DefaultMenuGroup);
    ini.WriteInteger(kGroups, QStringLiteral("COUNT"), MenuGroupNames.size());
    for (int i = 1; i <= MenuGroupNames.size(); ++i)
        ini.WriteString(kGroups, numberedKey("GROUP", i), MenuGroupNames.at(i - 1));
    ini.UpdateFile();
}

void SaveCheckSettings()
{
    TVrelIniFile ini(SettingsFileName());
    ini.WriteString(kCheck, QStringLiteral("MODULEDIR"), ModuleDirectory);
    ini.WriteString(kCheck, QStringLiteral("PREFIX"), ModulePrefix);
    ini.UpdateFile();
}

void SaveUserDirectorySetting()
{
    TVrelIniFile ini(SettingsFileName());
    ini.WriteString(kUsers, QStringLiteral("DIRECTORY"), UserDirectory);
    ini.UpdateFile();
}

std::vector<TShownUserGroup> ShownUserGroups()
{
    std::vector<TShownUserGroup> groups;
    // mid caps the list at kUserGroupCount. Bit is the name's index in the list, so a cleared name
    // leaves a gap: names "A", "", "C" give bits 0 and 2.
    const QStringList names = UserGroupNames.mid(0, kUserGroupCount);
    for (int bit = 0; bit < names.size(); ++bit)
        if (!names[bit].trimmed().isEmpty())
            groups.push_back({bit, names[bit]});
    return groups;
}

void RememberRecentFile(const QString &fileName)
{
    if (!RecentFiles.isEmpty() && RecentFiles.first() == fileName)
        return; // the list stays as it is: nothing to write
    // Removing the name before prepending it keeps it in the list once: [a, b, c] with b gives [b,
    // a, c].
    RecentFiles.removeAll(fileName);
    RecentFiles.prepend(fileName);
    while (RecentFiles.size() > kRecentFileCount)
        RecentFiles.removeLast();
    TVrelIniFile ini(SettingsFileName());
    // COUNT is the size after trimming, so it is never above kRecentFileCount.
    ini.WriteInteger(kRecent, QStringLiteral("COUNT"), RecentFiles.size());
    for (int i = 1; i <= RecentFiles.size(); ++i)
        ini.WriteString(kRecent, numberedKey("FILE", i), RecentFiles.at(i - 1));
    ini.UpdateFile();
}

void SaveSettings()
{
    TVrelIniFile ini(SettingsFileName());
    ini.WriteInteger(kPermition, QStringLiteral("DEFAULT"), DefaultPermission);
    ini.WriteInteger(kPermition, QStringLiteral("COUNT"), UserGroupNames.size());
    for (int i = 1; i <= UserGroupNames.size(); ++i)
        ini.WriteString(kPermition, numberedKey("NAME", i), UserGroupNames.at(i - 1));
    ini.UpdateFile();
}

QString BesideDocument(const QString &documentFile, const QString &name)
{
    if (documentFile.isEmpty())
        return name;
    // A relative documentFile is resolved against the current directory before its folder is
    // taken.
    return QFileInfo(documentFile).absoluteDir().filePath(name);
}

// SetFileDialogStart returns the start it replaced. The destructor puts that start back, so nested
// objects undo their starts in reverse order.
TFileDialogStart::TFileDialogStart(const QString &path) : FPrevious(SetFileDialogStart(path)) {}

TFileDialogStart::~TFileDialogStart()
{
    SetFileDialogStart(FPrevious);
}

QFont EditorFont()
{
    // The static initializer runs only on the first call, so the substitutions are registered once
    // per process.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("굴림체"),
                                   {QStringLiteral("NanumGothicCoding"), QStringLiteral("NanumGothic"),
                                    QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("UnDotum")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

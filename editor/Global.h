// The editor's settings: the names of the sixteen user groups, the default
// permission mask, the menu groups and the default menu group, kept in a
// profile file beside the program and read once at start.
#pragma once

#include "vrelUserGroups.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

// Process-wide settings values, filled by LoadSettings.
extern QStringList UserGroupNames;   // [PERMITION] NAME01...: always at least sixteen names
extern QStringList MenuGroupNames;   // [GROUPS] GROUP01...
extern int DefaultPermission;        // [PERMITION] DEFAULT
extern QString DefaultMenuGroup;     // [GROUPS] DEFAULT
extern QString ModuleDirectory;      // [CHECK] MODULEDIR: where the problem list looks for module libraries
extern QString ModulePrefix;         // [CHECK] PREFIX: the start of a library's name, "tr" by default
extern QStringList RecentFiles;      // [RECENT] FILE01...: the files opened last, the latest first
extern QString UserDirectory;        // [USERS] DIRECTORY: the user directory the 사용자 dialog opened last

// Number of files the recent-files list keeps.
constexpr int kRecentFileCount = 8;

// Number of user groups a permission mask covers.
constexpr int kUserGroupCount = kPermissionGroupCount;

// A user group as the editor's tables and lists show it: its bit in a
// permission mask and its name.
struct TShownUserGroup {
    int Bit = 0;
    QString Name;
};

// The user groups the permission table and the 사용자 dialog show, in group
// order: the first sixteen of UserGroupNames, leaving out the groups whose
// name was cleared in the settings.
std::vector<TShownUserGroup> ShownUserGroups();

// The settings file: the program's name with ".INI", in the program's folder.
// Tests and special installations may point it elsewhere; an empty name
// returns to the file beside the program.
QString SettingsFileName();
void SetSettingsFileName(const QString &fileName);

// Fills the four values from the settings file; a missing or unreadable file
// gives the defaults (Level 1 to Level 16, 65535, no menu groups).
void LoadSettings();
// Writes [PERMITION] DEFAULT, COUNT and NAME01... atomically; other keys stay.
// Raises EIniFileException "Unable to write to %s" when the file cannot be written.
void SaveSettings();

// Writes [GROUPS] DEFAULT, COUNT and GROUP01...; names past the count are
// left in the file, unread. Raises as SaveSettings does.
void SaveMenuGroupSettings();
// Writes [CHECK] MODULEDIR and PREFIX; raises as SaveSettings does.
void SaveCheckSettings();
// Puts `fileName` first in RecentFiles (once, at most eight kept) and writes
// the list as [RECENT] COUNT and FILE01...; raises as SaveSettings does. The
// file that is first already changes nothing and writes nothing.
void RememberRecentFile(const QString &fileName);

// Writes [USERS] DIRECTORY from UserDirectory; raises as SaveSettings does.
// A connection text never holds a password, so it may be kept here.
void SaveUserDirectorySetting();

// A file in the folder of the document's file `documentFile`, named
// `name`; `name` alone while the document has no file.
QString BesideDocument(const QString &documentFile, const QString &name);

// The file dialogs opened while it lives start at `path` (a file: its folder,
// with its name suggested).
class TFileDialogStart {
public:
    explicit TFileDialogStart(const QString &path);
    ~TFileDialogStart();
    TFileDialogStart(const TFileDialogStart &) = delete;
    TFileDialogStart &operator=(const TFileDialogStart &) = delete;

private:
    QString FPrevious;
};

// The editor's window font: 굴림체 at 12 pixels, with a Korean fixed-pitch
// font standing in where 굴림체 is not installed.
QFont EditorFont();

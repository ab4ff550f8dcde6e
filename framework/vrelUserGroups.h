// The names of the user groups whose bits make up a permission mask, as the
// editor's settings file keeps them in its section [PERMITION]: COUNT names
// (16 when absent) under the keys NAME01, NAME02, ..., each "Level i" when
// its key is absent.
#pragma once

#include "vrelGlobal.h"

#include <QString>
#include <QStringList>

class TVrelIniFile;

// Number of user groups a permission mask covers: bit i grants group i+1.
inline constexpr int kPermissionGroupCount = 16;

// "Level 1" for group 1, ...: the name of a group the settings do not name.
VREL_EXPORT QString DefaultUserGroupName(int group);

// Level 1 to Level 16: the names when there are no settings.
VREL_EXPORT QStringList DefaultUserGroupNames();

// The names [PERMITION] lists, in group order, padded with default names to
// at least sixteen. A missing file (read as empty) gives Level 1 to Level 16.
VREL_EXPORT QStringList ReadUserGroupNames(const TVrelIniFile &settings);

#include "vrelUserGroups.h"

#include "vrelIniFile.h"

QString DefaultUserGroupName(int group)
{
    return QStringLiteral("Level %1").arg(group);
}

QStringList DefaultUserGroupNames()
{
    QStringList names;
    for (int i = 1; i <= kPermissionGroupCount; ++i)
        names.append(DefaultUserGroupName(i));
    return names;
}

QStringList ReadUserGroupNames(const TVrelIniFile &settings)
{
    const QString section = QStringLiteral("PERMITION");
    // A count is a number of keys to read; anything beyond a few thousand is a
    // damaged file, not a list of groups.
    const qint64 listed = settings.ReadInteger(section, QStringLiteral("COUNT"), kPermissionGroupCount);
    const int count = int(qBound(qint64(0), listed, qint64(9999)));
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(settings.ReadString(section, QStringLiteral("NAME%1").arg(i, 2, 10, QLatin1Char('0')),
                                         DefaultUserGroupName(i)));
    for (int i = int(names.size()) + 1; i <= kPermissionGroupCount; ++i)
        names.append(DefaultUserGroupName(i));
    return names;
}

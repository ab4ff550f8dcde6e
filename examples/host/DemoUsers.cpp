/*
 * Keeps the fixed demo accounts in a function-local static list and copies them into a user
 * directory. A directory is filled only while it has no users.
 */
#include "DemoUsers.h"

namespace {
enum : quint16 { kAdmin = 0x0001, kSales = 0x0002, kViewer = 0x0004 };
} // namespace

const std::vector<TDemoUser> &DemoUsers()
{
    static const std::vector<TDemoUser> users{
        {QStringLiteral("admin"), QStringLiteral("관리자"), kAdmin, true, QStringLiteral("admin1234")},
        {QStringLiteral("kim"), QStringLiteral("김영업"), kSales, true, QStringLiteral("kim12345")},
        {QStringLiteral("lee"), QStringLiteral("이조회"), kViewer, true, QStringLiteral("lee12345")},
        {QStringLiteral("park"), QStringLiteral("박퇴사"), kSales, false, QStringLiteral("park1234")},
    };
    return users;
}

bool WriteDemoUsers(const QString &connection, TVrelPasswordCost cost)
{
    TVrelUserDirectory directory(connection, TVrelUserDirectory::TOpenMode::CreateIfMissing, cost);
    // Any existing user stops the seeding, so a second run leaves a filled directory as it is and
    // returns false.
    if (!directory.Users().empty())
        return false;
    for (const TDemoUser &user : DemoUsers())
        directory.AddUser(user.Login, user.Name, user.Groups, user.Enabled, user.Password);
    return true;
}

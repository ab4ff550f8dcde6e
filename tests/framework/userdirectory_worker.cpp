// A second administrator, or a second desktop, for tst_userdirectory: opens
// the directory CONNECTION and changes the user LOGIN COUNT times.
//
//   userdirectory_worker CONNECTION ACTION LOGIN COUNT
//     groups  sets the user's groups to 1, 2, ..., COUNT
//     enable  sets the display name to "name 1" ... "name COUNT" and turns the
//             user off and on (disabled after an odd COUNT)
//     fail    signs in COUNT times with the password read from stdin (wrong)
//
// Prints "ready" and waits for a line on stdin before it starts (fail reads
// the password from that line), so that the test starts both workers at once.
#include "vrelUserDirectory.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: userdirectory_worker CONNECTION groups|enable|fail LOGIN COUNT\n");
        return 2;
    }
    const QString action = args[2], login = args[3];
    const int count = args[4].toInt();
    try {
        TVrelUserDirectory directory(args[1], TVrelUserDirectory::TOpenMode::OpenExisting,
                                     TVrelPasswordCost::Minimal());
        directory.SetLockPolicy({1000000, 60, 86400});
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        QTextStream in(stdin);
        const QString line = in.readLine();
        for (int i = 1; i <= count; ++i) {
            if (action == u"groups") {
                TVrelUserChange change;
                change.Groups = quint16(i);
                directory.UpdateUser(login, change);
            } else if (action == u"enable") {
                TVrelUserChange change;
                change.DisplayName = QStringLiteral("name %1").arg(i);
                change.Enabled = i % 2 == 0;
                directory.UpdateUser(login, change);
            } else if (action == u"fail") {
                if (directory.SignIn(login, line).Succeeded())
                    return 3;
            } else {
                std::fprintf(stderr, "unknown action\n");
                return 2;
            }
        }
    } catch (const EVrelError &e) {
        std::fprintf(stderr, "userdirectory_worker: %s\n", e.what());
        return 1;
    }
    return 0;
}

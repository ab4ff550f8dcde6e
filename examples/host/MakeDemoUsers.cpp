// Makes VrelHost's demo user directory when it is not there yet:
//   vrelhost_demousers FILE
#include "DemoUsers.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exactly one argument, the directory file, is accepted; anything else prints the usage and
    // exits with 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vrelhost_demousers FILE\n");
        return 2;
    }
    try {
        // A false from WriteDemoUsers means the directory already has users, and the program still
        // exits 0 with no message, so it can run on every build.
        if (WriteDemoUsers(args.at(1)))
            std::printf("vrelhost_demousers: made %s with the demo users (see README.md)\n", qPrintable(args.at(1)));
    } catch (const EVrelError &e) {
        std::fprintf(stderr, "vrelhost_demousers: %s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

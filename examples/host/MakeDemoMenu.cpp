// Writes VrelHost's demo menu file: vrelhost_demomenu FILE
#include "DemoMenu.h"

#include "vrelErrors.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit codes: 2 for a wrong argument count, 1 when the file code raises, and 0 once the file
    // is written.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vrelhost_demomenu FILE\n");
        return 2;
    }
    try {
        // Only EVrelError is caught, and its message is converted to the local encoding for
        // stderr.
        WriteDemoMenu(args.at(1));
    } catch (const EVrelError &e) {
        std::fprintf(stderr, "vrelhost_demomenu: %s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

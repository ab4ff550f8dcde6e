// Leaks 400 bytes from a timer slot, as a fault in a screen or in the
// framework would leak under the event loop. The sanitizer run expects the
// leak to be reported: a suppression wide enough to hide it (a whole toolkit
// library, say, which every slot's stack passes through) would hide every
// leak of the tests as well.
#include <QCoreApplication>
#include <QTimer>

namespace {
[[gnu::noinline]] void leakFromASlot()
{
    volatile char *leaked = new char[400];
    leaked[0] = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leakFromASlot();
        app.quit();
    });
    return app.exec();
}

// vrelmenu: inspects, checks, converts and edits menu files. Every subcommand
// is a TToolCommand in its own source file, listed in the table below; check
// and menu are in the widget library (ToolWidgetKit.h).
#include "ToolWidgetKit.h"

#include "vrelErrors.h"
#include "vrelVersion.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <new>

extern const TToolCommand DumpCommand;
extern const TToolCommand TreeCommand;
extern const TToolCommand ConvertCommand;
extern const TToolCommand StatCommand;
extern const TToolCommand FindCommand;
extern const TToolCommand DiffCommand;
extern const TToolCommand PermissionsCommand;
extern const TToolCommand AddCommand;
extern const TToolCommand SetCommand;
extern const TToolCommand RemoveCommand;
extern const TToolCommand UsersCommand;

namespace {

// The commands in the order the overview lists them; those without a
// command here are in the widget library.
const struct {
    const char *Name;
    const TToolCommand *Command;
} kCommands[] = {
    {"dump", &DumpCommand}, {"tree", &TreeCommand}, {"convert", &ConvertCommand},
    {"check", nullptr},     {"stat", &StatCommand}, {"find", &FindCommand},
    {"menu", nullptr},      {"diff", &DiffCommand}, {"permissions", &PermissionsCommand},
    {"add", &AddCommand},   {"set", &SetCommand},   {"remove", &RemoveCommand},
    {"users", &UsersCommand},
};

} // namespace

const TToolWidgetKit *LoadToolWidgetKit(QString &why)
{
    static QString error;
    static const TToolWidgetKit *const kit = [] () -> const TToolWidgetKit * {
        std::error_code failed;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
        // Beside the program, in the build and where it is installed.
        const std::filesystem::path file = program.parent_path() / kToolWidgetKitFile;
        if (!std::filesystem::exists(file, failed)) {
            error = QStringLiteral("%1 does not exist").arg(QString::fromLocal8Bit(file.c_str()));
            return nullptr;
        }
        void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            error = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
        if (auto *entry = reinterpret_cast<TToolWidgetKitEntry *>(dlsym(library, kToolWidgetKitSymbol)))
            return entry();
        error = QStringLiteral("%1 has no %2").arg(QString::fromLocal8Bit(file.c_str()),
                                                   QLatin1StringView(kToolWidgetKitSymbol));
        return nullptr;
    }();
    why = error;
    return kit;
}

namespace {

// A command of the widget library that could not be loaded.
struct EToolMissing {
    QString Message;
};

// The command of this name, or null when there is none; raises EToolMissing
// when it is in the widget library and that cannot be loaded.
const TToolCommand *findCommand(const QString &name)
{
    for (const auto &slot : kCommands) {
        if (name != QLatin1StringView(slot.Name))
            continue;
        if (slot.Command)
            return slot.Command;
        QString why;
        if (const TToolWidgetKit *kit = LoadToolWidgetKit(why))
            for (const TToolCommand *command : kit->Commands)
                if (name == QLatin1StringView(command->Name))
                    return command;
        throw EToolMissing{QStringLiteral("the command %1 needs %2, which could not be loaded: %3")
                               .arg(name, QLatin1StringView(kToolWidgetKitFile), why)};
    }
    return nullptr;
}

bool inWidgetKit(const TToolCommand &command)
{
    for (const auto &slot : kCommands)
        if (slot.Command == &command)
            return false;
    return true;
}

QString overview()
{
    QString text = QStringLiteral("Usage: vrelmenu COMMAND [ARGS]\n"
                                  "Menu files may be plain or compressed; the form is told from the content.\n"
                                  "Exit code 0 on success, 1 on findings or errors (diff: 1 when the\n"
                                  "files differ, 2 on errors).\n\nCommands:\n");
    for (const auto &slot : kCommands) {
        const TToolCommand *command = nullptr;
        try {
            command = findCommand(QLatin1StringView(slot.Name));
        } catch (const EToolMissing &) {
        }
        text += QStringLiteral("  vrelmenu %1\n")
                    .arg(command ? QLatin1StringView(command->Synopsis) : QLatin1StringView(slot.Name));
    }
    return text + QStringLiteral("\nvrelmenu COMMAND --help describes one command; vrelmenu --version prints\n"
                                 "the version.\n");
}

QString usageOf(const TToolCommand &command)
{
    return QStringLiteral("Usage: vrelmenu %1\n").arg(QLatin1StringView(command.Synopsis));
}

int run(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        WriteError(QStringLiteral("no command given"));
        std::fputs(overview().toUtf8().constData(), stderr);
        return 1;
    }
    if (arguments[0] == u"--help" || arguments[0] == u"-h") {
        WriteOut(overview());
        return 0;
    }
    if (arguments[0] == u"--version" || arguments[0] == u"-v") {
        WriteOut(QStringLiteral("vrelmenu " VREL_VERSION_STRING "\n"));
        return 0;
    }
    const TToolCommand *command = nullptr;
    try {
        command = findCommand(arguments[0]);
    } catch (const EToolMissing &e) {
        WriteError(e.Message);
        return 1;
    }
    if (!command) {
        WriteError(QStringLiteral("unknown command %1; vrelmenu --help lists the commands").arg(arguments[0]));
        return 1;
    }
    const QStringList rest = arguments.mid(1);
    const QStringList options = rest.mid(0, rest.indexOf(QStringLiteral("--"))); // all when there is no "--"
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"))) {
        WriteOut(usageOf(*command) + u'\n' + QString::fromUtf8(command->Description) + u'\n');
        return 0;
    }
    try {
        return command->Run(ParseToolArgs(*command, rest));
    } catch (const EToolUsage &e) {
        WriteError(e.Message);
        std::fputs(usageOf(*command).toUtf8().constData(), stderr);
    } catch (const EVrelError &e) {
        WriteError(e.Message());
    } catch (const std::bad_alloc &) {
        WriteError(QStringLiteral("out of memory"));
    }
    return command->ErrorExit;
}

} // namespace

int main(int argc, char *argv[])
{
    // A command of the widget library runs in the application that library
    // makes. The others need no application: without one, the process
    // touches less of the libraries it loads.
    const TToolCommand *command = nullptr;
    try {
        command = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    } catch (const EToolMissing &) {
        // run() reports it
    }
    QString why;
    const std::unique_ptr<TToolRun> started =
        command && inWidgetKit(*command) ? LoadToolWidgetKit(why)->Start(*command, argc, argv) : nullptr;
    QStringList arguments;
    if (started) {
        arguments = QCoreApplication::arguments().mid(1); // without the toolkit's own options
    } else {
        for (int i = 1; i < argc; ++i)
            arguments += QString::fromLocal8Bit(argv[i]);
    }
    const int code = run(arguments);
    std::fflush(stdout);
    return code;
}

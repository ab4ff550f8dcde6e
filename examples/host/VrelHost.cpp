// VrelHost: an application built on the framework. It shows a main window
// with an MDI area, builds its menu bar from a menu file and opens the screen
// modules from the menu.
//
//   VrelHost --users DIRECTORY [--hide] [--modules DIR] [MENUFILE]   someone signs in first
//   VrelHost [--level N] [--hide] [--modules DIR] [MENUFILE]         for development: nobody signs in
#include "HostApplication.h"
#include "HostWindow.h"

#include "vrelCommandRouter.h"
#include "vrelFramework.h"
#include "vrelModule.h"
#include "vrelSignIn.h"
#include "vrelVersion.h"

#if defined(VREL_HOST_WEB_PAGES)
#include "vrelWebPage.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>

namespace {

// The demo menu: beside the program, in the source tree above the build
// directory, or where the source tree was at build time.
QString bundledDemoMenu()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{
        dir + QStringLiteral("/demo.dat"),
        dir + QStringLiteral("/../../examples/host/demo.dat"),
        QStringLiteral(VREL_SOURCE_DIR "/examples/host/demo.dat"),
    };
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    return candidates.constLast();
}

#if defined(VREL_HOST_WEB_PAGES)
// Whether the web engine may be started in this process: not as root unless
// its sandbox is turned off.
bool webEngineCanStart()
{
    return geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
           || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
}
#endif

// --help and --version, which need no window; answered before the window
// system is reached, so that they work on a machine without a display.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
#if defined(VREL_HOST_WEB_PAGES)
    // The web engine shares its graphics contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("VrelHost"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VREL_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens screen modules from a menu file."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption usersOption(
        QStringLiteral("users"),
        QStringLiteral("User directory to sign in against: an SQLite file, or "
                       "postgresql://HOST[:PORT]/DATABASE?user=U&passfile=FILE (the password never on the command line)."),
        QStringLiteral("DIRECTORY"));
    const QCommandLineOption levelOption(
        QStringLiteral("level"),
        QStringLiteral("For development only: nobody signs in, and the menu is built for this permission level, "
                       "0 to 65535 (65535 without --users or --level)."),
        QStringLiteral("N"), QStringLiteral("65535"));
    const QCommandLineOption hideOption(QStringLiteral("hide"),
                                        QStringLiteral("Leave out the entries the level does not grant, instead of disabling them."));
    const QCommandLineOption modulesOption(
        QStringLiteral("modules"),
        QStringLiteral("Load screen modules from DIR instead of the Screen folder beside the program "
                       "(also: the environment variable %1; the option wins).")
            .arg(QLatin1StringView(kModulePathVariable)),
        QStringLiteral("DIR"));
    parser.addOption(usersOption);
    parser.addOption(levelOption);
    parser.addOption(hideOption);
    parser.addOption(modulesOption);
    parser.addPositionalArgument(QStringLiteral("MENUFILE"), QStringLiteral("Menu file (default: the demo menu examples/host/demo.dat)."));
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        parser.process(app); // prints and ends the program
    }

    QApplication app(argc, argv);
    SetUpHostApplication(app);
    parser.process(app);

    bool ok = false;
    const uint level = parser.value(levelOption).toUInt(&ok);
    if (!ok || level > 65535) {
        std::fprintf(stderr, "VrelHost: --level takes a number from 0 to 65535\n");
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "VrelHost: one menu file at most\n");
        return 2;
    }
    if (parser.isSet(usersOption) && parser.isSet(levelOption)) {
        std::fprintf(stderr, "VrelHost: give --users or --level, not both\n");
        return 2;
    }
    const QString menuFile = files.isEmpty() ? bundledDemoMenu() : files.first();
    QString folderError;
    const QString moduleFolder = ChosenModuleFolder(parser.value(modulesOption), folderError);
    if (!folderError.isEmpty()) {
        std::fprintf(stderr, "VrelHost: %s\n", qPrintable(folderError));
        return 2;
    }

    TVrelFramework framework;
    if (!moduleFolder.isEmpty())
        ModuleLoader->SetModulePath(moduleFolder);
    std::unique_ptr<TVrelUserDirectory> directory;
    if (parser.isSet(usersOption)) {
        try {
            directory = std::make_unique<TVrelUserDirectory>(parser.value(usersOption));
        } catch (const EVrelError &e) {
            std::fprintf(stderr, "VrelHost: %s\n", e.what());
            QMessageBox::critical(nullptr, QStringLiteral("VrelHost"),
                                  QStringLiteral("사용자 목록을 열 수 없습니다.\n%1").arg(e.Message()));
            return 1;
        }
    }
    THostWindow window;
#if defined(VREL_HOST_WEB_PAGES)
    // The web engine ends the whole process when it is started as root with
    // its sandbox on; pages then go to the browser instead.
    if (webEngineCanStart())
        InstallWebPages(window.Router());
    else
        std::fprintf(stderr, "VrelHost: running as root with the web engine's sandbox on: web pages open in the "
                             "browser (set QTWEBENGINE_DISABLE_SANDBOX=1 to show them inside)\n");
#endif
    if (!directory) {
        std::fprintf(stderr,
                     "VrelHost: development mode: nobody signs in, the menu is built for permission level %u "
                     "(give --users DIRECTORY to sign in)\n",
                     level);
        window.OpenMenu(menuFile, quint16(level), parser.isSet(hideOption));
        window.StartDevelopmentSession(quint16(level));
        window.show();
        return app.exec();
    }
    window.SetSignInPrompt([&]() -> std::optional<TVrelUser> {
        TVrelSignInDialog dialog(*directory, window.isVisible() ? &window : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.User();
    });
    // Nobody is signed in yet: the menu grants nothing.
    window.OpenMenu(menuFile, 0, parser.isSet(hideOption));
    // The sign-in comes before any window shows; its closing is no reason to quit.
    app.setQuitOnLastWindowClosed(false);
    if (!window.SignIn())
        return 0;
    window.show();
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}

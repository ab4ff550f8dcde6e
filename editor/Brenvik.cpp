// The menu editor Brenvik: the framework's start-up, the settings, the main
// window; `Brenvik FILE` opens FILE at start.
#include "Global.h"
#include "Main.h"
#include "vrelFramework.h"
#include "vrelVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace {

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Edits menu definitions: entries, permissions and user groups."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Menu file to open (plain or compressed); without it an empty menu."));
}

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
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VREL_VERSION_STRING));
    QCommandLineParser parser;
    describeCommandLine(parser);
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        parser.process(app); // prints and ends the program
    }

    QApplication app(argc, argv);
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fputs("Brenvik: one menu file at most\n", stderr);
        return 2;
    }
    QApplication::setFont(EditorFont());
    // The standard boxes and file dialogs speak Korean too (예, 아니요, 취소).
    QTranslator qtKorean;
    if (qtKorean.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtKorean);
    TVrelFramework framework;
    LoadSettings();
    TfrmMain frmMain;
    frmMain.RestoreLayout();
    frmMain.show();
    if (!parser.positionalArguments().isEmpty())
        frmMain.OpenMenuFile(parser.positionalArguments().first());
    return app.exec();
}

// vrel_screenshots: the pictures of the guides (docs/images/*.png), taken from
// the programs' own windows on the bundled demo menu, so that
// they can be made again after any change of the windows with one command
// (make screenshots). Each picture is a scene: the window is brought to the
// state a guide describes through its actions and object names, as a user
// would through the menus, and grabbed at a fixed size.
//
//   vrel_screenshots --program editor|host --output DIR [--sources DIR]
//
// The fonts are those of fonts-nanum alone (a font configuration of its own
// is given to the process before the toolkit starts), the style is Fusion
// and the platform offscreen, so that a picture changes only when a window
// does.
#include "Global.h"
#include "HostApplication.h"
#include "HostWindow.h"
#include "Main.h"
#include "DemoUsers.h"

#include "vrelFramework.h"
#include "vrelPrompt.h"
#include "vrelSignIn.h"
#include "vrelUserDirectory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

const QSize kWindowSize(1100, 680);

// A scene that could not be set up: the message names what was not found.
struct EScene : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only the fonts of fonts-nanum: the process is given a font configuration
// that knows their folder alone. Must run before the toolkit starts.
void pinFonts(const QString &configDir)
{
    const QString file = configDir + QStringLiteral("/fonts.conf");
    QFile conf(file);
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EScene("cannot write the font configuration " + file.toStdString());
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <dir>/usr/share/fonts/truetype/nanum</dir>\n  <cachedir>%1/cache</cachedir>\n"
                              "  <alias><family>sans-serif</family><prefer><family>NanumGothic</family></prefer></alias>\n"
                              "  <alias><family>monospace</family><prefer><family>NanumGothicCoding</family></prefer></alias>\n"
                              "</fontconfig>\n")
                   .arg(configDir)
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
}

// Answers the windows' questions as the scenes need: yes to every question,
// a chosen file to the open dialog; messages are printed, since a scene that
// shows one has gone wrong.
class TScenePrompter : public TVrelPrompter {
public:
    QString FileToOpen;

    void ShowMessage(const QString &text) override { say(text); }
    void ShowError(const QString &text) override { say(text); }
    QMessageBox::StandardButton Ask(const QString &, const QString &, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    QString OpenFileName(const QString &, const QString &) override { return FileToOpen; }
    QString SaveFileName(const QString &, const QString &) override { return QString(); }

private:
    static void say(const QString &text) { std::fprintf(stderr, "vrel_screenshots: message: %s\n", qPrintable(text)); }
};

// Lets the window lay itself out and finish its animations (the clear
// button of a line edit fades in).
void settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void save(QWidget &widget, const QString &dir, const QString &name)
{
    if (widget.isWindow() && !qobject_cast<QDialog *>(&widget))
        widget.resize(kWindowSize);
    settle();
    const QString file = dir + u'/' + name + QStringLiteral(".png");
    if (!widget.grab().save(file))
        throw EScene("cannot write " + file.toStdString());
    std::printf("%s\n", qPrintable(file));
}

template <typename T>
T *child(QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1StringView(name));
    if (!found)
        throw EScene(std::string("no ") + T::staticMetaObject.className() + " named " + name);
    return found;
}

// Triggers `action` and grabs the dialog it opens (modal, with its own event
// loop) as `name`; the dialog is then cancelled.
void grabDialog(QAction &action, const QString &dir, const QString &name)
{
    bool grabbed = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        save(*dialog, dir, name);
        grabbed = true;
        dialog->reject();
    });
    poll.start();
    action.trigger();
    if (!grabbed)
        throw EScene("the action " + action.objectName().toStdString() + " opened no dialog");
}

// Selects the first entry of the tree whose caption contains `text`.
void selectEntry(TfrmMain &window, const QString &text)
{
    auto *tree = child<QTreeWidget>(window, "TreeList");
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchContains | Qt::MatchRecursive);
    if (found.isEmpty())
        throw EScene("no entry " + text.toStdString() + " in the tree");
    tree->setCurrentItem(found.first());
    tree->scrollToItem(found.first());
}

void editorScenes(const QString &sources, const QString &out)
{
    QApplication::setFont(EditorFont());
    QTemporaryDir settings;
    if (!settings.isValid())
        throw EScene("no temporary folder");
    // The group names of the host's demo, so that the pictures name groups.
    const QString ini = settings.filePath(QStringLiteral("Brenvik.INI"));
    QFile::copy(sources + QStringLiteral("/examples/host/Brenvik.INI"), ini);
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    SetSettingsFileName(ini);
    TScenePrompter prompter;
    const TVrelPrompterScope scope(&prompter);
    TVrelFramework framework;
    LoadSettings();
    const QString sample = sources + QStringLiteral("/examples/host/demo.dat");

    TfrmMain window;
    window.resize(kWindowSize);
    window.show();
    if (!window.OpenMenuFile(sample))
        throw EScene("cannot open " + sample.toStdString());
    child<QAction>(window, "actExpand")->trigger();
    selectEntry(window, QStringLiteral("[1000]"));
    save(window, out, QStringLiteral("editor-main"));

    grabDialog(*child<QAction>(window, "actEdit"), out, QStringLiteral("editor-properties"));
    grabDialog(*child<QAction>(window, "mnuOption"), out, QStringLiteral("editor-options"));

    child<QAction>(window, "actPermissionTable")->trigger();
    save(window, out, QStringLiteral("editor-permissions"));
    child<QAction>(window, "actPermissionTable")->trigger();

    child<QAction>(window, "actGroupView")->trigger();
    save(window, out, QStringLiteral("editor-groupview"));
    child<QAction>(window, "actGroupView")->trigger();

    child<QAction>(window, "actCheck")->trigger();
    save(window, out, QStringLiteral("editor-check"));

    // Two edits, then 비교 with the file as it is on the disk.
    selectEntry(window, QStringLiteral("[1010]"));
    child<QAction>(window, "actMoveUp")->trigger();
    selectEntry(window, QStringLiteral("[1000]"));
    prompter.FileToOpen = sample;
    child<QAction>(window, "actCompare")->trigger();
    save(window, out, QStringLiteral("editor-compare"));
}

void hostScenes(const QString &sources, const QString &out, QApplication &app)
{
    SetUpHostApplication(app);
    QTemporaryDir work;
    if (!work.isValid())
        throw EScene("no temporary folder");
    TScenePrompter prompter;
    const TVrelPrompterScope scope(&prompter);
    TVrelFramework framework;

    // The sign-in, over the demo users.
    const QString users = work.filePath(QStringLiteral("users.db"));
    WriteDemoUsers(users, TVrelPasswordCost::Minimal());
    TVrelUserDirectory directory(users);
    {
        TVrelSignInDialog dialog(directory);
        dialog.SetLogin(QStringLiteral("kim"));
        dialog.PasswordEdit()->setText(QStringLiteral("kim12345"));
        dialog.show();
        save(dialog, out, QStringLiteral("host-signin"));
    }

    // The demo menu for everyone, with both customer screens open.
    THostWindow window;
    window.resize(kWindowSize);
    if (!window.OpenMenu(sources + QStringLiteral("/examples/host/demo.dat"), 0xFFFF, false))
        throw EScene("cannot open the demo menu");
    window.StartDevelopmentSession(0xFFFF);
    window.show();
    for (const QKeySequence key : {QKeySequence(QStringLiteral("Ctrl+1")), QKeySequence(QStringLiteral("Ctrl+2"))}) {
        QAction *open = nullptr;
        for (QAction *action : window.menuBar()->findChildren<QAction *>())
            if (action->shortcut() == key)
                open = action;
        if (!open)
            throw EScene("no menu entry with the key " + key.toString().toStdString());
        open->trigger();
        settle();
    }
    save(window, out, QStringLiteral("host-main"));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir fontConfig;
    try {
        if (!fontConfig.isValid())
            throw EScene("no temporary folder");
        pinFonts(fontConfig.path());
    } catch (const EScene &e) {
        std::fprintf(stderr, "vrel_screenshots: %s\n", e.what());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // A text cursor that does not blink is drawn the same in every picture.
    QApplication::setCursorFlashTime(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the pictures of the guides."));
    parser.addHelpOption();
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("editor or host."),
                                           QStringLiteral("PROGRAM"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("Folder of the pictures."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption sourcesOption(QStringLiteral("sources"),
                                           QStringLiteral("The source tree (default: the one this was built from)."),
                                           QStringLiteral("DIR"), QStringLiteral(VREL_SOURCE_DIR));
    parser.addOptions({programOption, outputOption, sourcesOption});
    parser.process(app);
    const QString program = parser.value(programOption);
    const QString out = parser.value(outputOption);
    if (out.isEmpty() || (program != u"editor" && program != u"host")) {
        std::fputs("vrel_screenshots: give --program editor|host and --output DIR\n", stderr);
        return 2;
    }
    QDir().mkpath(out);
    try {
        if (program == u"editor")
            editorScenes(parser.value(sourcesOption), out);
        else
            hostScenes(parser.value(sourcesOption), out, app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vrel_screenshots: %s\n", e.what());
        return 1;
    }
    return 0;
}

/*
 * Runs a clicked menu entry according to its run style. The constructor hooks the menu manager's
 * OnCommand so each click reaches Run, and the destructor unhooks it. Run first looks for an
 * application handler for that style in the private state and otherwise picks a standard action: a
 * screen through the module loader, an address through the web page opener or the desktop browser,
 * or a program started detached. Every refusal goes through fail, which names the entry by its
 * cleaned caption, so the user always learns which menu entry failed.
 */
#include "vrelCommandRouter_p.h"

#include "vrelForm.h"
#include "vrelMenu.h"
#include "vrelModule.h"
#include "vrelPrompt.h"
#include "vrelWindowManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

// The entry as the user knows it: its caption without access-key marks.
QString entryName(const TMenuCollectionItem &entry)
{
    QString name = TrimControl(entry.Caption());
    // A doubled "&&" is parked as \x01 while every single access-key "&" is removed, then restored
    // as one literal "&": "Save && &Exit" becomes "Save \x01 &Exit", then "Save \x01 Exit", then
    // "Save & Exit".
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    // A caption that is empty after cleaning falls back to the Command, so a message never names
    // an entry by empty text.
    return name.isEmpty() ? entry.Command() : name;
}

void fail(const TMenuCollectionItem &entry, const QString &what)
{
    Prompter().ShowError(QStringLiteral("메뉴 \"%1\": %2").arg(entryName(entry), what));
}

void showStatus(const QString &text)
{
    // Without a main window the status text is dropped, not reported.
    if (QMainWindow *main = MainWindow())
        main->statusBar()->showMessage(text);
}

QString addressText(const TMenuCollectionItem &entry)
{
    const QString path = entry.Path().trimmed();
    // Path wins whenever it holds more than blanks; Parameters are the address only when Path is
    // blank.
    return path.isEmpty() ? entry.Parameters().trimmed() : path;
}

QString baseFolder(const TVrelMenuManager *manager)
{
    // Relative paths resolve against the menu file's folder, or against the process's current
    // folder when there is no manager or it has no path.
    return manager && !manager->Path().isEmpty() ? manager->Path() : QDir::currentPath();
}

// The program file of an rsApplication entry's Path: an absolute path as it
// is, a path with a folder part from the menu file's folder, a bare name
// beside the running program or else in PATH (empty when it is in neither).
QString programFile(const QString &path, const QString &base)
{
    if (QFileInfo(path).isAbsolute())
        return path;
    // Only a forward slash marks a folder part here: "bin/tool" with base "/opt/app" becomes
    // "/opt/app/bin/tool".
    if (path.contains(u'/'))
        return QDir(base).absoluteFilePath(path);
    // The first search looks only in the running program's folder; the second searches the system
    // PATH, and an empty result from both reaches StartProgram as a missing file.
    const QString beside = QStandardPaths::findExecutable(path, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(path) : beside;
}

} // namespace

TVrelCommandRouter::TVrelCommandRouter(TVrelMenuManager *AManager, QObject *AParent)
    : QObject(AParent), d(std::make_unique<TVrelCommandRouterPrivate>())
{
    d->Manager = AManager;
    if (AManager)
        AManager->OnCommand = [this](QObject *, TMenuCollectionItem *AItem, bool, bool &) {
            if (AItem)
                Run(*AItem);
        };
}

TVrelCommandRouter::~TVrelCommandRouter()
{
    // Manager is a QPointer, so a manager destroyed first is skipped; otherwise the hook is
    // cleared so the manager never calls into a destroyed router.
    if (d->Manager)
        d->Manager->OnCommand = nullptr;
}

void TVrelCommandRouter::SetHandler(TRunStyle AStyle, THandler AHandler)
{
    // Styles past the handler array's eight slots are ignored silently.
    if (size_t(AStyle) < d->Handlers.size())
        d->Handlers[AStyle] = std::move(AHandler);
}

void TVrelCommandRouter::RegisterForm(const QString &ACode, TFormFactory AFactory)
{
    if (AFactory)
        d->Forms.insert(ACode, std::move(AFactory));
    else
        d->Forms.remove(ACode);
}

void TVrelCommandRouter::UnRegisterForm(const QString &ACode)
{
    d->Forms.remove(ACode);
}

bool TVrelCommandRouter::IsFormRegistered(const QString &ACode) const
{
    return d->Forms.contains(ACode);
}

void TVrelCommandRouter::SetWebPageOpener(TWebPageOpener AOpener)
{
    d->WebPageOpener = std::move(AOpener);
}

bool TVrelCommandRouter::HasWebPageOpener() const
{
    return bool(d->WebPageOpener);
}

void TVrelCommandRouter::Run(const TMenuCollectionItem &AEntry)
{
    const TRunStyle style = AEntry.RunStyle();
    // An empty std::function counts as no handler, so SetHandler with an empty handler restores
    // the standard action.
    if (size_t(style) < d->Handlers.size() && d->Handlers[style]) {
        d->Handlers[style](AEntry);
        return;
    }
    switch (style) {
    case rsNone:
        break;
    case rsCommand:
        fail(AEntry, QStringLiteral("이 명령을 처리할 곳이 프로그램에 없습니다."));
        break;
    case rsForm:
        OpenRegisteredForm(AEntry);
        break;
    case rsDLL:
        OpenModuleScreen(AEntry);
        break;
    case rsMap:
        OpenMappedModule(AEntry);
        break;
    case rsURL:
        OpenWebPage(AEntry);
        break;
    case rsExplorer:
        OpenInBrowser(AEntry);
        break;
    case rsApplication:
        StartProgram(AEntry);
        break;
    }
}

namespace {
// Opens the module of screen code `module` as the entry's screen through the
// loader; a library that cannot be loaded is told with the entry and the module.
void openScreen(const TMenuCollectionItem &entry, const QString &module)
{
    if (!ModuleLoader)
        return;
    try {
        // The screen code is the entry's Command, or the module itself when Command is empty; only
        // EVrelError is caught and reported, any other exception leaves this function.
        ModuleLoader->OpenAs(module, entry.Command().isEmpty() ? module : entry.Command(), 0, entry.ScreenStyle(),
                             nullptr, entry.Caption());
    } catch (const EVrelError &e) {
        fail(entry, QStringLiteral("화면 %1을(를) 열 수 없습니다.\n%2").arg(module, e.Message()));
    }
}
} // namespace

void TVrelCommandRouter::OpenModuleScreen(const TMenuCollectionItem &AEntry)
{
    if (AEntry.Command().isEmpty()) {
        fail(AEntry, QStringLiteral("열 화면의 코드가 없습니다."));
        return;
    }
    openScreen(AEntry, AEntry.Command());
}

void TVrelCommandRouter::OpenRegisteredForm(const TMenuCollectionItem &AEntry)
{
    const QString code = AEntry.Command();
    const auto found = d->Forms.constFind(code);
    // An empty code fails too, and the message then shows an empty code.
    if (code.isEmpty() || found == d->Forms.cend()) {
        fail(AEntry, QStringLiteral("화면 %1의 양식이 프로그램에 등록되어 있지 않습니다.").arg(code));
        return;
    }
    // Without a loader nothing opens and nothing is reported.
    if (!ModuleLoader)
        return;
    // The loader asks the factory only for an admitted screen.
    bool asked = false;
    // The lambda calls a copy, so a factory that unregisters forms while it runs does not pull the
    // hash entry from under the call.
    const TFormFactory factory = *found;
    const bool opened = ModuleLoader->OpenForm(
        code, [&]() -> TVrelForm * {
            asked = true;
            return factory();
        },
        0, AEntry.ScreenStyle(), nullptr, AEntry.Caption());
    // A false result without the factory having been asked means admission refused the screen, and
    // AdmitScreen has already shown its own message, so nothing more is said.
    if (!opened && asked)
        fail(AEntry, QStringLiteral("화면 %1의 양식을 만들 수 없습니다.").arg(code));
}

void TVrelCommandRouter::OpenMappedModule(const TMenuCollectionItem &AEntry)
{
    const QString frame = AEntry.Parameters().trimmed();
    if (frame.isEmpty()) {
        fail(AEntry, QStringLiteral("모듈을 찾을 프레임이 매개변수에 없습니다."));
        return;
    }
    // With no manager, or no module for that frame, the result is empty and the entry fails.
    const QString module = d->Manager ? d->Manager->FindModule(frame) : QString();
    if (module.isEmpty()) {
        fail(AEntry, QStringLiteral("프레임 %1을(를) 가진 모듈을 찾을 수 없습니다.").arg(frame));
        return;
    }
    openScreen(AEntry, module);
}

QUrl TVrelCommandRouter::EntryAddress(const TMenuCollectionItem &AEntry, const QString &ABaseFolder)
{
    const QString text = addressText(AEntry);
    if (text.isEmpty())
        return QUrl();
    return QUrl::fromUserInput(text, ABaseFolder, QUrl::AssumeLocalFile);
}

void TVrelCommandRouter::OpenWebPage(const TMenuCollectionItem &AEntry)
{
    const QUrl url = EntryAddress(AEntry, baseFolder(d->Manager));
    if (url.isEmpty() || !url.isValid()) {
        fail(AEntry, url.isEmpty() ? QStringLiteral("열 주소가 경로에도 매개변수에도 없습니다.")
                                   : QStringLiteral("주소 %1이(가) 올바르지 않습니다.").arg(addressText(AEntry)));
        return;
    }
    // An opener that returns false falls through to the browser just as if there were none.
    if (d->WebPageOpener && d->WebPageOpener(url, AEntry))
        return;
    if (!QDesktopServices::openUrl(url)) {
        fail(AEntry, QStringLiteral("주소 %1을(를) 프로그램 안에서도 브라우저에서도 열 수 없습니다.")
                         .arg(url.toDisplayString()));
        return;
    }
    // Reached both without an opener and when the opener declined the page.
    showStatus(QStringLiteral("프로그램 안에서 웹 페이지를 열 수 없어 브라우저에서 엽니다: %1").arg(url.toDisplayString()));
}

void TVrelCommandRouter::OpenInBrowser(const TMenuCollectionItem &AEntry)
{
    const QUrl url = EntryAddress(AEntry, baseFolder(d->Manager));
    if (url.isEmpty() || !url.isValid()) {
        fail(AEntry, url.isEmpty() ? QStringLiteral("열 주소가 경로에도 매개변수에도 없습니다.")
                                   : QStringLiteral("주소 %1이(가) 올바르지 않습니다.").arg(addressText(AEntry)));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        fail(AEntry, QStringLiteral("주소 %1을(를) 브라우저에서 열 수 없습니다.").arg(url.toDisplayString()));
}

void TVrelCommandRouter::StartProgram(const TMenuCollectionItem &AEntry)
{
    // Only Path names the program; Parameters always become its arguments.
    const QString path = AEntry.Path().trimmed();
    if (path.isEmpty()) {
        fail(AEntry, QStringLiteral("실행할 프로그램이 경로에 없습니다."));
        return;
    }
    const QString program = programFile(path, baseFolder(d->Manager));
    const auto refuse = [&](const QString &reason) {
        fail(AEntry, QStringLiteral("프로그램 %1을(를) 실행할 수 없습니다: %2").arg(path, reason));
    };
    const QFileInfo file(program);
    // An empty program means the bare name was found neither beside the running program nor in
    // PATH.
    if (program.isEmpty() || !file.exists()) {
        refuse(QStringLiteral("파일이 없습니다."));
        return;
    }
    if (file.isDir() || !file.isExecutable()) {
        refuse(QStringLiteral("실행할 수 있는 파일이 아닙니다."));
        return;
    }
    // The arguments as a command line would split them, but no shell ever
    // sees them: quotes group, nothing is expanded or run.
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    // For example, -f "my file.txt" becomes the two arguments -f and my file.txt.
    process.setArguments(QProcess::splitCommand(AEntry.Parameters()));
    process.setWorkingDirectory(baseFolder(d->Manager));
    // The detached program reads its standard input from the null device.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        refuse(process.errorString());
}

// What a clicked menu entry does, for every run style: the command router an
// application connects to the menu manager's OnCommand instead of writing its
// own dispatcher. Each run style has a standard action, and the application
// may put its own handler in place of any of them.
#pragma once

#include "vrelGlobal.h"

#include "vrelMenuData.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class TVrelForm;
class TVrelMenuManager;
class TVrelCommandRouterPrivate;

// The standard actions, by the entry's RunStyle:
// - rsDLL: the screen module of the entry's Command, in its ScreenStyle
//   (ModuleLoader->Open with the entry's caption);
// - rsForm: the form the application registered for the Command
//   (RegisterForm), opened like a module's screen (ModuleLoader->OpenForm);
// - rsMap: the module FindModule(Parameters) names, opened as the screen of
//   the entry's Command (ModuleLoader->OpenAs: admitted by that code, its
//   position file that code's), in the entry's screen style;
// - rsURL: the address (Path, else Parameters) as a web page inside the
//   application, through the web page opener (SetWebPageOpener; libvrelweb
//   installs one). Without an opener the page goes to the user's browser and
//   the main window's status bar says so;
// - rsExplorer: the address in the user's browser (QDesktopServices::openUrl);
// - rsApplication: the program in Path (a bare name beside the running
//   program, else in PATH), started detached in the menu file's folder with
//   Parameters split as a command line (quotes respected, no shell between);
// - rsCommand: the application's handler (SetHandler(rsCommand, ...));
// - rsNone: nothing.
// An address without a scheme is a file; a relative one is taken from the
// menu file's folder. Every failure is told through the prompter
// (vrelPrompt.h) in a fixed Korean message that names the entry and what was
// tried.
class VREL_EXPORT TVrelCommandRouter : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(const TMenuCollectionItem &AEntry)>;
    using TFormFactory = std::function<TVrelForm *()>;
    // Opens `AUrl` as a web page inside the application for `AEntry` (its
    // caption the page's title); false when it cannot, and the router then
    // falls back to the browser.
    using TWebPageOpener = std::function<bool(const QUrl &AUrl, const TMenuCollectionItem &AEntry)>;

    // Routes the clicks of `AManager` (its OnCommand) while the router lives;
    // null: the router only runs what it is given (Run).
    explicit TVrelCommandRouter(TVrelMenuManager *AManager, QObject *AParent = nullptr);
    ~TVrelCommandRouter() override;

    // Does what the entry's run style says: the application's handler for
    // that style when it set one, else the standard action.
    void Run(const TMenuCollectionItem &AEntry);
    // Puts `AHandler` in place of the standard action of `AStyle`; an empty
    // handler gives the standard action back.
    void SetHandler(TRunStyle AStyle, THandler AHandler);

    // The form of screen `ACode` for rsForm entries (letter case significant).
    void RegisterForm(const QString &ACode, TFormFactory AFactory);
    void UnRegisterForm(const QString &ACode);
    bool IsFormRegistered(const QString &ACode) const;

    void SetWebPageOpener(TWebPageOpener AOpener);
    bool HasWebPageOpener() const;

    // The standard actions, for handlers that add to them.
    void OpenModuleScreen(const TMenuCollectionItem &AEntry);
    void OpenRegisteredForm(const TMenuCollectionItem &AEntry);
    void OpenMappedModule(const TMenuCollectionItem &AEntry);
    void OpenWebPage(const TMenuCollectionItem &AEntry);
    void OpenInBrowser(const TMenuCollectionItem &AEntry);
    void StartProgram(const TMenuCollectionItem &AEntry);

    // The address of an rsURL or rsExplorer entry: Path, else Parameters, as
    // a URL (a text without a scheme is a file, relative to `ABaseFolder`).
    // An empty URL when the entry names no address.
    static QUrl EntryAddress(const TMenuCollectionItem &AEntry, const QString &ABaseFolder);

private:
    std::unique_ptr<TVrelCommandRouterPrivate> d;
};

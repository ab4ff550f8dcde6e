// The module loader: loads the screen module libraries on behalf of open
// screens, counts their users and unloads a library nobody uses any more a few
// seconds later from a timer-driven collector, never from inside the
// destructor that gave it back. It also opens screens from screen codes, and
// holds the class registry into which modules register their form classes.
#pragma once

#include "vrelGlobal.h"

#include "vrelErrors.h"
#include "vrelStringList.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <type_traits>

class TVrelForm;
class TVrelLink;
class TVrelModuleLibrary;

// "Can't load package %s.\n%s": a module library that exists but cannot be
// loaded. The loader no longer raises it (the user is told instead, see
// TryOpen); it stays for the modules and applications that name it.
class VREL_EXPORT EPackageError : public EVrelError {
public:
    EPackageError(const QString &fileName, const QString &reason);
};

// "Class %s not found"
class VREL_EXPORT EClassNotFound : public EVrelError {
public:
    explicit EClassNotFound(const QString &className);
};

// ---- Class registry: form class name (letter case not significant) to factory.

using TVrelFormFactory = TVrelForm *(*)();

VREL_EXPORT void RegisterClass(const QString &className, TVrelFormFactory factory);
VREL_EXPORT void UnRegisterClass(const QString &className);
// The factory of `className`; raises EClassNotFound when none is registered.
VREL_EXPORT TVrelFormFactory FindClass(const QString &className);
VREL_EXPORT bool IsClassRegistered(const QString &className);

// A module's start-up and shut-down: a static object of this type registers the
// form class when the library is loaded and unregisters it when the library is
// unloaded. The loader constructs the form, then calls its Loaded step.
// Modules use VREL_SCREEN_MODULE rather than this class directly.
template <class TForm>
class TVrelFormRegistrar {
    static_assert(std::is_base_of_v<TVrelForm, TForm>, "a screen form class derives from TVrelForm");

public:
    explicit TVrelFormRegistrar(const char *className) : FName(QString::fromLatin1(className))
    {
        RegisterClass(FName, [] () -> TVrelForm * { return new TForm; });
    }
    ~TVrelFormRegistrar() { UnRegisterClass(FName); }
    TVrelFormRegistrar(const TVrelFormRegistrar &) = delete;
    TVrelFormRegistrar &operator=(const TVrelFormRegistrar &) = delete;

private:
    QString FName;
};

// What a screen module declares about itself, once, in one of its sources:
//
//     VREL_SCREEN_MODULE(TOrderList, "orderlist", "1.0.0.0")
//
// registers the form class TOrderList under the name the loader looks for,
// "TVrel" + screen code, and exports the module's description and version
// texts, which the host reads through ReadModuleDescription without creating
// the form. The screen code comes from the build: vrel_add_screen_module(CODE
// ...) defines VREL_SCREEN_CODE and names the library tr<CODE>.so, so the
// library's file name and the registered class name cannot disagree. The
// form's ModuleName need not be set: the loader sets it to the file name of
// the library it loaded.
#if defined(VREL_SCREEN_CODE)
#define VREL_SCREEN_MODULE(FormClass, DescriptionText, VersionText)                          \
    static const TVrelFormRegistrar<FormClass> vrelFormRegistrar("TVrel" VREL_SCREEN_CODE);  \
    extern "C" Q_DECL_EXPORT const char *VrelModuleDescription() { return DescriptionText; } \
    extern "C" Q_DECL_EXPORT const char *VrelModuleVersion() { return VersionText; }
#else
#define VREL_SCREEN_MODULE(FormClass, DescriptionText, VersionText) \
    static_assert(false, "build screen modules with vrel_add_screen_module(CODE ...), which sets VREL_SCREEN_CODE")
#endif

struct TVrelModuleDescription {
    QString Description;
    QString Version;
};
// Reads description and version (UTF-8 texts) of the module library at `path`.
// False when the library cannot be loaded or declares neither.
VREL_EXPORT bool ReadModuleDescription(const QString &path, TVrelModuleDescription &description);

// ---- Opening screens: what came of it.

enum class TVrelOpenStatus : int {
    Opened,         // a new window of the screen was made and shown (style 2: and closed again)
    BroughtToFront, // the screen's one window was open and came to the front
    RefusedByLimit, // as many windows as the screen allows are open; the first came to the front
    Failed          // no window: see Failure and Reason
};

enum class TVrelOpenFailure : int {
    None,
    ModuleMissing,       // no library of that name in the module directory (or a name that would leave it)
    ModuleNotLoadable,   // the library is there, the system cannot load it
    NoFormClass,         // the library registers no form class "TVrel" + code
    ClassUnderOtherName, // it registers form classes, under other names
    FormFailed,          // the form's constructor (or its Loaded step) raised an error
    NotAdmitted,         // the window count lists the module, but no open screen is counted under it
    AccessRefused        // the access policy does not grant the screen to the user's level (vrelAccess.h)
};

// What TryOpen did. The user has been told already (Message); an application
// or module may act on it further.
class VREL_EXPORT TVrelOpenResult {
public:
    TVrelOpenResult();
    TVrelOpenResult(const TVrelOpenResult &other);
    TVrelOpenResult &operator=(const TVrelOpenResult &other);
    ~TVrelOpenResult();

    TVrelOpenStatus Status() const;
    TVrelOpenFailure Failure() const;
    // The module file name the screen code names (Prefix + code + ".so").
    QString FileName() const;
    // Why it failed, for a program: the folder searched, the system's text,
    // the classes the module registers, the message of the form's error.
    QString Reason() const;
    // The text the user was shown; empty when nothing was shown.
    QString Message() const;
    // How many windows of the screen may be open at a time (MaxInstance + 1),
    // when that was asked; 0 otherwise.
    int Limit() const;
    // The window opened or brought to the front; null when there is none (a
    // failure, or a modal screen that has closed again).
    TVrelForm *Form() const;

private:
    friend class TVrelModuleLoader;
    struct TData;
    std::shared_ptr<TData> d;
};

// ---- Loaded libraries.

// One loaded library: the number of uses not yet given back and the handle of
// that load (one library object per load, so that loads and unloads match).
class VREL_EXPORT TVrelModuleEntry {
public:
    explicit TVrelModuleEntry(std::unique_ptr<TVrelModuleLibrary> handle = {});
    ~TVrelModuleEntry();

    int Count() const { return FCount; }
    // The form classes the library registered while it was loaded for this
    // entry; empty when it was mapped already (its start-up did not run again).
    const QStringList &RegisteredClasses() const { return FRegisteredClasses; }
    void SetRegisteredClasses(const QStringList &value) { FRegisteredClasses = value; }
    void Inc() { ++FCount; }
    void Dec() { --FCount; }
    TVrelModuleLibrary *Handle() const { return FHandle.get(); }
    std::unique_ptr<TVrelModuleLibrary> TakeHandle();

private:
    int FCount = 1;
    std::unique_ptr<TVrelModuleLibrary> FHandle;
    QStringList FRegisteredClasses;
};

using TVrelModuleList = TVrelStringList<TVrelModuleEntry>;

class VREL_EXPORT TVrelModuleLoader : public QObject {
    Q_OBJECT

public:
    // Paths beside the running executable; the collector timer runs every 5000 ms.
    TVrelModuleLoader();
    // Stops the timer and releases every library (UnLoadAll).
    ~TVrelModuleLoader() override;

    bool CheckWindow() const { return FCheckWindow; }
    void SetCheckWindow(bool value) { FCheckWindow = value; }
    const QString &DataPath() const { return FDataPath; }
    void SetDataPath(const QString &value) { FDataPath = value; }
    const QString &ModulePath() const { return FModulePath; }
    void SetModulePath(const QString &value) { FModulePath = value; }
    const QString &Path() const { return FPath; }
    void SetPath(const QString &value) { FPath = value; }
    const QString &Prefix() const { return FPrefix; }
    void SetPrefix(const QString &value) { FPrefix = value; }
    const QString &ReportPath() const { return FReportPath; }
    void SetReportPath(const QString &value) { FReportPath = value; }
    const QString &SavePath() const { return FSavePath; }
    void SetSavePath(const QString &value) { FSavePath = value; }

    // Libraries in use (file name to entry) and libraries waiting to be unloaded.
    const TVrelModuleList &UseList() const { return FUseList; }
    const TVrelModuleList &KillList() const { return FKillList; }
    QTimer &GarbageCollector() { return FGarbageCollector; }

    // Gives back one use of module `AModuleName`; the last use queues the
    // library for the collector. An unlisted name is ignored.
    void UnLoad(const QString &AModuleName);
    // Releases every library in both lists at once, whatever the counts.
    void UnLoadAll();
    // Unloads every queued library. A run always ends: an entry is taken off
    // the queue before it is unloaded, and a failing unload is swallowed.
    // Before a library goes, its translations are removed; a library that
    // the process still refers to (a registered meta-type of its own, a live
    // object of its classes) stays loaded for the rest of the run instead,
    // which "vrel.module" says once with the names of what refers to it.
    void CollectGarbage();

    // Admits screen `AFormName` (AdmitScreen, vrelAccess.h), loads or reuses
    // its module and creates its form; nothing when the screen is refused or
    // anything fails. Every failure is told to the user in a fixed message
    // and logged in the category "vrel.module" with the library's file name
    // and the reason (see TryOpen); nothing is raised. A library loaded
    // afresh has its translations installed (see docs/modules.md). The
    // form's ModuleName becomes the loaded library's file name, and the form
    // is counted under that library whatever it says; its ScreenID is the
    // screen code unless the form sets another (which is logged as
    // information). A ModuleName naming another library is logged too.
    TVrelForm *Load(const QString &AFormName);
    // Admits, loads, creates and shows a screen: style 0 as MDI child of the
    // main window with its position restored and `ALink` delivered before
    // returning, 1 modeless, 2 modal and freed afterwards, any other created
    // and hidden. The caption is given to the menu manager only.
    void Open(const QString &AFormName, int AMonitor, int FormStyle, TVrelLink *ALink,
              const QString &ACaption);
    // Open, saying what came of it. A screen whose one window is open comes
    // to the front (BroughtToFront). A screen that allows several windows
    // and has them all open brings its first to the front and tells the user
    // how many may be open (RefusedByLimit). A screen that the access policy
    // refuses, or that cannot be made, tells the user why in a fixed message
    // (and the log says why it could not be made); the window count taken
    // for it is given back (Failed).
    TVrelOpenResult TryOpen(const QString &AFormName, int AMonitor, int FormStyle, TVrelLink *ALink,
                            const QString &ACaption);
    // Loads, creates and shows a screen modally; -1 when no form could be
    // made (the user has been told why, as by Load).
    int OpenModal(const QString &AFormName);
    // Opens the module of screen code `AModule` as screen `ACode`, as Open
    // does, but admitted as ACode (AdmitScreen) and with ACode as the form's
    // ScreenID, so that it keeps a position file of its own (a menu entry
    // that maps to a module, rsMap). The window and the library are counted
    // under the module's file name. Open(code, ...) is OpenAs(code, code, ...).
    void OpenAs(const QString &AModule, const QString &ACode, int AMonitor, int FormStyle, TVrelLink *ALink,
                const QString &ACaption);
    // Opens a form the application makes itself for screen `ACode` as Open
    // opens a module's: the same admission, the window counted under the
    // code's module file name (the form's ModuleName becomes that name), the
    // code as its ScreenID when it has none, and shown by ShowForm. False
    // when the screen was refused, or the factory made no form.
    bool OpenForm(const QString &ACode, const std::function<TVrelForm *()> &AFactory, int AMonitor,
                  int FormStyle, TVrelLink *ALink, const QString &ACaption);
    // Shows a created form as Open does: style 0 as MDI child of the main
    // window (told to the menu manager with ACaption, else the form's
    // caption) with its position restored and `ALink` delivered, 1 modeless
    // above the main window, 2 modal and freed afterwards, any other hidden.
    void ShowForm(TVrelForm *AForm, int AMonitor, int FormStyle, TVrelLink *ALink, const QString &ACaption);

    // Module file name of a screen code: Prefix + code + ".so".
    QString ModuleFileName(const QString &AFormName) const;

private:
    // OpenAs, saying what came of it (TryOpen).
    TVrelOpenResult openAs(const QString &AModule, const QString &ACode, int AMonitor, int FormStyle,
                           TVrelLink *ALink, const QString &ACaption);
    // Takes one use of the library of `result` (loading it when not in use);
    // false with the failure in `result` when the file name is not a plain
    // file name, no file exists or the library cannot be loaded.
    bool acquireModule(TVrelOpenResult::TData &result);
    // Load without the admission and without telling the user: the form, or
    // null with the failure in `result`.
    TVrelForm *loadForm(const QString &AFormName, TVrelOpenResult::TData &result);
    // Records the failure of a form class that is not registered, with the
    // classes the module registered instead.
    void missingClass(const QString &className, TVrelOpenResult::TData &result) const;
    // Gives a new form the loaded library's file name as ModuleName; logs a
    // ModuleName that names another library.
    void adoptForm(TVrelForm &form, const QString &fileName) const;
    // Records why the window count refused a window of `result`'s module.
    void refused(TVrelOpenResult::TData &result) const;

    bool FCheckWindow = false;
    QString FDataPath;
    QTimer FGarbageCollector;
    TVrelModuleList FKillList{Qt::CaseInsensitive};
    QString FModulePath;
    QString FPath;
    QString FPrefix;
    QString FReportPath;
    QString FSavePath;
    TVrelModuleList FUseList{Qt::CaseInsensitive};
};

// The process-wide loader; null outside the framework's start-up and shut-down.
extern VREL_EXPORT TVrelModuleLoader *ModuleLoader;

// Start-up and shut-down steps of the loader.
VREL_EXPORT void CreateModuleLoader();
VREL_EXPORT void FreeModuleLoader();

// Counts one window of module `name` down and gives back one use of it; a
// screen form calls it from its destructor.
VREL_EXPORT void ReleaseModule(const QString &name);

// Whether the loader accepts `name` as a module file name: a plain file name
// of letters, digits, "_", "-" and ".", without "..", so that it stays inside
// the module directory.
VREL_EXPORT bool IsPlainModuleFileName(const QString &name);

// The library file extension of the platform.
inline QString ModuleExtension() { return QStringLiteral(".so"); }

#include "vrelModule.h"

#include "vrelAccess.h"
#include "vrelForm.h"
#include "vrelLibrary.h"
#include "vrelMenu.h"
#include "vrelModuleLibrary_p.h"
#include "vrelPrompt.h"
#include "vrelWindowManager.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

TVrelModuleLoader *ModuleLoader = nullptr;

// What goes wrong with a module library, for the developers of modules: the
// user sees a fixed message, the log says which library and why.
Q_LOGGING_CATEGORY(lcVrelModule, "vrel.module")

EPackageError::EPackageError(const QString &fileName, const QString &reason)
    : EVrelError(QStringLiteral("Can't load package %1.\n%2").arg(fileName, reason))
{
}

EClassNotFound::EClassNotFound(const QString &className)
    : EVrelError(QStringLiteral("Class %1 not found").arg(className))
{
}

// ---- Class registry

namespace {

struct TClassEntry {
    TVrelFormFactory Factory;
};

TVrelStringList<TClassEntry> &classRegistry()
{
    static TVrelStringList<TClassEntry> registry(Qt::CaseInsensitive);
    return registry;
}

// The class names registered while a library is being loaded, so that the
// loader can say what a module registered instead of the class it looked for.
QStringList *classesOfLoadingModule = nullptr;

class TRecordRegistrations {
public:
    explicit TRecordRegistrations(QStringList &into) : FPrevious(classesOfLoadingModule)
    {
        classesOfLoadingModule = &into;
    }
    ~TRecordRegistrations() { classesOfLoadingModule = FPrevious; }
    TRecordRegistrations(const TRecordRegistrations &) = delete;
    TRecordRegistrations &operator=(const TRecordRegistrations &) = delete;

private:
    QStringList *FPrevious;
};

// The directory of the running executable, with its trailing separator.
QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath() + u'/';
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/';
}

} // namespace

bool IsPlainModuleFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(u".."))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    return true;
}

void RegisterClass(const QString &className, TVrelFormFactory factory)
{
    if (classesOfLoadingModule)
        classesOfLoadingModule->append(className);
    auto &registry = classRegistry();
    const qsizetype index = registry.IndexOf(className);
    if (index >= 0)
        registry.Objects(index)->Factory = factory;
    else
        registry.Add(className, std::make_unique<TClassEntry>(TClassEntry{factory}));
}

void UnRegisterClass(const QString &className)
{
    auto &registry = classRegistry();
    const qsizetype index = registry.IndexOf(className);
    if (index >= 0)
        registry.Delete(index);
}

TVrelFormFactory FindClass(const QString &className)
{
    const auto &registry = classRegistry();
    const qsizetype index = registry.IndexOf(className);
    if (index < 0)
        throw EClassNotFound(className);
    return registry.Objects(index)->Factory;
}

bool IsClassRegistered(const QString &className)
{
    return classRegistry().IndexOf(className) >= 0;
}

bool ReadModuleDescription(const QString &path, TVrelModuleDescription &description)
{
    TVrelModuleLibrary library(QFileInfo(path).absoluteFilePath());
    if (!library.Load())
        return false;
    using TText = const char *(*)();
    const auto text = reinterpret_cast<TText>(library.Resolve("VrelModuleDescription"));
    const auto version = reinterpret_cast<TText>(library.Resolve("VrelModuleVersion"));
    if (text)
        description.Description = QString::fromUtf8(text());
    if (version)
        description.Version = QString::fromUtf8(version());
    library.Release();
    return text || version;
}

// ---- What came of opening a screen

namespace {
// The message of a module that is not in the module directory: the text the
// user has always been shown, and the folder searched on a second line.
QString missingModuleText(const QString &fileName, const QString &folder)
{
    return QStringLiteral("Module %1을(를) 찾을 수 없습니다\n찾아본 폴더: %2")
        .arg(fileName, QDir::toNativeSeparators(folder));
}
} // namespace

struct TVrelOpenResult::TData {
    TVrelOpenStatus Status = TVrelOpenStatus::Failed;
    TVrelOpenFailure Failure = TVrelOpenFailure::None;
    QString Code;
    QString FileName;
    QString Reason;
    QString Message;
    int Limit = 0;
    QPointer<TVrelForm> Form;

    void Fail(TVrelOpenFailure failure, const QString &reason, const QString &message)
    {
        Status = TVrelOpenStatus::Failed;
        Failure = failure;
        Reason = reason;
        Message = message;
    }
    // Shows the message, if there is one, to the user.
    void Tell() const
    {
        if (!Message.isEmpty())
            Prompter().ShowMessage(Message);
    }
};

TVrelOpenResult::TVrelOpenResult() : d(std::make_shared<TData>()) {}
TVrelOpenResult::TVrelOpenResult(const TVrelOpenResult &other) = default;
TVrelOpenResult &TVrelOpenResult::operator=(const TVrelOpenResult &other) = default;
TVrelOpenResult::~TVrelOpenResult() = default;

TVrelOpenStatus TVrelOpenResult::Status() const { return d->Status; }
TVrelOpenFailure TVrelOpenResult::Failure() const { return d->Failure; }
QString TVrelOpenResult::FileName() const { return d->FileName; }
QString TVrelOpenResult::Reason() const { return d->Reason; }
QString TVrelOpenResult::Message() const { return d->Message; }
int TVrelOpenResult::Limit() const { return d->Limit; }
TVrelForm *TVrelOpenResult::Form() const { return d->Form.data(); }

// ---- Loaded libraries

TVrelModuleEntry::TVrelModuleEntry(std::unique_ptr<TVrelModuleLibrary> handle) : FHandle(std::move(handle)) {}

TVrelModuleEntry::~TVrelModuleEntry() = default;

std::unique_ptr<TVrelModuleLibrary> TVrelModuleEntry::TakeHandle()
{
    return std::move(FHandle);
}

// ---- Loader

TVrelModuleLoader::TVrelModuleLoader()
    : FPath(executableDir())
{
    FModulePath = FPath + QStringLiteral("Screen/");
    FReportPath = FPath + QStringLiteral("Report/");
    FSavePath = FPath + QStringLiteral("Saved/");
    // A precise timer: a coarse one may fire up to 5 % late, and a library
    // given back must be unloaded within 5000 ms.
    FGarbageCollector.setTimerType(Qt::PreciseTimer);
    FGarbageCollector.setInterval(5000);
    connect(&FGarbageCollector, &QTimer::timeout, this, &TVrelModuleLoader::CollectGarbage);
    FGarbageCollector.start();
}

TVrelModuleLoader::~TVrelModuleLoader()
{
    FGarbageCollector.stop();
    UnLoadAll();
}

QString TVrelModuleLoader::ModuleFileName(const QString &AFormName) const
{
    return FPrefix + AFormName + ModuleExtension();
}

void TVrelModuleLoader::UnLoad(const QString &AModuleName)
{
    const qsizetype index = FUseList.IndexOf(AModuleName);
    if (index < 0)
        return;
    TVrelModuleEntry *entry = FUseList.Objects(index);
    entry->Dec();
    if (entry->Count() != 0)
        return;
    FKillList.Add(QString(), std::make_unique<TVrelModuleEntry>(entry->TakeHandle()));
    FUseList.Delete(index);
}

namespace {
void releaseLibrary(std::unique_ptr<TVrelModuleLibrary> library)
{
    // A library the system refuses to unload, or one the process still
    // refers to, stays loaded; the entry goes anyway.
    if (library)
        library->Release();
}
} // namespace

void TVrelModuleLoader::UnLoadAll()
{
    while (!FUseList.IsEmpty()) {
        std::unique_ptr<TVrelModuleLibrary> library = FUseList.Objects(0)->TakeHandle();
        FUseList.Delete(0);
        releaseLibrary(std::move(library));
    }
    while (!FKillList.IsEmpty()) {
        std::unique_ptr<TVrelModuleLibrary> library = FKillList.Objects(0)->TakeHandle();
        FKillList.Delete(0);
        releaseLibrary(std::move(library));
    }
}

void TVrelModuleLoader::CollectGarbage()
{
    FGarbageCollector.stop();
    while (!FKillList.IsEmpty()) {
        std::unique_ptr<TVrelModuleLibrary> library = FKillList.Objects(0)->TakeHandle();
        FKillList.Delete(0);
        releaseLibrary(std::move(library));
    }
    FGarbageCollector.start();
}

bool TVrelModuleLoader::acquireModule(TVrelOpenResult::TData &result)
{
    const QString &fileName = result.FileName;
    const QString folder = QDir(FModulePath).absolutePath();
    if (!IsPlainModuleFileName(fileName)) {
        qCWarning(lcVrelModule).noquote() << fileName << "refused: a module is a plain file name in" << folder;
        result.Fail(TVrelOpenFailure::ModuleMissing, folder, missingModuleText(fileName, folder));
        return false;
    }
    const QString fullPath = QFileInfo(FModulePath + fileName).absoluteFilePath();
    if (!QFileInfo(fullPath).isFile()) {
        qCWarning(lcVrelModule).noquote() << fileName << "not found in" << folder;
        result.Fail(TVrelOpenFailure::ModuleMissing, folder, missingModuleText(fileName, folder));
        return false;
    }
    const qsizetype index = FUseList.IndexOf(fileName);
    if (index >= 0) {
        FUseList.Objects(index)->Inc();
        return true;
    }
    auto library = std::make_unique<TVrelModuleLibrary>(fullPath);
    QStringList registered;
    bool loaded;
    {
        const TRecordRegistrations recording(registered);
        loaded = library->Load();
    }
    if (!loaded) {
        const QString reason = library->ErrorString();
        qCWarning(lcVrelModule).noquote() << fileName << "cannot be loaded:" << reason;
        result.Fail(TVrelOpenFailure::ModuleNotLoadable, reason,
                    QStringLiteral("Module %1을(를) 불러올 수 없습니다\n%2").arg(fileName, reason));
        return false;
    }
    library->InstallTranslator();
    auto entry = std::make_unique<TVrelModuleEntry>(std::move(library));
    entry->SetRegisteredClasses(registered);
    FUseList.Add(fileName, std::move(entry));
    return true;
}

void TVrelModuleLoader::missingClass(const QString &className, TVrelOpenResult::TData &result) const
{
    const QString &fileName = result.FileName;
    const qsizetype index = FUseList.IndexOf(fileName);
    const QStringList registered = index < 0 ? QStringList() : FUseList.Objects(index)->RegisteredClasses();
    const QString text = QStringLiteral("Module %1에 화면 %2의 폼 클래스 %3이(가) 없습니다")
                             .arg(fileName, result.Code, className);
    if (registered.isEmpty()) {
        qCWarning(lcVrelModule).noquote() << fileName << "registers no form class" << className;
        result.Fail(TVrelOpenFailure::NoFormClass, className, text);
        return;
    }
    const QString names = registered.join(u", ");
    qCWarning(lcVrelModule).noquote() << fileName << "registers" << names << "instead of the form class" << className;
    result.Fail(TVrelOpenFailure::ClassUnderOtherName, names,
                text + QStringLiteral("\n등록된 폼 클래스: %1").arg(names));
}

void TVrelModuleLoader::adoptForm(TVrelForm &form, const QString &fileName) const
{
    if (!form.ModuleName().isEmpty() && form.ModuleName() != fileName)
        qCWarning(lcVrelModule).noquote() << fileName << "made a form whose ModuleName" << form.ModuleName()
                                          << "names another library; it is counted under" << fileName;
    form.SetModuleName(fileName);
}

TVrelForm *TVrelModuleLoader::loadForm(const QString &AFormName, TVrelOpenResult::TData &result)
{
    const QString fileName = ModuleFileName(AFormName);
    result.Code = AFormName;
    result.FileName = fileName;
    if (!acquireModule(result))
        return nullptr;
    const QString className = QStringLiteral("TVrel") + AFormName;
    TVrelForm *form = nullptr;
    QString error;
    try {
        // The screen code is the form's ScreenID unless the form says otherwise.
        form = TVrelForm::makeForScreen(AFormName, FindClass(className));
        adoptForm(*form, fileName);
        form->Loaded();
        adoptForm(*form, fileName);
        if (form->ScreenID() != AFormName)
            qCInfo(lcVrelModule).noquote()
                << fileName << "made the form of screen" << AFormName << "with the ScreenID"
                << u'"' + form->ScreenID() + u'"' << "- links addressed to" << AFormName << "pass it by";
        form->FLoadedFrom = fileName;
        return form;
    } catch (const EClassNotFound &) {
        missingClass(className, result);
    } catch (const EVrelError &e) {
        // A literal of the failing module, which goes before the result may.
        error = OwnedText(e.Message());
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("an unknown exception");
    }
    if (result.Failure == TVrelOpenFailure::None) {
        qCWarning(lcVrelModule).noquote() << fileName << "could not make its form" << className << "-" << error;
        result.Fail(TVrelOpenFailure::FormFailed, error,
                    QStringLiteral("Module %1의 화면 %2을(를) 만들지 못했습니다\n%3").arg(fileName, AFormName, error));
    }
    // The form that failed gives back nothing itself; the use is given back here.
    if (form) {
        form->SetModuleName(QString());
        form->SetSavePosition(false);
        delete form;
    }
    UnLoad(fileName);
    return nullptr;
}

void TVrelModuleLoader::refused(TVrelOpenResult::TData &result) const
{
    TVrelForm *first = FirstOpenScreen(result.FileName);
    if (!first) {
        const qsizetype index = WindowUsageList ? WindowUsageList->IndexOf(result.FileName) : -1;
        const int count = index < 0 ? 0 : WindowUsageList->Objects(index)->UseCount();
        qCWarning(lcVrelModule).noquote() << result.FileName << "refused a window of screen" << result.Code
                                          << "- its window count is" << count
                                          << "but no open screen is counted under it";
        result.Fail(TVrelOpenFailure::NotAdmitted, QString(),
                    QStringLiteral("화면 %1을(를) 열 수 없습니다\n%2의 창 수(%3)가 열린 화면과 맞지 않습니다")
                        .arg(result.Code, result.FileName)
                        .arg(count));
        return;
    }
    result.Form = first;
    result.Limit = first->MaxInstance() + 1;
    if (result.Limit <= 1) {
        result.Status = TVrelOpenStatus::BroughtToFront;
        return;
    }
    result.Status = TVrelOpenStatus::RefusedByLimit;
    qCWarning(lcVrelModule).noquote() << result.FileName << "refused another window of screen" << result.Code
                                      << "- at most" << result.Limit << "may be open at a time";
    result.Message = QStringLiteral("화면 %1은(는) 한 번에 %2개까지만 열 수 있습니다").arg(result.Code).arg(result.Limit);
}

TVrelForm *TVrelModuleLoader::Load(const QString &AFormName)
{
    if (!AdmitScreen(AFormName))
        return nullptr;
    TVrelOpenResult::TData result;
    TVrelForm *form = loadForm(AFormName, result);
    result.Tell();
    return form;
}

namespace {
// A screen of its own window stays above the main window and goes with it,
// and first appears at its client size centred over the main window rather
// than wherever the window system puts a window without a position.
void placeAboveMainWindow(TVrelForm *form, QSize clientSize)
{
    QMainWindow *main = MainWindow();
    if (main)
        form->setParent(main, form->windowFlags() | Qt::Window);
    form->SetClientSize(clientSize);
    if (main && main->isVisible()) {
        QRect placed(QPoint(), form->size());
        placed.moveCenter(main->geometry().center());
        form->move(placed.topLeft());
    }
}
// Closes a dialog screen with 취소 when Esc reaches the form.
class TEscapeCancels : public QObject {
public:
    explicit TEscapeCancels(TVrelForm *form) : QObject(form), FForm(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FForm && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            FForm->SetModalResult(mrCancel);
            return true;
        }
        return false;
    }

private:
    TVrelForm *FForm;
};

// A screen shown as a dialog gets 확인 and 취소 below its own controls
// (unless it has buttons of that kind itself) and closes on Esc with 취소.
void addDialogButtons(TVrelForm *form, QSize &clientSize)
{
    if (!form->findChildren<QDialogButtonBox *>().isEmpty())
        return;
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, [form] { form->SetModalResult(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, [form] { form->SetModalResult(mrCancel); });
    // Esc as a dialog takes it: a key the focused control leaves alone
    // comes up to the form.
    form->installEventFilter(new TEscapeCancels(form));
    const int margin = 8;
    const QSize hint = buttons->sizeHint();
    if (QLayout *layout = form->layout()) {
        layout->addWidget(buttons);
    } else {
        buttons->setGeometry(clientSize.width() - hint.width() - margin, clientSize.height() + margin,
                             hint.width(), hint.height());
    }
    const int extra = hint.height() + 2 * margin;
    clientSize.rheight() += extra;
    // The form sizes itself to its InitHeight when it is shown; the row of
    // buttons is part of that height now.
    if (form->InitHeight() > 0)
        form->SetInitHeight(form->InitHeight() + extra);
}

} // namespace

void TVrelModuleLoader::Open(const QString &AFormName, int AMonitor, int FormStyle, TVrelLink *ALink,
                             const QString &ACaption)
{
    openAs(AFormName, AFormName, AMonitor, FormStyle, ALink, ACaption);
}

TVrelOpenResult TVrelModuleLoader::TryOpen(const QString &AFormName, int AMonitor, int FormStyle,
                                           TVrelLink *ALink, const QString &ACaption)
{
    return openAs(AFormName, AFormName, AMonitor, FormStyle, ALink, ACaption);
}

void TVrelModuleLoader::OpenAs(const QString &AModule, const QString &ACode, int AMonitor, int FormStyle,
                               TVrelLink *ALink, const QString &ACaption)
{
    openAs(AModule, ACode, AMonitor, FormStyle, ALink, ACaption);
}

TVrelOpenResult TVrelModuleLoader::openAs(const QString &AModule, const QString &ACode, int AMonitor,
                                          int FormStyle, TVrelLink *ALink, const QString &ACaption)
{
    TVrelOpenResult outcome;
    TVrelOpenResult::TData &result = *outcome.d;
    // Windows are counted under the library that makes them (Load's file name).
    const QString usageKey = ModuleFileName(AModule);
    result.Code = AModule;
    result.FileName = usageKey;
    // Refused before the window count: a screen of this code already open
    // (from before the level changed) is not brought forward for it. The
    // admission has told the user.
    if (!AdmitScreen(ACode)) {
        result.Fail(TVrelOpenFailure::AccessRefused, QString(), AccessRefusedText(ACode));
        return outcome;
    }
    if (!AcquireWindowUsage(usageKey)) {
        refused(result);
        result.Tell();
        return outcome;
    }
    // The admission is given back when no form comes of it, so that later
    // opens of this screen are not refused for a window that never opened.
    TVrelForm *form = loadForm(AModule, result);
    if (!form) {
        ReleaseWindowUsage(usageKey);
        result.Tell();
        return outcome;
    }
    // A copy: the code may be a literal of a module that goes before the form.
    if (ACode != AModule)
        form->SetScreenID(OwnedText(ACode));
    result.Status = TVrelOpenStatus::Opened;
    result.Form = form;
    ShowForm(form, AMonitor, FormStyle, ALink, ACaption);
    return outcome;
}

bool TVrelModuleLoader::OpenForm(const QString &ACode, const std::function<TVrelForm *()> &AFactory,
                                 int AMonitor, int FormStyle, TVrelLink *ALink, const QString &ACaption)
{
    if (!AdmitScreen(ACode))
        return false;
    const QString usageKey = ModuleFileName(ACode);
    if (!AcquireWindowUsage(usageKey))
        return true; // the open window of this screen has been brought to the front
    TVrelForm *form = nullptr;
    try {
        form = AFactory ? AFactory() : nullptr;
    } catch (...) {
        ReleaseWindowUsage(usageKey);
        throw;
    }
    if (!form) {
        ReleaseWindowUsage(usageKey);
        return false;
    }
    // Counted like a module's window, so that its destruction gives the count back.
    form->SetModuleName(usageKey);
    if (form->ScreenID().isEmpty())
        form->SetScreenID(ACode);
    ShowForm(form, AMonitor, FormStyle, ALink, ACaption);
    return true;
}

void TVrelModuleLoader::ShowForm(TVrelForm *AForm, int AMonitor, int FormStyle, TVrelLink *ALink,
                                 const QString &ACaption)
{
    TVrelForm *form = AForm;
    form->SetMonitor(AMonitor);
    // Taken before any frame is put around the form: a sub-window or a
    // window of its own would otherwise size it by its layout's size hint.
    const QSize clientSize = form->InitialClientSize();
    switch (FormStyle) {
    case 0:
        if (MenuManager)
            MenuManager->AddChild(ACaption.isEmpty() ? form->Caption() : ACaption, form);
        if (QMdiArea *area = MainMdiArea())
            area->addSubWindow(form);
        form->show();
        form->SetClientSize(clientSize);
        form->LoadScreenPosition();
        if (ALink)
            SendLinkMessage(form, *ALink);
        break;
    case 1:
        placeAboveMainWindow(form, clientSize);
        form->show();
        break;
    case 2: {
        QSize dialogSize = clientSize;
        addDialogButtons(form, dialogSize);
        placeAboveMainWindow(form, dialogSize);
        const QPointer<TVrelForm> modal(form);
        form->ShowModal();
        delete modal.data();
        break;
    }
    default:
        break;
    }
}

int TVrelModuleLoader::OpenModal(const QString &AFormName)
{
    TVrelForm *form = Load(AFormName);
    if (!form)
        return -1;
    return form->ShowModal();
}

// ---- Process-wide loader

void CreateModuleLoader()
{
    if (!ModuleLoader)
        ModuleLoader = new TVrelModuleLoader;
}

void FreeModuleLoader()
{
    delete ModuleLoader;
    ModuleLoader = nullptr;
}

void ReleaseModule(const QString &name)
{
    ReleaseWindowUsage(name);
    if (ModuleLoader)
        ModuleLoader->UnLoad(name);
}

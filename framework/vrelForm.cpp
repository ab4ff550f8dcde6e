/*
 * Base screen widget with process-wide bookkeeping. Every form joins a static list on
 * construction, leaves it in the destructor and gets a unique handle from a counter. A form built
 * inside makeForScreen takes the screen code passed through the formInMaking pointer. Inside an
 * MDI sub-window the form owns the sub-window, so its destructor can still write the window bounds
 * to the .sav position file that LoadScreenPosition reads. Links travel as TVrelMessage events
 * delivered synchronously to the main window, to every form, to forms with a matching ScreenID or
 * to the root form, and event() hands them to ReceiveLink, which filters them by sender handle and
 * group. ShowModal runs a local event loop that closeEvent ends through endModal.
 */
#include "vrelForm.h"

#include "vrelErrors.h"
#include "vrelIniFile.h"
#include "vrelMenu.h"
#include "vrelModule.h"
#include "vrelPrompt.h"
#include "vrelStatusBar.h"
#include "vrelWindowManager.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QFileInfo>
#include <QLayout>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTime>
#include <utility>

// Links that reach nobody, for the developers of screens: a screen id that no
// open screen has is most often a misspelt one.
Q_LOGGING_CATEGORY(lcVrelLink, "vrel.link")

TLinkMenuItem *TLinkMenuItems::Add()
{
    // Each item is given this collection as its owner; the collection keeps ownership through the
    // unique_ptr.
    FItems.push_back(std::unique_ptr<TLinkMenuItem>(new TLinkMenuItem(this)));
    return FItems.back().get();
}

TLinkMenuItem *TLinkMenuItems::Items(qsizetype index) const
{
    // Out-of-range indexes throw instead of returning null.
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    return FItems[size_t(index)].get();
}

namespace {

QList<TVrelForm *> &formList()
{
    // A function-local static made on first use, holding forms in construction order; FreeAll
    // depends on that order to free the newest first.
    static QList<TVrelForm *> forms;
    return forms;
}

quintptr nextHandle()
{
    // The counter starts at 1, so no form has handle 0, and handles are never reused within a run.
    static quintptr last = 0;
    return ++last;
}

// The form the loader is making: its screen code, and the form itself once
// its construction has begun (the first screen form constructed meanwhile;
// a screen form that it makes in turn is not the screen).
struct TFormInMaking {
    // A reference to the caller's code, valid only while makeForScreen runs; the constructor
    // copies it.
    const QString &Code;
    TVrelForm *Form = nullptr;
};
// Null outside makeForScreen, so forms built any other way get no screen code.
TFormInMaking *formInMaking = nullptr;

TPrinterSetupRunner &printerSetupRunner()
{
    // The default runner shows a page setup dialog for a local printer, which is gone when the
    // dialog closes.
    static TPrinterSetupRunner runner = [](QWidget *parent) {
        QPrinter printer;
        QPageSetupDialog dialog(&printer, parent);
        dialog.exec();
    };
    return runner;
}

} // namespace

void TVrelModuleInfo::Assign(const TVrelModuleInfo &source)
{
    FAuthor = source.FAuthor;
    FDescription = source.FDescription;
    FVersion = source.FVersion;
}

QEvent::Type TVrelMessage::MessageType()
{
    // Registered once on first call; every TVrelMessage carries this type, which is how event()
    // recognises them.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void SendLinkMessage(QObject *receiver, TVrelLink &link)
{
    if (!receiver)
        return;
    TVrelMessage message(link);
    // sendEvent delivers synchronously, so the message on the stack outlives its handling.
    QCoreApplication::sendEvent(receiver, &message);
}

TPrinterSetupRunner SetPrinterSetupRunner(TPrinterSetupRunner runner)
{
    // The previous runner is returned so the caller can put it back.
    return std::exchange(printerSetupRunner(), std::move(runner));
}

// ---- Life

TVrelForm::TVrelForm(QWidget *parent) : QWidget(parent), FHandle(nextHandle())
{
    // InitializeNewForm clears FScreenID, so the screen code can only be claimed after it has run.
    InitializeNewForm();
    // Only the first form constructed under makeForScreen claims the code; forms that its
    // constructor makes find Form already set.
    if (formInMaking && !formInMaking->Form) {
        formInMaking->Form = this;
        // The code may be a literal of the module that asked for the screen,
        // which may be unloaded while this screen stays open.
        FScreenID = OwnedText(formInMaking->Code);
    }
    formList().append(this);
}

TVrelForm *TVrelForm::makeForScreen(const QString &code, TVrelForm *(*factory)())
{
    TFormInMaking making{code};
    // The destructor of the restore object puts the outer pointer back even when the factory
    // throws, so nested makeForScreen calls leave the outer screen's pending state intact.
    struct TRestore {
        TFormInMaking *Outer;
        ~TRestore() { formInMaking = Outer; }
    } restore{std::exchange(formInMaking, &making)};
    return factory();
}

void TVrelForm::InitializeNewForm()
{
    // A group of -1 makes the form accept only links sent to group -1 (see ReceiveLink).
    FGroup = -1;
    FLinkMenuItems = std::make_unique<TLinkMenuItems>(this);
    FMaxInstance = 0;
    FModuleName.clear();
    FModuleInfo = std::make_unique<TVrelModuleInfo>();
    FMonitor = 0;
    FOptions = {};
    FParams = std::make_unique<TVrelParams>();
    FResult = std::make_unique<TVrelParams>();
    FSavePosition = true;
    FScreenID.clear();
}

TVrelForm::~TVrelForm()
{
    // Leaving the list first lets FreeAll's loop advance even when destruction later throws
    // elsewhere.
    formList().removeOne(this);
    // A form destroyed while modal ends its loop, so ShowModal returns mrCancel unless a result
    // was set.
    endModal();
    // A form whose constructor failed was never a screen: the position
    // file keeps the position of the screen that was.
    const bool unmade = formInMaking && formInMaking->Form == this;
    if (FSavePosition && !unmade) {
        // A position file that cannot be written is reported, but must not
        // stop the rest of the destruction nor leave the destructor.
        try {
            SaveScreenPosition();
        } catch (const EVrelError &e) {
            Prompter().ShowError(e.Message());
        } catch (...) {
        }
    }
    OnClose = nullptr;
    OnShow = nullptr;
    // Only a form that sat in a sub-window is removed from the menu manager, and only when that
    // global exists.
    if (FSubWindow && MenuManager)
        MenuManager->RemoveChild(this);
    FParams.reset();
    FResult.reset();
    const QString module = CountedModule();
    if (!module.isEmpty())
        ReleaseModule(module);
}

const QList<TVrelForm *> &TVrelForm::Forms()
{
    return formList();
}

void TVrelForm::FreeAll()
{
    // Sub-windows go with their forms; a form may free others while it goes.
    while (!formList().isEmpty()) {
        // The newest form goes first; a form's destructor may delete others, which is why the list
        // is read afresh on each pass.
        TVrelForm *form = formList().constLast();
        // Deleting the form schedules the sub-window's deleteLater; the QPointer turns into null
        // when the sub-window is already gone, and delete of null does nothing.
        const QPointer<QWidget> sub = form->FSubWindow;
        delete form;
        delete sub.data();
    }
}

void TVrelForm::Loaded()
{
    // Made once and only for forms with xoSysMenu.
    if (FOptions.Contains(xoSysMenu) && !FSysMenuItem) {
        FSysMenuItem = new QAction(QStringLiteral("그룹 0"), this);
        FSysMenuItem->setData(SysMenuGroupCommand);
        // Attaches now when the form already sits in a sub-window; otherwise the ParentChange
        // handling in event() attaches it later.
        attachSysMenuItem();
    }
}

void TVrelForm::attachSysMenuItem()
{
    if (!FSysMenuItem)
        return;
    if (QMdiSubWindow *sub = SubWindow())
        if (QMenu *menu = sub->systemMenu(); menu && !menu->actions().contains(FSysMenuItem))
            menu->addAction(FSysMenuItem);
}

QMdiSubWindow *TVrelForm::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QWidget *TVrelForm::frame() const
{
    // The sub-window when there is one, else the form itself: this is what gets moved, sized,
    // minimised and saved.
    if (FSubWindow)
        return FSubWindow.data();
    return const_cast<TVrelForm *>(this);
}

QObject *TVrelForm::findOwned(const QString &name) const
{
    // findChildren searches recursively, and the first object whose name matches ignoring case
    // wins.
    const QList<QObject *> owned = findChildren<QObject *>();
    for (QObject *object : owned)
        if (object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return object;
    return nullptr;
}

// ---- Messages, showing and closing

bool TVrelForm::event(QEvent *event)
{
    if (event->type() == TVrelMessage::MessageType()) {
        auto *message = static_cast<TVrelMessage *>(event);
        // What a screen does with a message (its link handler above all) may
        // fail; the error ends that handling and is shown, it never crosses
        // the toolkit's event delivery.
        try {
            handleMessage(*message);
        } catch (const EVrelError &e) {
            Prompter().ShowError(e.Message());
        } catch (const std::exception &e) {
            Prompter().ShowError(QString::fromLocal8Bit(e.what()));
        }
        // A message counts as handled even when its handling failed.
        return true;
    }
    if (event->type() == QEvent::ParentChange) {
        // Refreshed on every reparent; null when the new parent is not a sub-window.
        FSubWindow = SubWindow();
        if (QMdiSubWindow *sub = SubWindow()) {
            // The form frees its sub-window when it goes, not the reverse, so
            // that the destructor still sees the window's bounds.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            // UniqueConnection keeps repeated reparenting into the same sub-window from connecting
            // twice.
            connect(this, &QObject::destroyed, sub, &QObject::deleteLater, Qt::UniqueConnection);
        }
        attachSysMenuItem();
    }
    return QWidget::event(event);
}

void TVrelForm::handleMessage(TVrelMessage &message)
{
    switch (message.Code()) {
    case TVrelMessage::cmDisplayMessage:
        DisplayMessage(message.Text());
        break;
    case TVrelMessage::cmLink:
        if (message.Link())
            ReceiveLink(*message.Link());
        break;
    default:
        // 3025: no text is bound to any error code, so nothing is shown.
        break;
    }
}

void TVrelForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows coming from the window system, such as restoring a minimised window, do not run DoShow
    // again.
    if (!event->spontaneous())
        DoShow();
}

void TVrelForm::DoShow()
{
    FormShow(this);
    if (OnShow)
        OnShow(this);
}

void TVrelForm::FormShow(QObject *)
{
    try {
        QWidget *active = focusWidget();
        if (active && active != this && active->isEnabled() && active->focusPolicy() != Qt::NoFocus)
            active->setFocus();
    } catch (...) {
    }
    InitControls();
}

void TVrelForm::InitControls()
{
    // Either dimension alone is enough and the other keeps its size: FInitWidth 640 and
    // FInitHeight 0 on a 300x200 form give 640x200.
    if (FInitWidth > 0 || FInitHeight > 0)
        SetClientSize(InitialClientSize());
}

QSize TVrelForm::InitialClientSize() const
{
    return QSize(FInitWidth > 0 ? FInitWidth : width(), FInitHeight > 0 ? FInitHeight : height());
}

void TVrelForm::SetClientSize(const QSize &size)
{
    QMdiSubWindow *sub = SubWindow();
    if (!sub) {
        resize(size);
        return;
    }
    // A maximised sub-window is never resized.
    if (sub->isMaximized())
        return;
    // The frame is what the sub-window holds besides the form: title bar and
    // borders as the style draws them, known once its layout has placed the form.
    if (QLayout *layout = sub->layout())
        layout->activate();
    // The frame is the size difference: a 820x630 sub-window around a 800x600 form adds 20x30, so
    // a requested 640x480 makes the sub-window 660x510.
    sub->resize(size + (sub->size() - this->size()));
}

void TVrelForm::DoClose(TCloseAction &Action)
{
    BeforeClose();
    // caFree is the default, and OnClose may change it.
    Action = caFree;
    if (OnClose)
        OnClose(this, Action);
}

void TVrelForm::FormClose(QObject *, TCloseAction &Action)
{
    BeforeClose();
    Action = caFree;
}

void TVrelForm::closeEvent(QCloseEvent *event)
{
    // DoClose overwrites this start value, so without an OnClose a closed form is always freed.
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caNone:
        event->ignore();
        return;
    case caMinimize:
        event->ignore();
        frame()->showMinimized();
        return;
    case caHide:
        setAttribute(Qt::WA_DeleteOnClose, false);
        break;
    case caFree:
        setAttribute(Qt::WA_DeleteOnClose, true);
        break;
    }
    event->accept();
    // The sub-window, whose own delete-on-close is off, has to be hidden along with the form.
    if (FSubWindow)
        FSubWindow->hide();
    // caNone and caMinimize return earlier, so a modal loop keeps running when the close is
    // refused.
    endModal();
}

void TVrelForm::endModal()
{
    if (!FModalLoop)
        return;
    // Closing without a result reads as cancel.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    *FModalOut = FModalResult;
    FModalLoop->quit();
    FModalLoop = nullptr;
    FModalOut = nullptr;
}

int TVrelForm::ShowModal()
{
    int result = mrNone;
    QEventLoop loop;
    FModalResult = mrNone;
    FModalLoop = &loop;
    FModalOut = &result;
    // Modality has to be set before show() to take effect on the shown window.
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result;
}

void TVrelForm::SetModalResult(int value)
{
    FModalResult = value;
    // A nonzero result closes the form only while it runs modal; a close refused by caNone leaves
    // the result set and the loop running.
    if (FModalLoop && value != mrNone)
        close();
}

void TVrelForm::BringToFront()
{
    if (QMdiSubWindow *sub = SubWindow()) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    // A hidden top-level form is left hidden rather than shown.
    if (isHidden())
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- Position file

QString TVrelForm::PositionFileName() const
{
    // No separator is added: SavePath "/home/u/sav/" with ScreenID "EMP01" gives
    // "/home/u/sav/EMP01.sav". Without a loader the name is empty.
    return ModuleLoader ? ModuleLoader->SavePath() + FScreenID + QStringLiteral(".sav") : QString();
}

void TVrelForm::LoadScreenPosition()
{
    if (!ModuleLoader)
        return;
    // The first MDI child is the one on top, as the window list orders them.
    if (QMdiArea *area = MainMdiArea()) {
        const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::StackingOrder);
        // When the topmost child is maximised, neither the stored position nor the initial size is
        // applied.
        if (!children.isEmpty() && children.constLast()->isMaximized())
            return;
    }
    QWidget *window = frame();
    const QString fileName = PositionFileName();
    if (QFileInfo::exists(fileName)) {
        const TVrelIniFile ini(fileName);
        const QString section = QStringLiteral("POSITION");
        const int left = int(ini.ReadInteger(section, QStringLiteral("LEFT"), 0));
        const int top = int(ini.ReadInteger(section, QStringLiteral("TOP"), 0));
        const int width = int(ini.ReadInteger(section, QStringLiteral("WIDTH"), window->width()));
        const int height = int(ini.ReadInteger(section, QStringLiteral("HEIGHT"), window->height()));
        // Missing keys leave LEFT and TOP at 0 and the size unchanged; negative coordinates are
        // clamped, so a LEFT of -50 places the window at 0.
        window->move(qMax(left, 0), qMax(top, 0));
        window->resize(width, height);
    } else if (FInitWidth != 0 && FInitHeight != 0) {
        SetClientSize(QSize(FInitWidth, FInitHeight));
    }
}

void TVrelForm::SaveScreenPosition()
{
    // Read as plain widget: this may run inside the sub-window's destruction.
    const QWidget *window = frame();
    // A maximised window is not saved, so the file keeps its last normal bounds.
    if (!ModuleLoader || (window->windowState() & Qt::WindowMaximized))
        return;
    TVrelIniFile ini(PositionFileName());
    const QString section = QStringLiteral("POSITION");
    ini.WriteInteger(section, QStringLiteral("LEFT"), window->x());
    ini.WriteInteger(section, QStringLiteral("TOP"), window->y());
    ini.WriteInteger(section, QStringLiteral("WIDTH"), window->width());
    ini.WriteInteger(section, QStringLiteral("HEIGHT"), window->height());
    // Writes the file to disk; a failure here throws, and the destructor catches it.
    ini.UpdateFile();
}

// ---- Status bar, controls, dialogs

void TVrelForm::DisplayMessage(const QString &AData)
{
    auto *bar = qobject_cast<TVrelStatusBar *>(findOwned(QStringLiteral("STATUSBAR")));
    // Needs a status bar named STATUSBAR, found ignoring case, with at least two panels; otherwise
    // the text is dropped.
    if (!bar || bar->PanelCount() < 2)
        return;
    bar->SetPanelText(0, QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    bar->SetPanelText(1, u' ' + AData);
}

void TVrelForm::HideStatusBar()
{
    if (auto *bar = qobject_cast<TVrelStatusBar *>(findOwned(QStringLiteral("STATUSBAR"))))
        bar->hide();
}

void TVrelForm::PopUpMessage(int AErrorCode, const QByteArray &)
{
    // Posted rather than sent, so it is handled on a later pass of the event loop.
    QCoreApplication::postEvent(this, new TVrelMessage(TVrelMessage::cmPopUpMessage, AErrorCode));
}

void TVrelForm::PrinterSetup()
{
    // An empty runner set by SetPrinterSetupRunner turns printer setup off.
    if (printerSetupRunner())
        printerSetupRunner()(this);
}

void TVrelForm::FocusControl(const QString &AName)
{
    auto *control = qobject_cast<QWidget *>(findOwned(AName));
    // A missing, disabled or non-focusable control is skipped silently.
    if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus();
}

void TVrelForm::ExecuteLinkMenu(QObject *)
{
    // Sent synchronously to the main window as an empty message; ExecuteSetup below sends the same
    // thing.
    TVrelMessage message(TVrelMessage::cmNone);
    if (QWidget *main = MainWindow())
        QCoreApplication::sendEvent(main, &message);
}

void TVrelForm::ExecuteSetup(QObject *)
{
    TVrelMessage message(TVrelMessage::cmNone);
    if (QWidget *main = MainWindow())
        QCoreApplication::sendEvent(main, &message);
}

TVrelForm *TVrelForm::FindRoot()
{
    // Returns the nearest enclosing TVrelForm, or this form when none encloses it.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *form = qobject_cast<TVrelForm *>(p))
            return form;
    return this;
}

void TVrelForm::DisableControls()
{
    // Only direct children change; disabled parents already disable their descendants in Qt.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(false);
}

void TVrelForm::EnableControls()
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(true);
}

// ---- Links

void TVrelForm::SendLink(TVrelLink &ALink)
{
    switch (ALink.Target()) {
    case stMain:
        SendLinkMessage(MainWindow(), ALink);
        break;
    case stApplication:
    case stWindow: {
        // A receiver may open or close screens: walk a snapshot and skip the gone.
        QList<QPointer<TVrelForm>> receivers;
        // stApplication takes every form, the sender included; ReceiveLink drops the sender's copy
        // by its handle.
        for (TVrelForm *form : Forms())
            if (ALink.Target() == stApplication || form->ScreenID() == ALink.ReceiverID())
                receivers.append(form);
        if (ALink.Target() == stWindow && receivers.isEmpty())
            qCWarning(lcVrelLink).noquote()
                << "no open screen has the ScreenID" << u'"' + ALink.ReceiverID() + u'"' << "- the link"
                << u'"' + ALink.Command() + u'"' << "from screen" << u'"' + FScreenID + u'"'
                << u'(' + (CountedModule().isEmpty() ? QStringLiteral("no module") : CountedModule()) + u')'
                << "reached nobody";
        // Receivers destroyed by earlier deliveries are skipped.
        for (const QPointer<TVrelForm> &form : receivers)
            if (form)
                SendLinkMessage(form, ALink);
        break;
    }
    case stContainer:
        SendLinkMessage(FindRoot(), ALink);
        break;
    }
    // FOnLinkSend runs after delivery for every target, whether or not anyone was reached.
    if (FOnLinkSend)
        FOnLinkSend(this, ALink);
}

void TVrelForm::SendLink(const QString &ACommand, const QString &AName, const QString &AValue,
                         const QString &AReceiver, int AGroup, TLinkTarget ATarget)
{
    TVrelLink link;
    link.SetCommand(ACommand);
    link.SetGroup(AGroup);
    link.SetReceiverID(AReceiver);
    // The sender's handle lets ReceiveLink ignore the echo of the sender's own link.
    link.SetSenderHandle(FHandle);
    link.SetTarget(ATarget);
    link.AddParams(AName, AValue);
    SendLink(link);
}

void TVrelForm::ReceiveLink(TVrelLink &ALink)
{
    if (ALink.SenderHandle() == FHandle)
        return;
    // A link of group -1 reaches every form; any other group must equal the form's: a form in
    // group 2 takes links of group -1 or 2 and drops those of group 3.
    if (ALink.Group() != -1 && ALink.Group() != FGroup)
        return;
    if (FOnLinkReceive)
        FOnLinkReceive(this, ALink);
}

/*
 * Builds the host's main window around an MDI area. The constructor maps menu entry kinds to the
 * command router, and OpenMenu loads the menu file. Each session change (StartSession,
 * StartDevelopmentSession, LogOut) rebuilds the menu bar for the current level and refreshes the
 * user label. Screens opened through the router get a handler that reports received links in the
 * status bar, and command entries send links from the active screen. FUser and FSignInPrompt are
 * the shared session state: whether a prompt is set decides the 파일 menu and the status text.
 */
#include "HostWindow.h"

#include "DemoForms.h"

#include "vrelAccess.h"
#include "vrelCommandRouter.h"
#include "vrelErrors.h"
#include "vrelForm.h"
#include "vrelMenu.h"
#include "vrelModule.h"
#include "vrelPrompt.h"
#include "vrelSignIn.h"

#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

THostWindow::THostWindow()
    : FArea(new QMdiArea(this)), FRouter(new TVrelCommandRouter(MenuManager, this)), FUserLabel(new QLabel(this)), FLogout(new QAction(QStringLiteral("로그아웃(&L)"), this)),
      FQuit(new QAction(QStringLiteral("끝내기(&X)"), this))
{
    setWindowTitle(QStringLiteral("VrelHost"));
    FArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FArea);
    statusBar()->showMessage(QStringLiteral("메뉴에서 화면을 여십시오"));
    FUserLabel->setObjectName(QStringLiteral("lbUser"));
    statusBar()->addPermanentWidget(FUserLabel);
    FLogout->setStatusTip(QStringLiteral("열린 화면을 모두 닫고 다른 사용자로 로그인합니다"));
    connect(FLogout, &QAction::triggered, this, [this] {
        // After the menu that holds the item has finished with the click.
        QMetaObject::invokeMethod(this, [this] {
            // When LogOut fails because a screen refused to close, the sign-in is skipped. Only a
            // cancelled sign-in after a successful logout closes the window.
            if (LogOut() && !SignIn())
                close();
        }, Qt::QueuedConnection);
    });
    FQuit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(FQuit, &QAction::triggered, this, &QWidget::close);
    resize(1024, 768);

    MenuManager->SetForm(this);
    ModuleLoader->SetPrefix(QStringLiteral("tr"));
    // A screen opens only for those whose groups are granted it, whether
    // from the menu, by a link from another screen or from code.
    SetScreenAccessPolicy(true);
    // Command entries open nothing; they send a link from whichever screen is active.
    FRouter->SetHandler(rsCommand, [this](const TMenuCollectionItem &entry) { SendLink(entry); });
    // Screens opened from the menu show the links they receive.
    FRouter->SetHandler(rsDLL, [this](const TMenuCollectionItem &entry) {
        // watchLinks runs after each open so that the newly created screen gets the status-bar
        // link handler.
        FRouter->OpenModuleScreen(entry);
        watchLinks();
    });
    FRouter->SetHandler(rsForm, [this](const TMenuCollectionItem &entry) {
        FRouter->OpenRegisteredForm(entry);
        watchLinks();
    });
    FRouter->SetHandler(rsMap, [this](const TMenuCollectionItem &entry) {
        FRouter->OpenMappedModule(entry);
        watchLinks();
    });
    RegisterDemoForms(*FRouter);
    // A reload of the followed file rebuilds the bar with the same level and session.
    connect(MenuManager, &TVrelMenuManager::MenuFileReloaded, this, &THostWindow::rebuildMenuBar);
}

THostWindow::~THostWindow()
{
    // The screens go with the window, before the menu manager forgets it.
    delete FArea;
    // Following and the access policy are turned off so that neither outlives the window that set
    // them.
    MenuManager->SetFollowFile(false);
    SetScreenAccessPolicy(false);
}

bool THostWindow::OpenMenu(const QString &fileName, quint16 level, bool hideMode)
{
    MenuManager->SetLevel(level);
    MenuManager->SetHideMode(hideMode);
    // A false here returns before following starts or the bar is rebuilt, so a failed load leaves
    // the previous bar in place.
    if (!MenuManager->SetFileName(QFileInfo(fileName).absoluteFilePath()))
        return false;
    // An administrator's change to the menu file shows without a restart.
    MenuManager->SetFollowFile(true);
    rebuildMenuBar();
    setWindowTitle(QStringLiteral("VrelHost - %1").arg(QFileInfo(fileName).fileName()));
    return true;
}

void THostWindow::rebuildMenuBar()
{
    // The old bar goes with everything built into it (the window deletes it
    // once control is back in the event loop).
    auto *bar = new QMenuBar(this);
    // The 파일 menu is added only with a sign-in prompt, because logging out needs one to sign in
    // again.
    setMenuBar(bar);
    if (FSignInPrompt) {
        QMenu *file = bar->addMenu(QStringLiteral("파일(&F)"));
        file->addAction(FLogout);
        file->addSeparator();
        file->addAction(FQuit);
    }
    MenuManager->BuildMenus(bar);
    // This runs after BuildMenus, because only then do the separator actions exist under the bar.
    clearSeparatorLabels();
}

void THostWindow::SetSignInPrompt(TSignInPrompt prompt)
{
    FSignInPrompt = std::move(prompt);
}

bool THostWindow::SignIn()
{
    // Without a prompt this returns false and leaves the session unchanged.
    const std::optional<TVrelUser> user = FSignInPrompt ? FSignInPrompt() : std::nullopt;
    if (!user)
        return false;
    StartSession(*user);
    return true;
}

void THostWindow::StartSession(const TVrelUser &user)
{
    FUser = user;
    // The address handed on is FUser's own copy, so it stays valid until FUser is reset or
    // reassigned.
    ApplySignedInUser(&*FUser);
    // Before the menu is built: what the building reports (a shortcut given
    // twice) is not to be covered.
    statusBar()->showMessage(QStringLiteral("%1 님, 메뉴에서 화면을 여십시오").arg(user.DisplayName));
    rebuildMenuBar();
    FUserLabel->setText(UserText());
}

void THostWindow::StartDevelopmentSession(quint16 level)
{
    // Unlike StartSession, this calls no ApplySignedInUser: it only drops FUser and sets the level
    // before rebuilding.
    FUser.reset();
    MenuManager->SetLevel(level);
    rebuildMenuBar();
    FUserLabel->setText(UserText());
}

QString THostWindow::UserText() const
{
    // Order: a signed-in user first, then a prompt with nobody signed in, then development mode;
    // level 65535 gives "개발용: 권한 수준 65535, 로그인 없음".
    if (FUser)
        return QStringLiteral("사용자: %1 (%2)").arg(FUser->DisplayName, FUser->Login);
    if (FSignInPrompt)
        return QStringLiteral("로그인하지 않음");
    return QStringLiteral("개발용: 권한 수준 %1, 로그인 없음").arg(MenuManager->Level());
}

bool THostWindow::closeScreens()
{
    // The list is copied first, because closing a screen can change the framework's list while the
    // loop runs.
    const QList<TVrelForm *> screens = TVrelForm::Forms();
    for (TVrelForm *screen : screens) {
        QPointer<QWidget> window = screen->SubWindow() ? static_cast<QWidget *>(screen->SubWindow()) : screen;
        // A deleted window makes the QPointer null and counts as closed. Only a window that is
        // still visible after refusing stops the loop.
        if (window && !window->close() && window && window->isVisible())
            return false;
    }
    return true;
}

bool THostWindow::LogOut()
{
    // Nothing is reset here, so the session and its menu stay as they were.
    if (!closeScreens()) {
        statusBar()->showMessage(QStringLiteral("닫히지 않은 화면이 있어 로그아웃하지 않았습니다"));
        return false;
    }
    FUser.reset();
    // The user is cleared before the rebuild, so the new bar no longer reflects the old user's
    // groups.
    ApplySignedInUser(nullptr);
    rebuildMenuBar();
    FUserLabel->setText(UserText());
    statusBar()->showMessage(QStringLiteral("로그아웃했습니다"));
    return true;
}

void THostWindow::clearSeparatorLabels()
{
    // findChildren searches recursively, so separators in submenus are cleared too.
    for (QAction *action : menuBar()->findChildren<QAction *>())
        if (action->isSeparator())
            action->setText(QString());
}

TVrelForm *THostWindow::ActiveScreen() const
{
    const QMdiSubWindow *sub = FArea->activeSubWindow();
    return sub ? qobject_cast<TVrelForm *>(sub->widget()) : nullptr;
}

void THostWindow::SendLink(const TMenuCollectionItem &entry)
{
    TVrelForm *sender = ActiveScreen();
    if (!sender) {
        statusBar()->showMessage(QStringLiteral("링크를 보낼 화면이 없습니다. 먼저 화면을 여십시오."));
        return;
    }
    const QString text = entry.Parameters();
    // "CUST01: id=42" gives receiver CUST01, name " id" and value 42; "CUST01" alone gives an
    // empty name and value. Only the receiver is trimmed.
    const qsizetype colon = text.indexOf(u':');
    const QString receiver = colon < 0 ? text : text.left(colon).trimmed();
    const QString parameter = colon < 0 ? QString() : text.mid(colon + 1);
    const qsizetype equals = parameter.indexOf(u'=');
    const QString name = equals < 0 ? parameter : parameter.left(equals);
    const QString value = equals < 0 ? QString() : parameter.mid(equals + 1);
    // A link addressed to the sender's own code is refused before anything is sent.
    if (sender->ScreenID() == receiver) {
        statusBar()->showMessage(QStringLiteral("%1: 이 링크는 화면 %2(으)로 보내는 링크입니다. 다른 화면을 활성화하고 보내십시오.")
                                     .arg(sender->Caption(), receiver));
        return;
    }
    // Stays unless a receiver's link display replaces it.
    statusBar()->showMessage(QStringLiteral("%1: 화면 %2이(가) 열려 있지 않아 링크를 받을 화면이 없습니다.")
                                 .arg(sender->Caption(), receiver));
    // The entry's ShortCaption becomes the link's command.
    sender->SendLink(entry.ShortCaption(), name, value, receiver, -1, stWindow);
}

void THostWindow::watchLinks()
{
    for (TVrelForm *form : TVrelForm::Forms())
        if (!form->OnLinkReceive())
            form->SetOnLinkReceive([this](QObject *receiver, TVrelLink &link) {
                showReceivedLink(*static_cast<TVrelForm *>(receiver), link);
            });
}

void THostWindow::showReceivedLink(const TVrelForm &receiver, const TVrelLink &link)
{
    QString sender;
    // When several forms match, the last match names the sender; with no match, "?" is shown.
    for (const TVrelForm *form : TVrelForm::Forms())
        if (form->Handle() == link.SenderHandle())
            sender = form->Caption();
    QStringList parameters;
    for (qsizetype i = 0; i < link.Count(); ++i)
        parameters.append(link.Strings(i));
    statusBar()->showMessage(QStringLiteral("%1 ← %2: 링크 \"%3\" (%4)")
                                 .arg(receiver.Caption(), sender.isEmpty() ? QStringLiteral("?") : sender,
                                      link.Command(), parameters.join(QStringLiteral(", "))));
}

bool THostWindow::event(QEvent *event)
{
    // Links sent to the main window and the screens' link menu and setup requests.
    if (event->type() == TVrelMessage::MessageType()) {
        const auto *message = static_cast<TVrelMessage *>(event);
        if (message->Link())
            statusBar()->showMessage(QStringLiteral("링크: %1").arg(message->Link()->Command()));
        // Every framework message is consumed here, even one without a link, so none reaches
        // QMainWindow::event.
        return true;
    }
    return QMainWindow::event(event);
}

// The main window of VrelHost: a menu bar built from a menu file, an MDI area
// for the screens, and a status bar for what the screens send to the main
// window and the links they receive. Menu clicks open screens through the
// module loader; command entries send links between the open screens.
//
// With a user directory, someone signs in before the window shows: the menu
// is built for their groups, the status bar names them, and 파일 → 로그아웃
// closes their screens and asks for the next sign-in.
#pragma once

#include "vrelUserDirectory.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QLabel;
class QMdiArea;
class TMenuCollectionItem;
class TVrelForm;
class TVrelLink;
class TVrelCommandRouter;

class THostWindow : public QMainWindow {
    Q_OBJECT

public:
    // Uses the framework's process-wide menu manager and module loader, which
    // must exist for the lifetime of the window.
    THostWindow();
    ~THostWindow() override;

    QMdiArea *MdiArea() const { return FArea; }

    // Loads `fileName` through the menu manager with this permission level
    // and hide mode, and builds the menu bar from it. False when the file is
    // missing or unreadable (the user has been told).
    bool OpenMenu(const QString &fileName, quint16 level, bool hideMode);

    // What a clicked menu entry does: the framework's command router, with
    // the host's link sending for command entries (rsCommand) and its
    // internal form (DemoForms.h) for rsForm.
    TVrelCommandRouter &Router() const { return *FRouter; }
    // Sends a link from the active screen to the open screens of a code
    // (route stWindow). The entry's ShortCaption is the link's command, its
    // Parameters "RECEIVER:name=value" the receiving screen's code and the
    // link's one parameter.
    void SendLink(const TMenuCollectionItem &entry);

    // The screen of the active sub-window, or null.
    TVrelForm *ActiveScreen() const;

    // What asks for a sign-in (VrelHost: the sign-in dialog): the user who
    // signed in, or nothing when the sign-in was cancelled. Setting one gives
    // the window its 파일 menu with 로그아웃.
    using TSignInPrompt = std::function<std::optional<TVrelUser>()>;
    void SetSignInPrompt(TSignInPrompt prompt);
    // Asks for a sign-in and starts the session of who signed in; false
    // when it was cancelled (nobody is signed in then).
    bool SignIn();
    // The menu bar for `user`'s groups (the menu manager's Level), the user's
    // name in the status bar.
    void StartSession(const TVrelUser &user);
    // No sign-in: the menu for a permission level given by the developer,
    // and the status bar says so.
    void StartDevelopmentSession(quint16 level);
    // Closes the user's screens and ends the session: level 0 (no entry is
    // granted), the menu rebuilt for it. False, with the session going on,
    // when a screen refused to close.
    bool LogOut();
    // 파일 → 로그아웃: LogOut, then SignIn once control is back in the event
    // loop; the window closes when that sign-in is cancelled.
    QAction *LogoutAction() const { return FLogout; }
    // Who is signed in, or null.
    const TVrelUser *SignedInUser() const { return FUser ? &*FUser : nullptr; }
    // The status bar's text about the user.
    QString UserText() const;

protected:
    bool event(QEvent *event) override;

private:
    // Shows in the status bar a link that a screen received; given to every
    // open screen whose module does not handle links itself.
    void showReceivedLink(const TVrelForm &receiver, const TVrelLink &link);
    void watchLinks();
    // A separator shows as a line only, without the "-" of its caption.
    void clearSeparatorLabels();
    // A new menu bar: the 파일 menu (with a sign-in prompt), then the menu
    // built from the definition for the present level.
    void rebuildMenuBar();
    bool closeScreens();

    QMdiArea *FArea;
    TVrelCommandRouter *FRouter;
    QLabel *FUserLabel;
    QAction *FLogout;
    QAction *FQuit;
    TSignInPrompt FSignInPrompt;
    std::optional<TVrelUser> FUser;
};

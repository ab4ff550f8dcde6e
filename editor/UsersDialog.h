// The 사용자 dialog (편집 → 사용자): the users of a user directory and the user
// groups they belong to, named and ticked as the permission table names and
// ticks them, so that what a group may see and who is in it are managed in
// one program.
//
// The directory is an SQLite file chosen with the file dialog, or any
// connection text typed in (postgresql://...); the last one opened is kept in
// the settings file. Every change is written to the directory at once: a
// tick, the 사용 box, a name confirmed with Enter or by leaving the field, a
// password, a user added or removed. A change is made only if the user is
// still as the dialog read them; when another administrator changed or
// removed the user meanwhile, the dialog says so and reads the users again.
//
// Keys: the dialog opens in the user list; Ins adds, Del removes, F5 reads
// the users again, Space ticks a group; Enter never closes the dialog; Esc
// closes it (a name being typed is saved first).
#pragma once

#include "vrelUserDirectory.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

// Asks for what a new user needs (ID, name, password twice) or for a new
// password of one user. The passwords are typed without echo; OK (Enter)
// takes the fields only when they are complete and the two passwords agree,
// and otherwise says what is wrong and stays open.
class TfrmUserCredentials : public QDialog {
    Q_OBJECT
public:
    enum class TPurpose { NewUser, NewPassword };
    // `login`: the user whose password is asked for (NewPassword).
    TfrmUserCredentials(TPurpose purpose, const QString &login, QWidget *parent = nullptr);

    TPurpose Purpose() const { return FPurpose; }
    QString Login() const;
    QString DisplayName() const;
    QString Password() const;
    // Why the fields cannot be taken, in the user's words; empty when they can.
    QString Problem() const;

    QLineEdit *eLogin = nullptr;   // read-only for NewPassword
    QLineEdit *eName = nullptr;    // hidden for NewPassword
    QLineEdit *ePassword = nullptr;
    QLineEdit *eRepeat = nullptr;
    QLabel *lbMessage = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

public slots:
    void accept() override;

private:
    TPurpose FPurpose;
};

class TfrmUsers : public QDialog {
    Q_OBJECT
public:
    // Opens the directory the settings remember, if any; passwords set here
    // are hashed at `cost`.
    explicit TfrmUsers(QWidget *parent = nullptr, TVrelPasswordCost cost = TVrelPasswordCost::Default());
    ~TfrmUsers() override;

    // Opens the directory `connection` names (see TVrelUserDirectory), lists
    // its users and remembers the connection in the settings. False, with
    // the reason shown, when it cannot be opened: the directory open before
    // stays open.
    bool OpenDirectory(const QString &connection,
                       TVrelUserDirectory::TOpenMode mode = TVrelUserDirectory::TOpenMode::OpenExisting);
    // The directory open now, or null.
    TVrelUserDirectory *Directory() const { return FDirectory.get(); }

    // Reads the users again, keeping the selected user selected; a failure
    // is shown and the list stays as it was.
    void Reload();
    // The user the list's current row shows, as last read, or null.
    const TVrelUser *CurrentUser() const;
    // Makes the user with this login name the current row; false when none.
    bool SelectUser(const QString &login);

    // The commands of the buttons and keys.
    void OpenTyped();      // 열기, or Enter in the directory field
    void BrowseFile();     // 파일...: an existing SQLite directory
    void NewFile();        // 새 파일...: a new SQLite directory
    void AddAsked();       // 추가... (Ins)
    void RemoveAsked();    // 삭제 (Del), after a question
    void PasswordAsked();  // 비밀번호...
    void UnlockAsked();    // 잠금 해제
    // Saves the name field as the current user's name, when it was changed;
    // false when that failed (and was said).
    bool CommitName();

    // Runs the dialog that asks for a new user or password; true on OK. The
    // standard one runs it modally; tests fill the real dialog instead.
    std::function<bool(TfrmUserCredentials &)> RunCredentials;

    // The columns of the user list.
    enum { kLoginColumn, kNameColumn, kStateColumn, kLockColumn, kGroupsColumn };

    QLineEdit *eDirectory = nullptr;
    QPushButton *btOpen = nullptr;
    QPushButton *btBrowse = nullptr;
    QPushButton *btNewFile = nullptr;
    QLabel *lbDirectory = nullptr;   // which directory is open, how many users
    QTreeWidget *twUsers = nullptr;
    QLabel *lbLogin = nullptr;
    QLineEdit *eName = nullptr;
    QCheckBox *cbEnabled = nullptr;  // 사용
    QListWidget *lwGroups = nullptr; // one tickable row per group the permission table shows
    QLabel *lbLevel = nullptr;       // the user's mask as a number
    QPushButton *btPassword = nullptr;
    QPushButton *btUnlock = nullptr;
    QPushButton *btAdd = nullptr;
    QPushButton *btRemove = nullptr;
    QPushButton *btReload = nullptr;
    QPushButton *btClose = nullptr;
    QLabel *lbStatus = nullptr;      // what the last command did

public slots:
    // Esc and 닫기: a name being typed is saved first; the dialog stays open
    // when it cannot be.
    void reject() override;

private:
    // Runs a change of the directory. On failure it says in Korean what
    // could not be done (`what`) and why; when the user was changed,
    // removed or added by someone else it reads the users again, otherwise
    // it shows the user as last read. True when the change was made.
    bool attempt(const QString &what, const std::function<void()> &change);
    // Writes `change` of the shown user, made only if the user still has
    // the revision the dialog read, and takes the user as it is afterwards.
    bool saveChange(TVrelUserChange change, const QString &what);
    void groupTicked(QListWidgetItem *item);
    void enabledClicked(bool enabled);
    // Reads the users again and makes `select` the current user (the
    // first when it is gone); a name being typed is saved first.
    void readUsers(const QString &select);
    void fillList(const QString &select);
    void showCurrentUser();
    // Shows user `index` of FUsers in row `index` of the list.
    void updateRow(size_t index);
    void updateCommands();
    TVrelUser *shownUser();
    QString groupsText(quint16 groups) const;

    std::unique_ptr<TVrelUserDirectory> FDirectory;
    TVrelPasswordCost FCost;
    std::vector<TVrelUser> FUsers; // as last read, in the list's order
    QString FShownLogin;           // the user the fields show
    bool FBusy = false;            // a change is being written
};

// Runs the 사용자 dialog modally.
void ShowUsers(QWidget *parent = nullptr);

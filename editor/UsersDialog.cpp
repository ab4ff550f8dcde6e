/*
 * Two dialogs for the user directory. TfrmUserCredentials asks for a login, name and password
 * typed twice and closes only when Problem finds nothing. TfrmUsers opens a directory, keeps its
 * users in FUsers with row i of twUsers showing FUsers[i], and edits the current user's name,
 * enabled flag and groups. Each edit goes through saveChange, which sends a TVrelUserChange
 * carrying the cached revision and stores what the directory returns; attempt wraps each directory
 * call, reports its errors and reloads the list or redraws the fields. FShownLogin names the user
 * the fields belong to, and CommitName saves a name still being typed before anything replaces or
 * moves the list.
 */
#include "UsersDialog.h"

#include "Global.h"
#include "TextRows.h"
#include "vrelPrompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Handed with kDirectorySuffix to the prompter's open and save file dialogs in BrowseFile and
// NewFile.
const QString kDirectoryFilter = QStringLiteral("사용자 디렉터리(*.db *.sqlite);;모든 파일(*)");
const QString kDirectorySuffix = QStringLiteral("db");

// The name a user is given for the text of the name field: the text without
// spaces around it, or the login name when it is empty (as the directory
// stores it).
QString storedName(const QString &text, const QString &login)
{
    // Example: "  Kim " gives "Kim"; "   " with login "kim" gives "kim". Comparing this with
    // DisplayName means an emptied field counts as no change when the login is already stored as
    // the name.
    const QString name = text.trimmed();
    return name.isEmpty() ? login : name;
}

// A push button that Enter never presses unless it has the focus: the
// dialog's fields take Enter for themselves.
QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Off, so a focused button never becomes the one Enter presses; Enter in eDirectory or eName
    // reaches returnPressed or editingFinished instead.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Shows the wait cursor while the directory is being reached.
class TWaitCursor {
public:
    // The cursor is restored in the destructor, so it comes back even when the directory call
    // throws; copying is deleted so each set is restored once.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// ---------------------------------------------------------------------------

TfrmUserCredentials::TfrmUserCredentials(TPurpose purpose, const QString &login, QWidget *parent)
    : QDialog(parent), FPurpose(purpose)
{
    setObjectName(QStringLiteral("frmUserCredentials"));
    setWindowTitle(purpose == TPurpose::NewUser ? QStringLiteral("사용자 추가")
                                                : QStringLiteral("비밀번호 설정 - %1").arg(login));
    setFont(EditorFont());
    auto *form = new QFormLayout;
    eLogin = new QLineEdit(login, this);
    eLogin->setObjectName(QStringLiteral("eLogin"));
    // For a new password the login is shown but fixed.
    eLogin->setReadOnly(purpose == TPurpose::NewPassword);
    form->addRow(QStringLiteral("사용자 ID(&I):"), eLogin);
    // Only a new user gets a name field; DisplayName and the fields below test eName for null.
    if (purpose == TPurpose::NewUser) {
        eName = new QLineEdit(this);
        eName->setObjectName(QStringLiteral("eName"));
        eName->setPlaceholderText(QStringLiteral("비워 두면 사용자 ID"));
        form->addRow(QStringLiteral("이름(&N):"), eName);
    }
    ePassword = new QLineEdit(this);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    ePassword->setPlaceholderText(
        QStringLiteral("%1자 이상").arg(TVrelUserDirectory::kMinPasswordLength));
    form->addRow(QStringLiteral("비밀번호(&P):"), ePassword);
    eRepeat = new QLineEdit(this);
    eRepeat->setObjectName(QStringLiteral("eRepeat"));
    eRepeat->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("비밀번호 확인(&C):"), eRepeat);
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    QPalette warning = lbMessage->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    lbMessage->setPalette(warning);

    auto *buttons = new QDialogButtonBox(this);
    btOk = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Enter in any field presses OK, which goes through the accept override below and its checks.
    btOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmUserCredentials::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lbMessage);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    (purpose == TPurpose::NewUser ? eLogin : ePassword)->setFocus();
}

QString TfrmUserCredentials::Login() const
{
    // Spaces around the login are dropped; the password is returned as typed, spaces included.
    return eLogin->text().trimmed();
}

QString TfrmUserCredentials::DisplayName() const
{
    return eName ? eName->text().trimmed() : QString();
}

QString TfrmUserCredentials::Password() const
{
    return ePassword->text();
}

QString TfrmUserCredentials::Problem() const
{
    // Checks run in order: login empty, login form, password empty, too short, repeat differs; the
    // first that fails is returned, and an empty string means the input is acceptable.
    if (FPurpose == TPurpose::NewUser) {
        if (Login().isEmpty())
            return QStringLiteral("사용자 ID를 입력하십시오.");
        if (!TVrelUserDirectory::IsValidLogin(Login()))
            return QStringLiteral("사용자 ID에는 글자, 숫자와 \".\", \"_\", \"-\", \"@\"만 64자까지 쓸 수 있습니다.");
    }
    if (ePassword->text().isEmpty())
        return QStringLiteral("비밀번호를 입력하십시오.");
    // QString::size counts UTF-16 code units, so a character outside the basic plane counts twice.
    if (ePassword->text().size() < TVrelUserDirectory::kMinPasswordLength)
        return QStringLiteral("비밀번호는 %1자 이상이어야 합니다.").arg(TVrelUserDirectory::kMinPasswordLength);
    if (eRepeat->text() != ePassword->text())
        return QStringLiteral("비밀번호 확인이 비밀번호와 다릅니다. 다시 입력하십시오.");
    return QString();
}

// Overrides accept so that OK and Enter close the dialog only when Problem finds nothing;
// otherwise the message stays and the dialog remains open.
void TfrmUserCredentials::accept()
{
    const QString problem = Problem();
    if (problem.isEmpty()) {
        lbMessage->clear();
        QDialog::accept();
        return;
    }
    lbMessage->setText(problem);
    // A malformed login keeps the passwords and puts the cursor back in the login field, text
    // selected for retyping.
    if (FPurpose == TPurpose::NewUser && !TVrelUserDirectory::IsValidLogin(Login())) {
        eLogin->selectAll();
        eLogin->setFocus();
        return;
    }
    // Passwords are typed again, both of them: nobody can see which is wrong.
    ePassword->clear();
    eRepeat->clear();
    ePassword->setFocus();
}

// ---------------------------------------------------------------------------

TfrmUsers::TfrmUsers(QWidget *parent, TVrelPasswordCost cost) : QDialog(parent), FCost(cost)
{
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("사용자"));
    setFont(EditorFont());
    // RunCredentials is a member so the way the credentials dialog is run can be swapped; by
    // default it is modal and true only on OK.
    RunCredentials = [](TfrmUserCredentials &dialog) { return dialog.exec() == QDialog::Accepted; };

    // The directory: a connection text, opened as typed or chosen as a file.
    auto *directoryRow = new QHBoxLayout;
    auto *directoryLabel = new QLabel(QStringLiteral("디렉터리(&D):"), this);
    eDirectory = new QLineEdit(this);
    eDirectory->setObjectName(QStringLiteral("eDirectory"));
    eDirectory->setPlaceholderText(QStringLiteral("SQLite 파일 또는 postgresql://서버/데이터베이스?user=..."));
    eDirectory->setClearButtonEnabled(true);
    directoryLabel->setBuddy(eDirectory);
    btOpen = button("btOpen", QStringLiteral("열기(&O)"), this);
    btBrowse = button("btBrowse", QStringLiteral("파일(&F)..."), this);
    btNewFile = button("btNewFile", QStringLiteral("새 파일(&W)..."), this);
    directoryRow->addWidget(directoryLabel);
    directoryRow->addWidget(eDirectory, 1);
    directoryRow->addWidget(btOpen);
    directoryRow->addWidget(btBrowse);
    directoryRow->addWidget(btNewFile);
    lbDirectory = new QLabel(this);
    lbDirectory->setObjectName(QStringLiteral("lbDirectory"));
    lbDirectory->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The users.
    auto *usersLabel = new QLabel(QStringLiteral("사용자 목록(&U):"), this);
    twUsers = new QTreeWidget(this);
    twUsers->setObjectName(QStringLiteral("twUsers"));
    usersLabel->setBuddy(twUsers);
    twUsers->setRootIsDecorated(false);
    PadTextRows(twUsers);
    twUsers->setUniformRowHeights(true);
    twUsers->setAllColumnsShowFocus(true);
    twUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    twUsers->setHeaderLabels({QStringLiteral("사용자 ID"), QStringLiteral("이름"), QStringLiteral("상태"),
                              QStringLiteral("잠김"), QStringLiteral("그룹")});
    twUsers->setColumnWidth(kLoginColumn, 90);
    twUsers->setColumnWidth(kNameColumn, 100);
    twUsers->setColumnWidth(kStateColumn, 44);
    twUsers->setColumnWidth(kLockColumn, 150);
    // Shortcuts on the dialog work anywhere inside it; those on twUsers only while the list has
    // focus, so Delete in the name field edits text rather than removing a user.
    auto command = [this](QWidget *owner, QKeySequence key, void (TfrmUsers::*handler)()) {
        auto *action = new QAction(owner);
        action->setShortcut(key);
        action->setShortcutContext(owner == this ? Qt::WidgetWithChildrenShortcut : Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, handler);
        owner->addAction(action);
    };
    command(twUsers, QKeySequence(Qt::Key_Insert), &TfrmUsers::AddAsked);
    command(twUsers, QKeySequence(Qt::Key_Delete), &TfrmUsers::RemoveAsked);
    command(this, QKeySequence(Qt::Key_F5), &TfrmUsers::Reload);

    // The user the list's current row shows.
    auto *userBox = new QGroupBox(QStringLiteral("사용자 정보"), this);
    auto *userForm = new QFormLayout;
    lbLogin = new QLabel(userBox);
    lbLogin->setObjectName(QStringLiteral("lbLogin"));
    lbLogin->setTextInteractionFlags(Qt::TextSelectableByMouse);
    userForm->addRow(QStringLiteral("사용자 ID:"), lbLogin);
    eName = new QLineEdit(userBox);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setToolTip(QStringLiteral("Enter 또는 다른 칸으로 옮기면 저장합니다"));
    userForm->addRow(QStringLiteral("이름(&M):"), eName);
    cbEnabled = new QCheckBox(QStringLiteral("사용(&E)"), userBox);
    cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
    cbEnabled->setToolTip(QStringLiteral("끄면 이 사용자는 로그인할 수 없습니다"));
    userForm->addRow(QString(), cbEnabled);
    auto *groupsLabel = new QLabel(QStringLiteral("그룹(&G):"), userBox);
    lwGroups = new QListWidget(userBox);
    lwGroups->setObjectName(QStringLiteral("lwGroups"));
    groupsLabel->setBuddy(lwGroups);
    lwGroups->setUniformItemSizes(true);
    PadTextRows(lwGroups);
    lwGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    // The groups the permission table has columns for, named and in the
    // order it has them.
    for (const TShownUserGroup &group : ShownUserGroups()) {
        // UserRole holds the group's bit index, which groupsText, showCurrentUser and groupTicked
        // read; the tooltip counts from 1, so bit 0 is group 1.
        auto *item = new QListWidgetItem(group.Name, lwGroups);
        item->setData(Qt::UserRole, group.Bit);
        item->setToolTip(QStringLiteral("사용자 그룹 %1").arg(group.Bit + 1));
        // Checkable and selectable but not editable: ticking is the only change the list allows.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every group in view without scrolling.
    if (lwGroups->count() > 0)
        lwGroups->setMinimumHeight(lwGroups->count() * lwGroups->sizeHintForRow(0) + 2 * lwGroups->frameWidth());
    lbLevel = new QLabel(userBox);
    lbLevel->setObjectName(QStringLiteral("lbLevel"));
    lbLevel->setToolTip(QStringLiteral("사용자가 로그인하면 받는 권한 값(그룹의 비트)"));
    btPassword = button("btPassword", QStringLiteral("비밀번호(&P)..."), userBox);
    btUnlock = button("btUnlock", QStringLiteral("잠금 해제(&K)"), userBox);
    btUnlock->setToolTip(QStringLiteral("로그인 실패로 잠긴 사용자를 풀고 실패 횟수를 지웁니다"));
    auto *userButtons = new QHBoxLayout;
    userButtons->addWidget(btPassword);
    userButtons->addWidget(btUnlock);
    userButtons->addStretch();
    auto *userLayout = new QVBoxLayout(userBox);
    userLayout->addLayout(userForm);
    userLayout->addWidget(groupsLabel);
    userLayout->addWidget(lwGroups, 1);
    userLayout->addWidget(lbLevel);
    userLayout->addLayout(userButtons);

    auto *usersColumn = new QVBoxLayout;
    usersColumn->addWidget(usersLabel);
    usersColumn->addWidget(twUsers, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(usersColumn, 3);
    middle->addWidget(userBox, 2);

    btAdd = button("btAdd", QStringLiteral("추가(&A)..."), this);
    btRemove = button("btRemove", QStringLiteral("삭제(&R)"), this);
    btReload = button("btReload", QStringLiteral("새로 읽기(&L)"), this);
    btReload->setToolTip(QStringLiteral("다른 관리자가 바꾼 내용을 읽어 옵니다 (F5)"));
    btClose = button("btClose", QStringLiteral("닫기"), this);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btAdd);
    bottom->addWidget(btRemove);
    bottom->addWidget(btReload);
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(directoryRow);
    layout->addWidget(lbDirectory);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(860, 560);

    connect(eDirectory, &QLineEdit::returnPressed, this, &TfrmUsers::OpenTyped);
    connect(btOpen, &QPushButton::clicked, this, &TfrmUsers::OpenTyped);
    connect(btBrowse, &QPushButton::clicked, this, &TfrmUsers::BrowseFile);
    connect(btNewFile, &QPushButton::clicked, this, &TfrmUsers::NewFile);
    // A name typed for the user shown so far is saved as the field loses the
    // focus to the list, before the list shows another user.
    connect(twUsers, &QTreeWidget::currentItemChanged, this, &TfrmUsers::showCurrentUser);
    connect(eName, &QLineEdit::editingFinished, this, &TfrmUsers::CommitName);
    // clicked, not toggled: setChecked in showCurrentUser does not emit clicked, so only a click
    // by the user saves.
    connect(cbEnabled, &QCheckBox::clicked, this, &TfrmUsers::enabledClicked);
    // itemChanged also fires when code sets a check state, which is why showCurrentUser blocks
    // this list's signals.
    connect(lwGroups, &QListWidget::itemChanged, this, &TfrmUsers::groupTicked);
    connect(btPassword, &QPushButton::clicked, this, &TfrmUsers::PasswordAsked);
    connect(btUnlock, &QPushButton::clicked, this, &TfrmUsers::UnlockAsked);
    connect(btAdd, &QPushButton::clicked, this, &TfrmUsers::AddAsked);
    connect(btRemove, &QPushButton::clicked, this, &TfrmUsers::RemoveAsked);
    connect(btReload, &QPushButton::clicked, this, &TfrmUsers::Reload);
    connect(btClose, &QPushButton::clicked, this, &TfrmUsers::reject);

    eDirectory->setText(UserDirectory);
    // Without a saved directory, or when it fails to open, an empty list still shows the
    // no-directory text and disables the commands.
    if (UserDirectory.isEmpty() || !OpenDirectory(UserDirectory))
        fillList(QString());
    // The list is where the work is; without a directory, the field that names one.
    (FDirectory ? static_cast<QWidget *>(twUsers) : eDirectory)->setFocus();
}

TfrmUsers::~TfrmUsers() = default;

bool TfrmUsers::OpenDirectory(const QString &connection, TVrelUserDirectory::TOpenMode mode)
{
    const QString text = connection.trimmed();
    if (text.isEmpty()) {
        Prompter().ShowError(QStringLiteral("사용자 디렉터리의 파일 이름이나 연결 문자열을 입력하십시오."));
        return false;
    }
    // Saves the name into the directory still open, before FDirectory and FUsers are replaced.
    CommitName(); // of the directory open so far
    std::unique_ptr<TVrelUserDirectory> directory;
    std::vector<TVrelUser> users;
    // The new directory is built in a local and replaces FDirectory only after its users were
    // read, so a failed open keeps the current directory and list.
    try {
        const TWaitCursor wait;
        directory = std::make_unique<TVrelUserDirectory>(text, mode, FCost);
        users = directory->Users();
    } catch (const EVrelError &e) {
        Prompter().ShowError(QStringLiteral("사용자 디렉터리를 열 수 없습니다.\n\n%1").arg(e.Message()));
        return false;
    }
    FDirectory = std::move(directory);
    FUsers = std::move(users);
    // Cleared so no name from the old directory's user can be committed to the new one.
    FShownLogin.clear();
    eDirectory->setText(text);
    lbStatus->clear();
    fillList(QString());
    // The setting is written only when the text differs; a failure to write it is reported but the
    // directory stays open and true is returned.
    if (UserDirectory != text) {
        UserDirectory = text;
        try {
            SaveUserDirectorySetting();
        } catch (const EVrelError &e) {
            Prompter().ShowError(e.Message());
        }
    }
    return true;
}

void TfrmUsers::Reload()
{
    // Reading again keeps the user the fields show selected, matched by login.
    readUsers(FShownLogin);
}

void TfrmUsers::readUsers(const QString &select)
{
    if (!FDirectory)
        return;
    // A name still being typed is saved first, else the fresh read would overwrite it in the
    // field.
    CommitName();
    try {
        const TWaitCursor wait;
        // On failure FUsers and the list are left as they were.
        FUsers = FDirectory->Users();
    } catch (const EVrelError &e) {
        Prompter().ShowError(QStringLiteral("사용자 목록을 읽을 수 없습니다.\n\n%1").arg(e.Message()));
        return;
    }
    fillList(select);
}

void TfrmUsers::fillList(const QString &select)
{
    {
        // Blocked so currentItemChanged does not fire for each row; showCurrentUser runs once
        // after the blocker's scope closes.
        const QSignalBlocker quiet(twUsers);
        twUsers->clear();
        QList<QTreeWidgetItem *> rows;
        rows.reserve(qsizetype(FUsers.size()));
        // Rows are added to the tree before updateRow fills them, because updateRow finds its row
        // by topLevelItem(i).
        for (size_t i = 0; i < FUsers.size(); ++i)
            rows << new QTreeWidgetItem;
        twUsers->addTopLevelItems(rows);
        for (size_t i = 0; i < FUsers.size(); ++i)
            updateRow(i);
        // Case-insensitive; the last match wins, and an empty or unmatched login selects row 0.
        // Example: "KIM" selects the row of "kim".
        int row = 0;
        for (size_t i = 0; i < FUsers.size(); ++i)
            if (FUsers[i].Login.compare(select, Qt::CaseInsensitive) == 0)
                row = int(i);
        if (!FUsers.empty())
            twUsers->setCurrentItem(twUsers->topLevelItem(row));
    }
    lbDirectory->setText(FDirectory ? QStringLiteral("%1 — 사용자 %2명").arg(FDirectory->Description()).arg(FUsers.size())
                                    : QStringLiteral("열린 사용자 디렉터리가 없습니다."));
    showCurrentUser();
}

QString TfrmUsers::groupsText(quint16 groups) const
{
    QStringList names;
    // Only groups the list shows are named. Example: groups 5 (bits 0 and 2) names the items whose
    // bit is 0 or 2; a set bit with no item adds nothing.
    for (int i = 0; i < lwGroups->count(); ++i)
        if ((groups >> lwGroups->item(i)->data(Qt::UserRole).toInt()) & 1)
            names << lwGroups->item(i)->text();
    return names.join(QStringLiteral(", "));
}

void TfrmUsers::updateRow(size_t index)
{
    QTreeWidgetItem *row = twUsers->topLevelItem(int(index));
    // Guards against an index past either the tree's rows or FUsers.
    if (!row || index >= FUsers.size())
        return;
    const TVrelUser &user = FUsers[index];
    row->setText(kLoginColumn, user.Login);
    row->setText(kNameColumn, user.DisplayName);
    row->setText(kStateColumn, user.Enabled ? QStringLiteral("사용") : QStringLiteral("중지"));
    row->setText(kLockColumn, user.LockedUntil.isValid()
                                  ? user.LockedUntil.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm 까지"))
                                  : QString());
    row->setToolTip(kLockColumn, user.FailedSignIns > 0
                                     ? QStringLiteral("로그인 %1번 연속 실패").arg(user.FailedSignIns)
                                     : QString());
    row->setText(kGroupsColumn, groupsText(user.Groups));
    row->setToolTip(kGroupsColumn, row->text(kGroupsColumn));
}

const TVrelUser *TfrmUsers::CurrentUser() const
{
    const int row = twUsers->indexOfTopLevelItem(twUsers->currentItem());
    // Relies on fillList keeping row i of the tree on FUsers[i]; no current row, or a row past
    // FUsers, gives null.
    return row >= 0 && size_t(row) < FUsers.size() ? &FUsers[size_t(row)] : nullptr;
}

// Found by FShownLogin rather than by the current row: while currentItemChanged runs, the current
// row is already the new user but the fields still hold the old one's name. The pointer goes stale
// whenever FUsers is replaced.
TVrelUser *TfrmUsers::shownUser()
{
    if (FShownLogin.isEmpty())
        return nullptr;
    for (TVrelUser &user : FUsers)
        if (user.Login == FShownLogin)
            return &user;
    return nullptr;
}

bool TfrmUsers::SelectUser(const QString &login)
{
    // The pending name is saved before the current row moves to another user.
    CommitName();
    for (size_t i = 0; i < FUsers.size(); ++i) {
        if (FUsers[i].Login.compare(login, Qt::CaseInsensitive) == 0) {
            twUsers->setCurrentItem(twUsers->topLevelItem(int(i)));
            return true;
        }
    }
    return false;
}

void TfrmUsers::showCurrentUser()
{
    const TVrelUser *user = CurrentUser();
    // From here on the fields belong to this user; CommitName and saveChange act on it.
    FShownLogin = user ? user->Login : QString();
    lbLogin->setText(FShownLogin);
    eName->setText(user ? user->DisplayName : QString());
    cbEnabled->setChecked(user && user->Enabled);
    {
        // Blocked so that redrawing the ticks does not reach groupTicked and save them back.
        const QSignalBlocker quiet(lwGroups);
        for (int i = 0; i < lwGroups->count(); ++i) {
            QListWidgetItem *item = lwGroups->item(i);
            const bool member = user && ((user->Groups >> item->data(Qt::UserRole).toInt()) & 1);
            item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The groups as one number. Example: bits 0 and 2 show as 5.
    lbLevel->setText(user ? QStringLiteral("권한 값: %1").arg(user->Groups) : QString());
    updateCommands();
}

void TfrmUsers::updateCommands()
{
    const TVrelUser *user = CurrentUser();
    const bool open = FDirectory != nullptr;
    twUsers->setEnabled(open);
    btAdd->setEnabled(open);
    btReload->setEnabled(open);
    for (QWidget *w : {static_cast<QWidget *>(eName), static_cast<QWidget *>(cbEnabled),
                       static_cast<QWidget *>(lwGroups), static_cast<QWidget *>(btPassword),
                       static_cast<QWidget *>(btRemove)})
        w->setEnabled(user != nullptr);
    // Unlocking is offered only while a lock is set or failed sign-ins are counted.
    btUnlock->setEnabled(user && (user->LockedUntil.isValid() || user->FailedSignIns > 0));
}

// Runs `change` under the wait cursor and returns true when it completes. Conflicts, missing users
// and duplicate logins reload the list from the directory; other errors redraw the fields from the
// cached user, dropping what was ticked or typed. Each message starts with `what`.
bool TfrmUsers::attempt(const QString &what, const std::function<void()> &change)
{
    const auto fail = [&what](const QString &why) { Prompter().ShowError(what + QStringLiteral("\n\n") + why); };
    try {
        const TWaitCursor wait;
        change();
        return true;
    } catch (const EUserChanged &) {
        fail(QStringLiteral("다른 관리자가 이 사용자를 먼저 바꾸었습니다. 사용자 목록을 다시 읽었으니 "
                            "바뀐 내용을 확인한 뒤 다시 바꾸십시오."));
        Reload();
    } catch (const EUserNotFound &) {
        fail(QStringLiteral("이 사용자는 디렉터리에 없습니다. 다른 관리자가 삭제했을 수 있습니다. "
                            "사용자 목록을 다시 읽었습니다."));
        Reload();
    } catch (const EUserExists &) {
        fail(QStringLiteral("같은 사용자 ID가 이미 있습니다. 사용자 ID는 대소문자를 가리지 않습니다."));
        Reload();
    } catch (const EUserInvalid &e) {
        fail(QStringLiteral("디렉터리가 이 값을 받지 않습니다: %1").arg(e.Message()));
        showCurrentUser();
    } catch (const EVrelError &e) {
        fail(e.Message());
        showCurrentUser();
    }
    return false;
}

bool TfrmUsers::saveChange(TVrelUserChange change, const QString &what)
{
    TVrelUser *user = shownUser();
    // FBusy is set for the whole save, so a save or CommitName reached while one is in progress
    // returns without sending anything.
    if (!user || !FDirectory || FBusy)
        return false;
    FBusy = true;
    // A name still being typed goes with the change.
    if (!change.DisplayName && storedName(eName->text(), user->Login) != user->DisplayName)
        change.DisplayName = eName->text();
    // The directory compares this with its own revision and refuses the change with EUserChanged
    // when another administrator saved first.
    change.ExpectedRevision = user->Revision;
    // The login is copied because a failed attempt may reload FUsers; on success nothing reloads,
    // so `user` is still valid for the lines below.
    const QString login = user->Login;
    TVrelUser changed;
    const bool saved = attempt(what.arg(login), [&] { changed = FDirectory->UpdateUser(login, change); });
    if (saved) {
        *user = changed;
        // The user's index in FUsers, found from the pointer, is also its row in the tree.
        updateRow(size_t(user - FUsers.data()));
        showCurrentUser();
        lbStatus->setText(QStringLiteral("사용자 %1을(를) 저장했습니다.").arg(login));
    }
    FBusy = false;
    return saved;
}

bool TfrmUsers::CommitName()
{
    const TVrelUser *user = shownUser();
    // True means nothing is left to save: no user shown, a save under way, or a name that stores
    // the same as now.
    if (!user || FBusy || storedName(eName->text(), user->Login) == user->DisplayName)
        return true;
    TVrelUserChange change;
    change.DisplayName = eName->text();
    return saveChange(change, QStringLiteral("사용자 %1의 이름을 저장할 수 없습니다."));
}

void TfrmUsers::groupTicked(QListWidgetItem *item)
{
    // Example: the item holding bit 3 gives the mask 8.
    const quint16 bit = quint16(1u << item->data(Qt::UserRole).toInt());
    TVrelUserChange change;
    // Only the ticked group's bit: the groups the list does not show stay.
    if (item->checkState() == Qt::Checked)
        change.AddGroups = bit;
    else
        change.RemoveGroups = bit;
    lwGroups->setCurrentItem(item);
    // On failure attempt reloads or redraws, which puts the tick back to the stored groups.
    saveChange(change, QStringLiteral("사용자 %1의 그룹을 저장할 수 없습니다."));
}

void TfrmUsers::enabledClicked(bool enabled)
{
    TVrelUserChange change;
    change.Enabled = enabled;
    saveChange(change, QStringLiteral("사용자 %1의 사용 여부를 저장할 수 없습니다."));
}

void TfrmUsers::OpenTyped()
{
    OpenDirectory(eDirectory->text());
}

void TfrmUsers::BrowseFile()
{
    // An empty name means the file dialog was cancelled.
    const QString fileName = Prompter().OpenFileName(kDirectoryFilter, kDirectorySuffix);
    if (!fileName.isEmpty())
        OpenDirectory(fileName);
}

void TfrmUsers::NewFile()
{
    const QString fileName = Prompter().SaveFileName(kDirectoryFilter, kDirectorySuffix);
    // Unlike BrowseFile, a file that does not exist yet is made.
    if (!fileName.isEmpty())
        OpenDirectory(fileName, TVrelUserDirectory::TOpenMode::CreateIfMissing);
}

void TfrmUsers::AddAsked()
{
    if (!FDirectory)
        return;
    // The pending name is saved before the modal dialog takes the focus.
    CommitName();
    TfrmUserCredentials ask(TfrmUserCredentials::TPurpose::NewUser, QString(), this);
    if (!RunCredentials(ask))
        return;
    TVrelUser added;
    if (!attempt(QStringLiteral("사용자 %1을(를) 추가할 수 없습니다.").arg(ask.Login()), [&] {
            added = FDirectory->AddUser(ask.Login(), ask.DisplayName(), 0, true, ask.Password());
        }))
        return;
    // The list is read again and the new user selected by the login the directory returned.
    readUsers(added.Login);
    lbStatus->setText(QStringLiteral("사용자 %1을(를) 추가했습니다. 그룹을 정하십시오.").arg(added.Login));
    // Focus goes to the groups, the next step for a new user, with a current row so the keyboard
    // can tick.
    lwGroups->setFocus();
    if (!lwGroups->currentItem() && lwGroups->count() > 0)
        lwGroups->setCurrentRow(0);
}

void TfrmUsers::RemoveAsked()
{
    const TVrelUser *user = CurrentUser();
    if (!user)
        return;
    const QString login = user->Login;
    if (Prompter().Ask(QStringLiteral("사용자 삭제"),
                       QStringLiteral("사용자 %1(%2)을(를) 삭제하시겠습니까?\n삭제한 사용자는 되돌릴 수 없습니다.")
                           .arg(login, user->DisplayName),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The row after it (or before it, for the last) is selected next.
    const int row = twUsers->indexOfTopLevelItem(twUsers->currentItem());
    // Computed before removal, while the row still matches FUsers. Examples: 5 users, row 1 gives
    // 2, row 4 gives 3; a single user gives 0, itself, which after the reload matches nothing, so
    // row 0 is chosen.
    const size_t next = size_t(row) + 1 < FUsers.size() ? size_t(row) + 1 : size_t(qMax(row - 1, 0));
    const QString nextLogin = FUsers[next].Login;
    if (!attempt(QStringLiteral("사용자 %1을(를) 삭제할 수 없습니다.").arg(login),
                 [&] { FDirectory->RemoveUser(login); }))
        return;
    FShownLogin.clear(); // the fields show a user who is gone: nothing of them is saved
    readUsers(nextLogin);
    lbStatus->setText(QStringLiteral("사용자 %1을(를) 삭제했습니다.").arg(login));
}

void TfrmUsers::PasswordAsked()
{
    const TVrelUser *user = CurrentUser();
    if (!user)
        return;
    CommitName();
    const QString login = user->Login;
    TfrmUserCredentials ask(TfrmUserCredentials::TPurpose::NewPassword, login, this);
    if (!RunCredentials(ask))
        return;
    if (!attempt(QStringLiteral("사용자 %1의 비밀번호를 바꿀 수 없습니다.").arg(login),
                 [&] { FDirectory->SetPassword(login, ask.Password()); }))
        return;
    Reload(); // a new password also lifts a lock
    lbStatus->setText(QStringLiteral("사용자 %1의 비밀번호를 바꾸었습니다.").arg(login));
}

void TfrmUsers::UnlockAsked()
{
    const TVrelUser *user = CurrentUser();
    if (!user)
        return;
    const QString login = user->Login;
    if (!attempt(QStringLiteral("사용자 %1의 잠금을 풀 수 없습니다.").arg(login), [&] { FDirectory->Unlock(login); }))
        return;
    // Reads the list again so the cleared lock and failure count show from the directory.
    Reload();
    lbStatus->setText(QStringLiteral("사용자 %1의 잠금을 풀었습니다.").arg(login));
}

// Esc and the Close button both come here; the dialog closes only when CommitName saved the
// pending name or had none.
void TfrmUsers::reject()
{
    // A name that could not be saved was said; the dialog stays for another
    // try (the field shows the stored name again, so a second Esc closes).
    if (CommitName())
        QDialog::reject();
}

// Runs the users dialog modally with its default password cost.
void ShowUsers(QWidget *parent)
{
    TfrmUsers dialog(parent);
    dialog.exec();
}

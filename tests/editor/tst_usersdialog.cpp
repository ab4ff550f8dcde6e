// The 사용자 dialog against a user directory on SQLite or PostgreSQL
// (UserDirectoryServer.h), driven with keys and clicks: the list of users,
// the groups named and ordered as the permission table has them, ticks that
// change the stored mask and nothing else, users added, disabled, removed
// and given a password, a change another administrator made first, and
// directories that cannot be opened.
#include "Global.h"
#include "Main.h"
#include "PermissionTable.h"
#include "ScriptedPrompter.h"
#include "UserDirectoryServer.h"
#include "UsersDialog.h"
#include "vrelFramework.h"
#include "vrelIniFile.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("kim-secret-1");
// Bits: 0 관리자, 1 영업, 2 조회, 3 a group whose name was cleared (not shown).
constexpr quint16 kKimGroups = 0x0001 | 0x0008;
} // namespace

class TestUsersDialog : public QObject {
    Q_OBJECT

    TUserDirectoryServer FServer;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TVrelFramework> FFramework;
    std::unique_ptr<ScriptedPrompter> FPrompter;
    QString FConnection;
    // The test's own view of the directory: what another program sees.
    std::unique_ptr<TVrelUserDirectory> FDirectory;
    std::unique_ptr<TfrmUsers> FDialog;

    QString settingsFile() const { return FDir->filePath(QStringLiteral("Brenvik.INI")); }

    // The dialog as the editor opens it, on the directory the settings remember.
    TfrmUsers &open()
    {
        FDialog = std::make_unique<TfrmUsers>(nullptr, TVrelPasswordCost::Minimal());
        FDialog->show();
        FDialog->activateWindow();
        if (!QTest::qWaitForWindowActive(FDialog.get()))
            qWarning("the dialog did not become active");
        return *FDialog;
    }

    TVrelUser stored(const QString &login) const
    {
        const std::optional<TVrelUser> user = FDirectory->FindUser(login);
        return user ? *user : TVrelUser{};
    }

    static QStringList column(const QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    static QStringList groupTexts(const QListWidget *groups)
    {
        QStringList texts;
        for (int i = 0; i < groups->count(); ++i)
            texts << groups->item(i)->text();
        return texts;
    }

    // Clicks the tick of row `row` of the group list where the style draws it.
    static void clickTick(QListWidget *groups, int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(groups->viewport());
        option.rect = groups->visualItemRect(groups->item(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = groups->item(row)->text();
        const QRect tick = groups->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, groups);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, tick.center());
    }

    // Types text the way an input method gives it (Korean included).
    static void type(QWidget *field, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }

    // Answers the next credentials dialog by typing into its fields and
    // pressing Enter; `repeat` is typed into the confirmation field.
    void answerCredentials(const QString &login, const QString &name, const QString &password, const QString &repeat,
                           QString *message = nullptr)
    {
        FDialog->RunCredentials = [=](TfrmUserCredentials &ask) {
            ask.show();
            if (ask.Purpose() == TfrmUserCredentials::TPurpose::NewUser) {
                QTest::keyClicks(ask.eLogin, login);
                type(ask.eName, name);
            }
            QTest::keyClicks(ask.ePassword, password);
            QTest::keyClicks(ask.eRepeat, repeat);
            QTest::keyClick(ask.eRepeat, Qt::Key_Return);
            if (message)
                *message = ask.lbMessage->text();
            const bool accepted = ask.result() == QDialog::Accepted && !ask.isVisible();
            if (!accepted)
                ask.reject();
            return accepted;
        };
    }

private slots:
    void initTestCase()
    {
        const QString why = FServer.Unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        FFramework = std::make_unique<TVrelFramework>();
        FPrompter = std::make_unique<ScriptedPrompter>();
        FConnection = FServer.NewDirectory(*FDir);
        FDirectory = std::make_unique<TVrelUserDirectory>(FConnection, TVrelUserDirectory::TOpenMode::CreateIfMissing,
                                                          TVrelPasswordCost::Minimal());
        FDirectory->AddUser("kim", u"김영업"_qs, kKimGroups, true, kPassword);
        FDirectory->AddUser("lee", u"이조회"_qs, 0x0004, true, kPassword);
        FDirectory->AddUser("park", u"박퇴사"_qs, 0x0002, false, kPassword);
        for (int i = 0; i < FDirectory->LockPolicy().Attempts; ++i)
            FDirectory->SignIn("lee", "wrong-password");

        SetSettingsFileName(settingsFile());
        TVrelIniFile ini(settingsFile());
        ini.WriteInteger(u"PERMITION"_qs, u"COUNT"_qs, 16);
        ini.WriteString(u"PERMITION"_qs, u"NAME01"_qs, u"관리자"_qs);
        ini.WriteString(u"PERMITION"_qs, u"NAME02"_qs, u"영업"_qs);
        ini.WriteString(u"PERMITION"_qs, u"NAME03"_qs, u"조회"_qs);
        ini.WriteString(u"PERMITION"_qs, u"NAME04"_qs, QString());
        ini.WriteString(u"USERS"_qs, u"DIRECTORY"_qs, FConnection);
        ini.UpdateFile();
        LoadSettings();
    }

    void cleanup()
    {
        FDialog.reset();
        FDirectory.reset();
        FPrompter.reset();
        FFramework.reset();
        FServer.DropAll();
        SetSettingsFileName(QString());
        FDir.reset();
    }

    // The dialog opens on the remembered directory with the focus in the
    // list, which shows every user with name, state, lock and groups.
    void listShowsUsers()
    {
        TfrmUsers &dialog = open();
        QCOMPARE(FPrompter->Errors, QStringList());
        QVERIFY(dialog.Directory());
        QCOMPARE(QApplication::focusWidget(), dialog.twUsers);
        QCOMPARE(column(dialog.twUsers, TfrmUsers::kLoginColumn), (QStringList{u"kim"_qs, u"lee"_qs, u"park"_qs}));
        QCOMPARE(column(dialog.twUsers, TfrmUsers::kNameColumn),
                 (QStringList{u"김영업"_qs, u"이조회"_qs, u"박퇴사"_qs}));
        QCOMPARE(column(dialog.twUsers, TfrmUsers::kStateColumn), (QStringList{u"사용"_qs, u"사용"_qs, u"중지"_qs}));
        QCOMPARE(column(dialog.twUsers, TfrmUsers::kGroupsColumn),
                 (QStringList{u"관리자"_qs, u"조회"_qs, u"영업"_qs}));
        const QStringList locks = column(dialog.twUsers, TfrmUsers::kLockColumn);
        QVERIFY(locks[0].isEmpty() && locks[2].isEmpty());
        QVERIFY2(locks[1].endsWith(u"까지"_qs), qPrintable(locks[1]));
        QVERIFY(dialog.lbDirectory->text().contains(u"사용자 3명"_qs));

        // The first user is shown; arrow keys go through the others.
        QCOMPARE(dialog.lbLogin->text(), u"kim"_qs);
        QCOMPARE(dialog.lbLevel->text(), u"권한 값: 9"_qs);
        QVERIFY(!dialog.btUnlock->isEnabled());
        QTest::keyClick(dialog.twUsers, Qt::Key_Down);
        QCOMPARE(dialog.lbLogin->text(), u"lee"_qs);
        QVERIFY(dialog.btUnlock->isEnabled());
        QTest::keyClick(dialog.twUsers, Qt::Key_Down);
        QCOMPARE(dialog.eName->text(), u"박퇴사"_qs);
        QVERIFY(!dialog.cbEnabled->isChecked());
        // Enter in the list leaves the dialog open.
        QTest::keyClick(dialog.twUsers, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    }

    // The group list has the permission table's columns: the settings'
    // names, in group order, without the group whose name was cleared.
    void groupNamesComeFromTheSettings()
    {
        TfrmUsers &dialog = open();
        QTreeWidget document;
        TPermissionModel table(document, nullptr);
        table.Reload();
        QStringList columns;
        for (int c = TPermissionModel::kFirstGroupColumn; c < table.columnCount(); ++c)
            columns << table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(groupTexts(dialog.lwGroups), columns);
        QCOMPARE(columns.mid(0, 4), (QStringList{u"관리자"_qs, u"영업"_qs, u"조회"_qs, u"Level 5"_qs}));
        QCOMPARE(columns.size(), 15);
        // The ticks are the user's groups.
        QCOMPARE(dialog.lwGroups->item(0)->checkState(), Qt::Checked);
        QCOMPARE(dialog.lwGroups->item(1)->checkState(), Qt::Unchecked);
    }

    // A tick, by click or by Space, changes that group's bit in the
    // directory at once; a group the list does not show keeps its bit.
    void tickingGroupsSavesTheMask_data()
    {
        QTest::addColumn<bool>("space");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("expected");
        QTest::newRow("click adds 영업") << false << 1 << int(kKimGroups | 0x0002);
        QTest::newRow("Space adds 조회") << true << 2 << int(kKimGroups | 0x0004);
        QTest::newRow("click clears 관리자") << false << 0 << int(0x0008);
        QTest::newRow("Space clears 관리자") << true << 0 << int(0x0008);
        QTest::newRow("click adds Level 16") << false << 14 << int(kKimGroups | 0x8000);
    }
    void tickingGroupsSavesTheMask()
    {
        QFETCH(bool, space);
        QFETCH(int, row);
        QFETCH(int, expected);
        TfrmUsers &dialog = open();
        QListWidget *groups = dialog.lwGroups;
        groups->scrollToItem(groups->item(row));
        if (space) {
            groups->setFocus();
            groups->setCurrentRow(row);
            QTest::keyClick(groups, Qt::Key_Space);
        } else {
            clickTick(groups, row);
        }
        QCOMPARE(FPrompter->Errors, QStringList());
        QCOMPARE(int(stored("kim").Groups), expected);
        QCOMPARE(dialog.lbLevel->text(), u"권한 값: %1"_qs.arg(expected));
        QCOMPARE(dialog.twUsers->topLevelItem(0)->text(TfrmUsers::kGroupsColumn).isEmpty(), (expected & 0x7) == 0);
        // Ticked back, the mask is as it was.
        if (space)
            QTest::keyClick(groups, Qt::Key_Space);
        else
            clickTick(groups, row);
        QCOMPARE(int(stored("kim").Groups), int(kKimGroups));
    }

    // A user added through the dialog can sign in; fields that cannot be
    // taken keep the question open and say why, a login name that exists
    // is refused by the directory and said in Korean.
    void addUser_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("refusal"); // what the question says; empty when it is answered
        QTest::addColumn<QString>("error");   // what the dialog then reports
        QTest::newRow("added") << "choi" << "choi-secret" << "choi-secret" << QString() << QString();
        QTest::newRow("passwords differ") << "choi" << "choi-secret" << "choi-secreT" << u"비밀번호 확인이 비밀번호와 다릅니다"_qs
                                          << QString();
        QTest::newRow("password too short") << "choi" << "short" << "short" << u"비밀번호는 8자 이상이어야 합니다."_qs
                                            << QString();
        QTest::newRow("no login name") << "" << "choi-secret" << "choi-secret" << u"사용자 ID를 입력하십시오."_qs
                                       << QString();
        QTest::newRow("bad login name") << "choi kim" << "choi-secret" << "choi-secret" << u"사용자 ID에는"_qs
                                        << QString();
        QTest::newRow("login name taken") << "KIM" << "choi-secret" << "choi-secret" << QString()
                                          << u"사용자 KIM을(를) 추가할 수 없습니다.\n\n같은 사용자 ID가 이미 있습니다."_qs;
    }
    void addUser()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, refusal);
        QFETCH(QString, error);
        TfrmUsers &dialog = open();
        QString message;
        answerCredentials(login, u"최신입"_qs, password, repeat, &message);
        QTest::keyClick(dialog.twUsers, Qt::Key_Insert);
        QVERIFY2(message.startsWith(refusal), qPrintable(message));
        QVERIFY(dialog.isVisible());
        if (!error.isEmpty()) {
            QCOMPARE(FPrompter->Errors.size(), 1);
            QVERIFY2(FPrompter->Errors[0].startsWith(error), qPrintable(FPrompter->Errors[0]));
            QCOMPARE(FDirectory->Users().size(), size_t(3));
            return;
        }
        QCOMPARE(FPrompter->Errors, QStringList());
        if (!refusal.isEmpty()) {
            QCOMPARE(FDirectory->Users().size(), size_t(3));
            QCOMPARE(dialog.twUsers->topLevelItemCount(), 3);
            return;
        }
        const TVrelUser added = stored(login);
        QCOMPARE(added.DisplayName, u"최신입"_qs);
        QCOMPARE(added.Groups, quint16(0));
        QVERIFY(added.Enabled);
        QVERIFY(FDirectory->SignIn(login, password).Succeeded());
        // It is listed and shown, ready for its groups.
        QCOMPARE(dialog.twUsers->topLevelItemCount(), 4);
        QCOMPARE(dialog.lbLogin->text(), login);
        QCOMPARE(QApplication::focusWidget(), dialog.lwGroups);
        QTest::keyClick(dialog.lwGroups, Qt::Key_Space);
        QCOMPARE(stored(login).Groups, quint16(0x0001));
    }

    // Del asks first; only Yes removes, and the next user is shown.
    void removeUser_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{u"kim"_qs, u"park"_qs};
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{u"kim"_qs, u"lee"_qs, u"park"_qs};
    }
    void removeUser()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        TfrmUsers &dialog = open();
        QVERIFY(dialog.SelectUser(u"lee"_qs));
        FPrompter->Answers.enqueue(QMessageBox::StandardButton(answer));
        QTest::keyClick(dialog.twUsers, Qt::Key_Delete);
        QCOMPARE(FPrompter->Questions.size(), 1);
        QVERIFY(FPrompter->Questions[0].Text.contains(u"lee(이조회)"_qs));
        QStringList stays;
        for (const TVrelUser &user : FDirectory->Users())
            stays << user.Login;
        QCOMPARE(stays, left);
        QCOMPARE(column(dialog.twUsers, TfrmUsers::kLoginColumn), left);
        QCOMPARE(dialog.lbLogin->text(), answer == QMessageBox::Yes ? u"park"_qs : u"lee"_qs);
    }

    // 사용 off and on again; a disabled user cannot sign in.
    void disableAndEnable()
    {
        TfrmUsers &dialog = open();
        QStyleOptionButton box;
        box.initFrom(dialog.cbEnabled);
        box.text = dialog.cbEnabled->text();
        const QRect clickable = dialog.style()->subElementRect(QStyle::SE_CheckBoxClickRect, &box, dialog.cbEnabled);
        QTest::mouseClick(dialog.cbEnabled, Qt::LeftButton, {}, clickable.center());
        QVERIFY(!stored("kim").Enabled);
        QCOMPARE(FDirectory->SignIn("kim", kPassword).Outcome, TSignInOutcome::Disabled);
        QCOMPARE(dialog.twUsers->topLevelItem(0)->text(TfrmUsers::kStateColumn), u"중지"_qs);
        QTest::keyClick(dialog.cbEnabled, Qt::Key_Space);
        QVERIFY(stored("kim").Enabled);
        QVERIFY(FDirectory->SignIn("kim", kPassword).Succeeded());
        QCOMPARE(stored("kim").Groups, kKimGroups); // nothing else changed
        QCOMPARE(FPrompter->Errors, QStringList());
    }

    // A name is saved with Enter, which does not close the dialog, or when
    // the dialog closes with Esc.
    void nameIsSavedByEnterAndByClosing()
    {
        TfrmUsers &dialog = open();
        dialog.eName->setFocus();
        dialog.eName->selectAll();
        type(dialog.eName, u"김부장"_qs);
        QTest::keyClick(dialog.eName, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(stored("kim").DisplayName, u"김부장"_qs);
        QCOMPARE(dialog.twUsers->topLevelItem(0)->text(TfrmUsers::kNameColumn), u"김부장"_qs);
        dialog.eName->selectAll();
        type(dialog.eName, u"김상무"_qs);
        QTest::keyClick(dialog.eName, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(stored("kim").DisplayName, u"김상무"_qs);
        QCOMPARE(FPrompter->Errors, QStringList());
    }

    // A name the directory refuses is said on Esc and the dialog stays; the
    // field shows the stored name again, and a second Esc closes.
    void refusedNameKeepsTheDialogOpen()
    {
        TfrmUsers &dialog = open();
        dialog.eName->setFocus();
        dialog.eName->selectAll();
        type(dialog.eName, QString(201, u'가'));
        QTest::keyClick(dialog.eName, Qt::Key_Escape);
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY2(FPrompter->Errors[0].startsWith(u"사용자 kim의 이름을 저장할 수 없습니다.\n\n"_qs), qPrintable(FPrompter->Errors[0]));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.eName->text(), u"김영업"_qs);
        QCOMPARE(stored("kim").DisplayName, u"김영업"_qs);
        QTest::keyClick(dialog.eName, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(FPrompter->Errors.size(), 1);
    }

    // The password dialog hides what is typed; a new password works and lifts
    // a lock; it appears in no message.
    void setPassword()
    {
        TfrmUsers &dialog = open();
        QVERIFY(dialog.SelectUser(u"lee"_qs));
        QVERIFY(dialog.btUnlock->isEnabled());
        const QString fresh = u"lee-new-secret"_qs;
        bool hidden = false;
        dialog.RunCredentials = [&](TfrmUserCredentials &ask) {
            hidden = ask.ePassword->echoMode() == QLineEdit::Password && ask.eRepeat->echoMode() == QLineEdit::Password;
            ask.show();
            QTest::keyClicks(ask.ePassword, fresh);
            QTest::keyClicks(ask.eRepeat, fresh);
            QTest::keyClick(ask.eRepeat, Qt::Key_Enter);
            return ask.result() == QDialog::Accepted;
        };
        dialog.btPassword->click();
        QVERIFY(hidden);
        QVERIFY(!dialog.btUnlock->isEnabled());
        QVERIFY(dialog.twUsers->topLevelItem(1)->text(TfrmUsers::kLockColumn).isEmpty());
        QVERIFY(FDirectory->SignIn("lee", fresh).Succeeded());
        QCOMPARE(FDirectory->SignIn("lee", kPassword).Outcome, TSignInOutcome::Refused);
        for (const QString &text : FPrompter->Messages + FPrompter->Errors + QStringList{dialog.lbStatus->text()})
            QVERIFY(!text.contains(fresh));
    }

    // 잠금 해제 lets a locked user sign in again at once.
    void unlock()
    {
        TfrmUsers &dialog = open();
        QVERIFY(stored("lee").LockedUntil.isValid());
        QVERIFY(dialog.SelectUser(u"LEE"_qs));
        QTest::mouseClick(dialog.btUnlock, Qt::LeftButton);
        QCOMPARE(FPrompter->Errors, QStringList());
        QVERIFY(!stored("lee").LockedUntil.isValid());
        QVERIFY(!dialog.btUnlock->isEnabled());
        QVERIFY(dialog.twUsers->topLevelItem(1)->text(TfrmUsers::kLockColumn).isEmpty());
        QVERIFY(FDirectory->SignIn("lee", kPassword).Succeeded());
    }

    // A change another administrator made first is said, and the dialog
    // reads the users again instead of writing over it.
    void changeMadeElsewhereIsNotLost_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("changed") << false << u"다른 관리자가 이 사용자를 먼저 바꾸었습니다."_qs;
        QTest::newRow("removed") << true << u"이 사용자는 디렉터리에 없습니다."_qs;
    }
    void changeMadeElsewhereIsNotLost()
    {
        QFETCH(bool, removed);
        QFETCH(QString, reason);
        TfrmUsers &dialog = open();
        if (removed) {
            FDirectory->RemoveUser("kim");
        } else {
            TVrelUserChange other;
            other.DisplayName = u"김과장"_qs;
            other.RemoveGroups = 0x0001;
            FDirectory->UpdateUser("kim", other);
        }
        clickTick(dialog.lwGroups, 1); // 영업, on what the dialog read before
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY2(FPrompter->Errors[0].startsWith(u"사용자 kim의 그룹을 저장할 수 없습니다.\n\n"_qs + reason),
                 qPrintable(FPrompter->Errors[0]));
        if (removed) {
            QCOMPARE(column(dialog.twUsers, TfrmUsers::kLoginColumn), (QStringList{u"lee"_qs, u"park"_qs}));
            return;
        }
        // The other change stays, the tick was not made, and the dialog shows what is stored.
        const TVrelUser kim = stored("kim");
        QCOMPARE(kim.DisplayName, u"김과장"_qs);
        QCOMPARE(kim.Groups, quint16(0x0008));
        QCOMPARE(dialog.eName->text(), u"김과장"_qs);
        QCOMPARE(dialog.lwGroups->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(dialog.lwGroups->item(1)->checkState(), Qt::Unchecked);
        // Ticked again on what was read now, it is saved.
        clickTick(dialog.lwGroups, 1);
        QCOMPARE(stored("kim").Groups, quint16(0x000A));
        QCOMPARE(FPrompter->Errors.size(), 1);
    }

    // A directory that cannot be opened is said in Korean; the one open
    // before stays open and remembered.
    void directoryThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("missing file") << u"missing.db"_qs;
        QTest::newRow("not a database") << u"text.db"_qs;
        QTest::newRow("a folder") << u"folder"_qs;
        QTest::newRow("unknown kind") << u"mysql://host/db"_qs;
        QTest::newRow("password in the text") << u"postgresql://u:secret@127.0.0.1/db"_qs;
        QTest::newRow("no server") << u"postgresql://127.0.0.1:1/db?user=u&connect_timeout=2"_qs;
    }
    void directoryThatCannotBeOpened()
    {
        QFETCH(QString, connection);
        QFile text(FDir->filePath(u"text.db"_qs));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("these are not the tables you are looking for\n");
        text.close();
        QVERIFY(QDir(FDir->path()).mkdir(u"folder"_qs));
        const QString typed = connection.contains(u':') ? connection : FDir->filePath(connection);

        TfrmUsers &dialog = open();
        TVrelUserDirectory *before = dialog.Directory();
        QVERIFY(before);
        dialog.eDirectory->setFocus();
        dialog.eDirectory->selectAll();
        QTest::keyClicks(dialog.eDirectory, typed);
        QTest::keyClick(dialog.eDirectory, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY2(FPrompter->Errors[0].startsWith(u"사용자 디렉터리를 열 수 없습니다.\n\n"_qs), qPrintable(FPrompter->Errors[0]));
        QVERIFY(!FPrompter->Errors[0].contains(u"secret"_qs));
        QCOMPARE(dialog.Directory(), before);
        QCOMPARE(dialog.twUsers->topLevelItemCount(), 3);
        QCOMPARE(TVrelIniFile(settingsFile()).ReadString(u"USERS"_qs, u"DIRECTORY"_qs, QString()), FConnection);
        QVERIFY(!QFile::exists(FDir->filePath(u"missing.db"_qs)));
    }

    // A remembered directory that is gone: said, and the field keeps it to be mended.
    void rememberedDirectoryGone()
    {
        const QString gone = FDir->filePath(u"gone.db"_qs);
        UserDirectory = gone;
        TfrmUsers &dialog = open();
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY(!dialog.Directory());
        QCOMPARE(dialog.eDirectory->text(), gone);
        QCOMPARE(QApplication::focusWidget(), dialog.eDirectory);
        QVERIFY(!dialog.btAdd->isEnabled());
        QVERIFY(!dialog.lwGroups->isEnabled());
    }

    // A file chosen or made through the file dialog is opened and
    // remembered for the next time.
    void chosenFileIsRemembered_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("new file") << true;
        QTest::newRow("existing file") << false;
    }
    void chosenFileIsRemembered()
    {
        QFETCH(bool, create);
        const QString file = FDir->filePath(u"office.db"_qs);
        if (!create)
            TVrelUserDirectory(file, TVrelUserDirectory::TOpenMode::CreateIfMissing, TVrelPasswordCost::Minimal())
                .AddUser("jung", QString(), 0x0002, true, kPassword);
        TfrmUsers &dialog = open();
        if (create) {
            FPrompter->SaveNames.enqueue(file);
            dialog.btNewFile->click();
        } else {
            FPrompter->OpenNames.enqueue(file);
            dialog.btBrowse->click();
        }
        QCOMPARE(FPrompter->Errors, QStringList());
        QCOMPARE(dialog.eDirectory->text(), file);
        QCOMPARE(dialog.twUsers->topLevelItemCount(), create ? 0 : 1);
        QCOMPARE(TVrelIniFile(settingsFile()).ReadString(u"USERS"_qs, u"DIRECTORY"_qs, QString()), file);
        FDialog.reset();
        LoadSettings();
        TfrmUsers &again = open();
        QCOMPARE(again.eDirectory->text(), file);
        QVERIFY(again.Directory());
        QCOMPARE(again.twUsers->topLevelItemCount(), create ? 0 : 1);
    }

    // 편집 → 사용자 opens the dialog over the main window with the focus in
    // the list; Esc closes it.
    void editMenuOpensTheDialog()
    {
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *item = main.findChild<QAction *>(u"mnuUsers"_qs);
        QVERIFY(item);
        QString focus;
        int users = -1;
        bool closed = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TfrmUsers *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The focus the application gives once the dialog is the active window.
            if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                qWarning("the dialog did not become the active window");
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            users = dialog->twUsers->topLevelItemCount();
            QTest::keyClick(dialog->twUsers, Qt::Key_Escape);
            closed = !dialog->isVisible();
        });
        item->trigger();
        QVERIFY(closed);
        QCOMPARE(focus, u"twUsers"_qs);
        QCOMPARE(users, 3);
    }
};

QTEST_MAIN(TestUsersDialog)
#include "tst_usersdialog.moc"

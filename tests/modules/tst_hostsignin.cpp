// VrelHost with its demo users (a user directory on SQLite or PostgreSQL,
// UserDirectoryServer.h): who signs in decides the menu; 파일 → 로그아웃
// closes the user's screens and asks for the next sign-in.
#include "DemoUsers.h"
#include "HostWindow.h"
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "UserDirectoryServer.h"
#include "vrelAccess.h"
#include "vrelCommandRouter.h"
#include "vrelSignIn.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

#include <deque>

class TestHostSignIn : public QObject {
    Q_OBJECT

    TUserDirectoryServer FServer;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TVrelUserDirectory> FDirectory;
    std::unique_ptr<THostWindow> FWindow;
    ScriptedPrompter FNoDialogs;
    // The tries of the coming sign-ins: each a login name and a password
    // typed into the sign-in dialog; an empty login cancels the dialog.
    std::deque<std::pair<QString, QString>> FTries;
    QStringList FRefusals; // what the dialog said to refused tries

    static QString demo() { return QStringLiteral(VREL_TEST_DATA "/../../examples/host/demo.dat"); }

    static QString passwordOf(const QString &login)
    {
        for (const TDemoUser &user : DemoUsers())
            if (user.Login == login)
                return user.Password;
        return QString();
    }

    // The sign-in as VrelHost runs it, with the dialog shown and typed into
    // instead of run modally.
    std::optional<TVrelUser> prompt()
    {
        TVrelSignInDialog dialog(*FDirectory, FWindow.get());
        dialog.show();
        while (!FTries.empty()) {
            const auto [login, password] = FTries.front();
            FTries.pop_front();
            if (login.isEmpty()) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return std::nullopt;
            }
            dialog.LoginEdit()->setText(login);
            QTest::keyClicks(dialog.PasswordEdit(), password);
            QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
            if (dialog.result() == QDialog::Accepted)
                return dialog.User();
            FRefusals.append(dialog.Message());
        }
        return std::nullopt;
    }

    // The enabled command items of the menu bar, by caption.
    QStringList commands() const
    {
        QStringList captions;
        for (auto *item : FWindow->menuBar()->findChildren<TMenuItemAccess *>())
            if (!item->Command().isEmpty() && item->isEnabled() && item->isVisible())
                captions.append(item->text());
        captions.sort();
        return captions;
    }
    QStringList titles() const
    {
        QStringList texts;
        for (QAction *action : FWindow->menuBar()->actions())
            if (action->isVisible())
                texts.append(action->text());
        return texts;
    }
    QString userLabel() const { return FWindow->findChild<QLabel *>("lbUser")->text(); }
    void trigger(const QString &caption)
    {
        for (auto *item : FWindow->menuBar()->findChildren<TMenuItemAccess *>())
            if (item->text() == caption) {
                item->trigger();
                return;
            }
        QFAIL(qPrintable(caption));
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
        const QString connection = FServer.NewDirectory(*FDir);
        QVERIFY(WriteDemoUsers(connection, TVrelPasswordCost::Minimal()));
        QVERIFY(!WriteDemoUsers(connection, TVrelPasswordCost::Minimal())); // made once
        FFramework = std::make_unique<TModuleFixture>();
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        FDirectory = std::make_unique<TVrelUserDirectory>(connection);
        FWindow = std::make_unique<THostWindow>();
        FWindow->SetSignInPrompt([this] { return prompt(); });
        FTries.clear();
        FRefusals.clear();
    }

    void cleanup()
    {
        FWindow.reset();
        FFramework.reset();
        FDirectory.reset();
        FServer.DropAll();
        FDir.reset();
        QVERIFY(FNoDialogs.Errors.isEmpty());
    }

    // Each demo user sees the part of the demo menu their groups grant:
    // left out with --hide, greyed without it.
    void menuOfEachUser_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("commands");
        const QStringList tools{u"[9100] 작업 메모"_qs, u"도움말 (브라우저에서)"_qs, u"도움말 (프로그램 안에서)"_qs};
        const QStringList links{u"고객 선택 보내기 (1000 → 1010)"_qs, u"등록 결과 돌려주기 (1010 → 1000)"_qs};
        QStringList everything = QStringList{u"[1000] 고객리스트"_qs, u"[1001] 고객리스트 (별도 창)"_qs,
                                             u"[1010] 신규고객 등록"_qs, u"[1011] 신규고객 등록 (대화상자)"_qs,
                                             u"메뉴 편집기로 이 메뉴 열기"_qs}
                                 + links + tools;
        QStringList sales = QStringList{u"[1000] 고객리스트"_qs, u"[1010] 신규고객 등록"_qs} + links + tools;
        QStringList viewer = QStringList{u"[1000] 고객리스트"_qs} + tools;
        for (QStringList *list : {&everything, &sales, &viewer})
            list->sort();
        const QStringList all{u"파일(&F)"_qs, u"고객관리"_qs, u"링크"_qs, u"도구"_qs, u"창"_qs};
        QTest::newRow("admin") << "admin" << true << all << everything;
        QTest::newRow("kim, 영업") << "kim" << true << all << sales;
        QTest::newRow("lee, 조회") << "lee" << true
                                  << QStringList{u"파일(&F)"_qs, u"고객관리"_qs, u"도구"_qs, u"창"_qs} << viewer;
        QTest::newRow("lee, greyed") << "lee" << false << all << viewer;
    }
    void menuOfEachUser()
    {
        QFETCH(QString, login);
        QFETCH(bool, hide);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, commands);
        QVERIFY(FWindow->OpenMenu(demo(), 0, hide));
        FTries = {{login, passwordOf(login)}};
        QVERIFY(FWindow->SignIn());
        QCOMPARE(FWindow->SignedInUser()->Login, login);
        QCOMPARE(MenuManager->Level(), FWindow->SignedInUser()->Groups);
        QCOMPARE(this->titles(), titles);
        QCOMPARE(this->commands(), commands);
        QVERIFY(userLabel().contains(QStringLiteral("(%1)").arg(login)));
    }

    // With the host's access policy, the screens a user can open by any
    // way (here: each screen entry run directly, whether the menu shows it
    // or not, and each code opened from code) are exactly those the user's
    // groups are granted.
    void openableScreensOfEachUser_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QStringList>("openable");
        QTest::newRow("kim, 영업") << "kim" << QStringList{u"1000"_qs, u"1010"_qs, u"9100"_qs};
        QTest::newRow("lee, 조회") << "lee" << QStringList{u"1000"_qs, u"9100"_qs};
    }
    void openableScreensOfEachUser()
    {
        QFETCH(QString, login);
        QFETCH(QStringList, openable);
        QVERIFY(FWindow->OpenMenu(demo(), 0, true));
        FWindow->show();
        FTries = {{login, passwordOf(login)}};
        QVERIFY(FWindow->SignIn());
        const QStringList screens{u"1000"_qs, u"1001"_qs, u"1010"_qs, u"1011"_qs, u"9100"_qs};
        QStringList opened;
        for (const QString &code : screens) {
            FNoDialogs.Messages.clear();
            const qsizetype before = TVrelForm::Forms().size();
            FWindow->Router().Run(*MenuManager->FindByCode(code));
            if (TVrelForm::Forms().size() > before)
                opened.append(code);
            else
                QCOMPARE(FNoDialogs.Messages, QStringList{AccessRefusedText(code)});
        }
        QCOMPARE(opened, openable);
        // From code, the module screens only as granted.
        TVrelForm::FreeAll();
        for (const QString &code : {u"1000"_qs, u"1010"_qs}) {
            FNoDialogs.Messages.clear();
            ModuleLoader->Open(code, 0, 0, nullptr, QString());
            QCOMPARE(TVrelForm::Forms().size() == 1, openable.contains(code));
            TVrelForm::FreeAll();
        }
    }

    // kim opens a screen and logs out: the screen closes, nothing is granted
    // until lee signs in and gets lee's menu; a refused try comes between.
    void logoutAndTheNextUser()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 0, true));
        FWindow->show();
        FTries = {{"kim", "kim12345"}};
        QVERIFY(FWindow->SignIn());
        QCOMPARE(userLabel(), u"사용자: 김영업 (kim)"_qs);
        trigger(u"[1010] 신규고객 등록"_qs);
        QCOMPARE(TVrelForm::Forms().size(), 1);

        FTries = {{"lee", "kim12345"}, {"nobody", "lee12345"}, {"park", "park1234"}, {"lee", "lee12345"}};
        FWindow->LogoutAction()->trigger();
        QTRY_VERIFY(FTries.empty()); // the sign-in runs from the event loop
        runDeferredDeletes();
        QVERIFY(TVrelForm::Forms().isEmpty());
        QCOMPARE(FRefusals, (QStringList{u"사용자 ID 또는 비밀번호가 올바르지 않습니다."_qs,
                                         u"사용자 ID 또는 비밀번호가 올바르지 않습니다."_qs,
                                         u"사용이 중지된 사용자입니다. 관리자에게 문의하십시오."_qs}));
        QCOMPARE(FWindow->SignedInUser()->Login, u"lee"_qs);
        QCOMPARE(MenuManager->Level(), quint16(0x0004));
        QVERIFY(commands().contains(u"[1000] 고객리스트"_qs));
        QVERIFY(!commands().contains(u"[1010] 신규고객 등록"_qs));
        QCOMPARE(userLabel(), u"사용자: 이조회 (lee)"_qs);
        QVERIFY(FWindow->isVisible());
    }

    // Logging out and cancelling the sign-in closes the window; nobody is
    // signed in and nothing is granted.
    void logoutThenCancel()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 0, true));
        FWindow->show();
        FTries = {{"admin", "admin1234"}};
        QVERIFY(FWindow->SignIn());
        QCOMPARE(MenuManager->Level(), quint16(0x0001));
        FTries = {{QString(), QString()}};
        FWindow->LogoutAction()->trigger();
        QTRY_VERIFY(!FWindow->isVisible());
        QVERIFY(!FWindow->SignedInUser());
        QCOMPARE(MenuManager->Level(), quint16(0));
        QCOMPARE(userLabel(), u"로그인하지 않음"_qs);
        QVERIFY(commands().isEmpty());
    }

    // A cancelled first sign-in: SignIn says so, and the level stays 0.
    void firstSignInCancelled()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 0, true));
        FTries = {{"kim", "wrong-password"}, {QString(), QString()}};
        QVERIFY(!FWindow->SignIn());
        QCOMPARE(FRefusals.size(), 1);
        QVERIFY(!FWindow->SignedInUser());
        QCOMPARE(MenuManager->Level(), quint16(0));
        QVERIFY(commands().isEmpty());
    }

    // Without a directory the level is the developer's, and the status bar
    // says that nobody signed in; there is no 파일 menu to log out from.
    void developmentSession()
    {
        THostWindow window;
        QVERIFY(window.OpenMenu(demo(), 0x0002, true));
        window.StartDevelopmentSession(0x0002);
        QCOMPARE(window.UserText(), u"개발용: 권한 수준 2, 로그인 없음"_qs);
        QVERIFY(!window.menuBar()->actions().isEmpty());
        QCOMPARE(window.menuBar()->actions().first()->text(), u"고객관리"_qs);
    }

    // --level is for development only, and the help says so.
    void helpSaysLevelIsForDevelopment()
    {
        QProcess host;
        host.start(QStringLiteral(VREL_BIN_DIR "/VrelHost"), {"--help"});
        QVERIFY(host.waitForFinished(30000));
        const QString help = QString::fromUtf8(host.readAllStandardOutput());
        QVERIFY2(help.contains("--users <DIRECTORY>"), qPrintable(help));
        QVERIFY(help.contains("For development only"));
    }
};

QTEST_MAIN(TestHostSignIn)
#include "tst_hostsignin.moc"

// The sign-in dialog, driven with keys as a user drives it, against a user
// directory on SQLite or PostgreSQL (UserDirectoryServer.h).
#include "UserDirectoryServer.h"
#include "vrelFramework.h"
#include "vrelMenu.h"
#include "vrelSignIn.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("kim-secret-1");
} // namespace

class TestSignInDialog : public QObject {
    Q_OBJECT

    TUserDirectoryServer FServer;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TVrelFramework> FFramework;
    std::unique_ptr<TVrelUserDirectory> FDirectory;

    // Types the login name and the password and presses Enter in the
    // password field; the dialog is shown, not run modally.
    static void type(TVrelSignInDialog &dialog, const QString &login, const QString &password)
    {
        dialog.LoginEdit()->clear();
        QTest::keyClicks(dialog.LoginEdit(), login);
        QTest::keyClicks(dialog.PasswordEdit(), password);
        QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        const QString why = FServer.Unavailable();
        // Without a reachable server, every slot is skipped with the server's reason.
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FFramework = std::make_unique<TVrelFramework>();
        // Each test opens a new user directory, created because it is missing, with the minimal
        // password cost.
        FDirectory = std::make_unique<TVrelUserDirectory>(FServer.NewDirectory(*FDir),
                                                          TVrelUserDirectory::TOpenMode::CreateIfMissing,
                                                          TVrelPasswordCost::Minimal());
        // kim is enabled with groups 0x0005, which is bits 0 and 2; park is disabled, with 0x0002.
        FDirectory->AddUser("kim", u"김영업"_qs, 0x0005, true, kPassword);
        FDirectory->AddUser("park", u"박퇴사"_qs, 0x0002, false, kPassword);
    }

    void cleanup()
    {
        // Released in the reverse order of init; the server's data is dropped before the temporary
        // directory goes.
        FDirectory.reset();
        FFramework.reset();
        FServer.DropAll();
        FDir.reset();
    }

    // Enter signs in; the dialog says why it does not, in Korean, and an
    // unknown name reads exactly as a wrong password.
    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("failuresBefore");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        const QString wrong = u"사용자 ID 또는 비밀번호가 올바르지 않습니다."_qs;
        QTest::newRow("right") << "kim" << kPassword << 0 << true << QString();
        // Blanks around the login are trimmed before it is looked up.
        QTest::newRow("name with spaces around") << "  kim " << kPassword << 0 << true << QString();
        QTest::newRow("wrong password") << "kim" << "kim-secret-2" << 0 << false << wrong;
        QTest::newRow("unknown name") << "nobody" << kPassword << 0 << false << wrong;
        QTest::newRow("disabled") << "park" << kPassword << 0 << false << u"사용이 중지된 사용자입니다. 관리자에게 문의하십시오."_qs;
        // Five failed sign-ins before the dialog opens lock the name, so even the right password
        // is refused.
        QTest::newRow("locked") << "kim" << kPassword << 5 << false << u"로그인에 여러 번 실패하여"_qs;
        // An unknown name is locked after the same five failures, so the lock message cannot tell
        // a known name from an unknown one.
        QTest::newRow("unknown name locked alike") << "nobody" << kPassword << 5 << false << u"로그인에 여러 번 실패하여"_qs;
        QTest::newRow("no name") << "" << kPassword << 0 << false << u"사용자 ID를 입력하십시오."_qs;
        QTest::newRow("no password") << "kim" << "" << 0 << false << u"비밀번호를 입력하십시오."_qs;
    }
    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, failuresBefore);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        for (int i = 0; i < failuresBefore; ++i)
            FDirectory->SignIn(login, "wrong-password");
        MenuManager->SetLevel(quint16(0));
        TVrelSignInDialog dialog(*FDirectory);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(dialog, login, password);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.isVisible(), !accepted);
        // The accepted rows expect an empty message, which every message starts with, so only the
        // refusals have their text checked.
        QVERIFY2(dialog.Message().startsWith(message), qPrintable(dialog.Message()));
        if (!password.isEmpty())
            QVERIFY(!dialog.Message().contains(password));
        if (accepted) {
            QCOMPARE(dialog.User().Login, u"kim"_qs);
            QCOMPARE(MenuManager->Level(), quint16(0x0005));
        } else {
            QCOMPARE(MenuManager->Level(), quint16(0));
            // When both fields were filled, a refusal empties the password field and puts the
            // focus back in it for the next try.
            if (!login.isEmpty() && !password.isEmpty()) {
                QVERIFY(dialog.PasswordEdit()->text().isEmpty()); // typed again, not kept
                QCOMPARE(QApplication::focusWidget(), dialog.PasswordEdit());
            }
        }
    }

    // A refusal, then the right password: the second try signs in.
    void secondTry()
    {
        TVrelSignInDialog dialog(*FDirectory);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(dialog, "kim", "kim-secret-2");
        // The wrong password keeps the dialog open with an empty password field, so the right
        // password is typed fresh.
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.PasswordEdit(), kPassword);
        // The keypad Enter key accepts just as Return does.
        QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Enter);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(MenuManager->Level(), quint16(0x0005));
    }

    // Esc cancels and leaves the level alone.
    void escapeCancels()
    {
        MenuManager->SetLevel(quint16(0));
        TVrelSignInDialog dialog(*FDirectory);
        // With the login filled in beforehand, the dialog opens with the focus in the password
        // field.
        dialog.SetLogin("kim");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.PasswordEdit());
        QTest::keyClicks(dialog.PasswordEdit(), kPassword);
        // Escape rejects the dialog even though the right password has been typed, so no sign-in
        // takes place.
        QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(MenuManager->Level(), quint16(0));
    }

    // Nobody signed in is level 0.
    void applySignedInUser()
    {
        TVrelUser user;
        // Bits 0 and 15; the level becomes the user's group mask as it stands.
        user.Groups = 0x8001;
        ApplySignedInUser(&user);
        QCOMPARE(MenuManager->Level(), quint16(0x8001));
        ApplySignedInUser(nullptr);
        QCOMPARE(MenuManager->Level(), quint16(0));
    }
};

QTEST_MAIN(TestSignInDialog)
#include "tst_signindialog.moc"

// vrelmenu users as a black box, on an SQLite file or a PostgreSQL database
// (see UserDirectoryServer.h): the administrator's round trip, and what it
// refuses. Passwords go in on standard input and never come out.
#include "UserDirectoryServer.h"
#include "VrelMenuRunner.h"
#include "vrelUserDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Both passwords are fed only on standard input. refused() checks that neither ever shows up on
// stdout or stderr.
const QByteArray kPassword = "kim-secret-1";
const QByteArray kNewPassword = "kim-secret-2";

// The program with `input` on its standard input.
VrelMenuResult vrelmenuWithInput(const QStringList &args, const QByteArray &input)
{
    // A failure to start, a timeout after 60 seconds or a crash returns a default-constructed
    // result, which no check below accepts as success.
    QProcess p;
    p.start(QStringLiteral(VREL_BIN_DIR "/vrelmenu"), args);
    if (!p.waitForStarted(60000))
        return {};
    p.write(input);
    // Closing the write channel gives the tool end of input. Without it, a tool reading a password
    // line would wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // The fields are filled in the order exit code, standard output, standard error.
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestVrelMenuUsers : public QObject {
    Q_OBJECT

    TUserDirectoryServer FServer;
    // Held through a pointer so init() can make a fresh temporary directory for each test and
    // cleanup() can delete it.
    std::unique_ptr<QTemporaryDir> FDir;
    QString FConnection;
    QString FSettings;

    VrelMenuResult users(const QStringList &args, const QByteArray &input = QByteArray())
    {
        // Every call puts the action after "users" and the connection, so each test reaches the
        // directory made in init().
        return vrelmenuWithInput(QStringList{"users", FConnection} + args, input);
    }

    QJsonArray listed()
    {
        const VrelMenuResult r = users({"list", "--json"});
        if (r.Code != 0)
            qWarning() << r.Err;
        // After a failed list, the warning is printed and the non-JSON output parses to an empty
        // document, giving an empty array.
        return QJsonDocument::fromJson(r.Out).object().value("users").toArray();
    }

    QJsonObject listedUser(const QString &login)
    {
        for (const QJsonValue &user : listed())
            if (user["login"].toString() == login)
                return user.toObject();
        // An unknown login yields an empty object, whose fields read as undefined and so fail the
        // comparisons.
        return {};
    }

private slots:
    void initTestCase()
    {
        const QString why = FServer.Unavailable();
        // When the server cannot be used, the reason it gives skips every test in this class.
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        // Each test gets a new directory, and cleanup() drops it, so users never carry over
        // between tests.
        FConnection = FServer.NewDirectory(*FDir);
        // The editor's settings, naming three groups (UTF-8 with a byte-order mark).
        FSettings = FDir->filePath("Brenvik.INI");
        QFile ini(FSettings);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // COUNT is 16 but only groups 1 to 4 are named. 영업 names both group 2 and group 4, which
        // the ambiguous add in roundTrip relies on.
        ini.write("\xEF\xBB\xBF[PERMITION]\r\nCOUNT=16\r\nNAME01=관리자\r\nNAME02=영업\r\nNAME03=조회\r\n"
                  "NAME04=영업\r\n");
    }

    void cleanup()
    {
        FServer.DropAll();
        FDir.reset();
    }

    // Add, list, change, new password, remove: what the administrator does,
    // and what a sign-in then finds.
    void roundTrip()
    {
        // --groups 1,3 sets bits 0 and 2, giving the mask 1 + 4 = 5 that the JSON check expects.
        VrelMenuResult r = users({"add", "kim", "--name", "김영업", "--groups", "1,3"}, kPassword + '\n');
        QVERIFY2(r.Code == 0, r.Err.constData());
        QCOMPARE(r.Out, QByteArray("user kim added, groups 1, 3\n"));
        r = users({"add", "lee", "--groups", "영업,조회", "--settings", FSettings, "--disable"}, "lee-secret-1\n");
        QCOMPARE(r.Code, 1); // 영업 names two groups
        QVERIFY(r.Err.contains("names groups 2 and 4; give the number"));
        // Numbers and names can be mixed. The number 2 picks one of the two 영업 groups, and 조회 is
        // unambiguous.
        r = users({"add", "lee", "--groups", "2,조회", "--settings", FSettings, "--disable"}, "lee-secret-1\n");
        QVERIFY2(r.Code == 0, r.Err.constData());
        QCOMPARE(r.Out, QByteArray("user lee added, groups 2 영업, 3 조회\n"));

        r = users({"list", "--settings", FSettings});
        QCOMPARE(r.Code, 0);
        // Without --name, lee's name shows as the login. With --settings, the groups show by their
        // settings names.
        QCOMPARE(QString::fromUtf8(r.Out), u"kim\t김영업\t1 관리자, 3 조회\tenabled\tnever signed in\n"
                                            u"lee\tlee\t2 영업, 3 조회\tdisabled\tnever signed in\n"_qs);

        QJsonObject kim = listedUser("kim");
        QCOMPARE(kim["name"].toString(), u"김영업"_qs);
        QCOMPARE(kim["mask"].toInt(), 5);
        QCOMPARE(kim["groups"].toArray(), (QJsonArray{1, 3}));
        // Without --settings, the JSON names fall back to "Level N".
        QCOMPARE(kim["groupNames"].toArray(), (QJsonArray{"Level 1", "Level 3"}));
        QCOMPARE(kim["enabled"].toBool(), true);
        QVERIFY(kim["lastSignIn"].isNull());

        // Sign-ins against what the tool wrote.
        {
            TVrelUserDirectory directory(FConnection);
            // Level() returns the mask stored by add. lee's correct password still gives Disabled.
            QCOMPARE(directory.SignIn("kim", QString::fromUtf8(kPassword)).Level(), quint16(5));
            QCOMPARE(directory.SignIn("lee", "lee-secret-1").Outcome, TSignInOutcome::Disabled);
        }
        // The successful sign-in above is what sets lastSignIn.
        QVERIFY(!listedUser("kim")["lastSignIn"].isNull());

        // Mask 5 loses group 3 to become 1. Adding 관리자 (group 1) and 2 then gives 1 + 2 = 3.
        r = users({"set", "kim", "--remove-groups", "3", "--add-groups", "관리자,2", "--settings", FSettings});
        QVERIFY2(r.Code == 0, r.Err.constData());
        QCOMPARE(listedUser("kim")["mask"].toInt(), 3);
        // --groups replaces the set rather than adding to it, so the mask becomes 2.
        QVERIFY(users({"set", "kim", "--groups", "2", "--name", "김 과장", "--disable"}).Code == 0);
        kim = listedUser("kim");
        QCOMPARE(kim["mask"].toInt(), 2);
        QCOMPARE(kim["name"].toString(), u"김 과장"_qs);
        QCOMPARE(kim["enabled"].toBool(), false);
        // An empty --groups clears every group, giving mask 0.
        QVERIFY(users({"set", "kim", "--enable", "--groups", ""}).Code == 0);
        QCOMPARE(listedUser("kim")["mask"].toInt(), 0);
        QCOMPARE(listedUser("kim")["enabled"].toBool(), true);

        r = users({"passwd", "kim"}, kNewPassword + '\n');
        QVERIFY2(r.Code == 0, r.Err.constData());
        {
            TVrelUserDirectory directory(FConnection);
            // After passwd, the old password is refused and only the new one signs in.
            QCOMPARE(directory.SignIn("kim", QString::fromUtf8(kPassword)).Outcome, TSignInOutcome::Refused);
            QVERIFY(directory.SignIn("kim", QString::fromUtf8(kNewPassword)).Succeeded());
        }

        QCOMPARE(users({"remove", "lee"}).Code, 0);
        QCOMPARE(listed().size(), 1);
        QCOMPARE(listed().at(0).toObject().value("login").toString(), u"kim"_qs);
    }

    // Failed sign-ins and the lock show in the list; unlock lifts it.
    void lockShownAndLifted()
    {
        {
            // The directory is opened directly here, not through the tool, so failed sign-ins can
            // be produced without a password prompt.
            TVrelUserDirectory directory(FConnection, TVrelUserDirectory::TOpenMode::CreateIfMissing,
                                         TVrelPasswordCost::Minimal());
            directory.AddUser("kim", QString(), 1, true, QString::fromUtf8(kPassword));
            // Five wrong passwords in a row are expected to leave a lock and a failure count of 5.
            for (int i = 0; i < 5; ++i)
                directory.SignIn("kim", "wrong-password");
        }
        QVERIFY(listedUser("kim")["lockedUntil"].isString());
        QCOMPARE(listedUser("kim")["failedSignIns"].toInt(), 5);
        QVERIFY(users({"list"}).Out.contains("enabled, locked until "));
        // The login is given as KIM yet unlocks kim. The "login taken" row below also treats KIM
        // as kim.
        QCOMPARE(users({"unlock", "KIM"}).Code, 0);
        QVERIFY(listedUser("kim")["lockedUntil"].isNull());
        QCOMPARE(listedUser("kim")["failedSignIns"].toInt(), 0);
    }

    // Mistakes: exit code 1, a message on stderr, and never the password.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown action") << QStringList{"rename", "kim"} << QByteArray() << "unknown action rename";
        QTest::newRow("add without login") << QStringList{"add"} << kPassword << "add needs a LOGIN";
        QTest::newRow("list with login") << QStringList{"list", "kim"} << QByteArray() << "list takes no LOGIN";
        QTest::newRow("set without change") << QStringList{"set", "kim"} << QByteArray() << "set needs --name";
        QTest::newRow("enable and disable") << QStringList{"set", "kim", "--enable", "--disable"} << QByteArray() << "not both";
        QTest::newRow("option of another action") << QStringList{"passwd", "kim", "--groups", "1"} << kPassword << "passwd does not take --groups";
        // The password option does not exist, so a password can never be put on the command line.
        QTest::newRow("password on the command line") << QStringList{"add", "lee", "--password", kPassword} << QByteArray() << "unknown option --password";
        QTest::newRow("login taken") << QStringList{"add", "KIM"} << kNewPassword + '\n' << "user KIM already exists";
        QTest::newRow("no login name") << QStringList{"add", "kim lee"} << kNewPassword + '\n' << "is no login name";
        QTest::newRow("short password") << QStringList{"add", "lee"} << QByteArray("short\n") << "at least 8 characters";
        QTest::newRow("no password") << QStringList{"add", "lee"} << QByteArray() << "no password on standard input";
        QTest::newRow("empty password") << QStringList{"add", "lee"} << QByteArray("\n") << "the first line is empty";
        QTest::newRow("group 17") << QStringList{"add", "lee", "--groups", "1,17"} << kNewPassword + '\n' << "group 17 is not one of 1 to 16";
        QTest::newRow("unknown group name") << QStringList{"add", "lee", "--groups", "경리"} << kNewPassword + '\n' << "no user group is named \"경리\"";
        QTest::newRow("unknown user") << QStringList{"set", "nobody", "--enable"} << QByteArray() << "there is no user nobody";
        QTest::newRow("remove unknown") << QStringList{"remove", "nobody"} << QByteArray() << "there is no user nobody";
        QTest::newRow("passwd unknown") << QStringList{"passwd", "nobody"} << kNewPassword + '\n' << "there is no user nobody";
        QTest::newRow("missing settings") << QStringList{"list", "--settings", "/nonexistent/Brenvik.INI"} << QByteArray() << "Cannot open file";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        // Each row starts with kim at mask 1 in the fresh directory, so set, remove and passwd
        // rows have a user to act on, and the final checks can show nothing changed.
        TVrelUserDirectory(FConnection, TVrelUserDirectory::TOpenMode::CreateIfMissing, TVrelPasswordCost::Minimal())
            .AddUser("kim", QString(), 1, true, QString::fromUtf8(kPassword));
        const VrelMenuResult r = users(args, input);
        QCOMPARE(r.Code, 1);
        QVERIFY2(QString::fromUtf8(r.Err).contains(error), r.Err.constData());
        QVERIFY(r.Err.startsWith("vrelmenu: "));
        // Even when the password was read before the refusal, neither password may appear in any
        // output.
        for (const QByteArray &secret : {kPassword, kNewPassword}) {
            QVERIFY(!r.Err.contains(secret));
            QVERIFY(!r.Out.contains(secret));
        }
        QCOMPARE(listed().size(), 1); // nothing was added or removed
        QCOMPARE(listedUser("kim")["mask"].toInt(), 1);
    }

    // A directory that does not exist is not made by anything but add.
    void missingDirectory()
    {
        // No user has been added, so the directory named by FConnection is still empty or absent.
        const VrelMenuResult r = users({"list"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains(FServer.Postgres() ? "holds no user directory yet" : "there is no user directory"),
                 r.Err.constData());
        // For SQLite, the file must not be created by list.
        if (!FServer.Postgres())
            QVERIFY(!QFile::exists(FConnection));
    }
};

QTEST_GUILESS_MAIN(TestVrelMenuUsers)
#include "tst_vrelmenu_users.moc"

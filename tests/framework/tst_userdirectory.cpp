// The user directory, on SQLite or on a PostgreSQL server (the backend comes
// from the environment: see UserDirectoryServer.h). Every test runs on both.
#include "UserDirectoryServer.h"
#include "vrelPasswordHash_p.h"
#include "vrelUserDirectory.h"

#include <QDirIterator>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>

#include <sys/stat.h>

namespace {

constexpr qint64 kStart = 1700000000000; // a fixed "now" of the injected clock
constexpr qint64 kMinute = 60 * 1000;

const QString kPassword = QStringLiteral("kim-secret-1");
const QString kOtherPassword = QStringLiteral("lee-secret-2");

// The message of the EVrelError `run` raises, or an empty text.
template <class Run>
QString errorOf(Run run)
{
    try {
        run();
    } catch (const EVrelError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(TSignInOutcome)

class TestUserDirectory : public QObject {
    Q_OBJECT

    TUserDirectoryServer FServer;
    std::unique_ptr<QTemporaryDir> FDir;
    QString FConnection;
    qint64 FNow = kStart;

    // The directory of this test function, with the test clock and the
    // cheapest hash.
    std::unique_ptr<TVrelUserDirectory> open(TVrelUserDirectory::TOpenMode mode = TVrelUserDirectory::TOpenMode::CreateIfMissing)
    {
        auto directory = std::make_unique<TVrelUserDirectory>(FConnection, mode, TVrelPasswordCost::Minimal());
        directory->SetClock([this] { return FNow; });
        return directory;
    }

    // Every text the database holds, table by table, row by row.
    QStringList everyText()
    {
        QStringList texts;
        {
            QSqlDatabase db = FServer.Raw(FConnection, QStringLiteral("raw"));
            for (const QString &table : db.tables()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("SELECT * FROM ") + table);
                while (query.next())
                    for (int i = 0; i < query.record().count(); ++i)
                        texts.append(query.value(i).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return texts;
    }

    // Runs SQL on the directory's database past the directory.
    void rawExec(const QStringList &statements)
    {
        {
            QSqlDatabase db = FServer.Raw(FConnection, QStringLiteral("raw"));
            for (const QString &sql : statements) {
                QSqlQuery query(db);
                QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    QString rawHash(const QString &loginKey)
    {
        QString hash;
        {
            QSqlDatabase db = FServer.Raw(FConnection, QStringLiteral("raw"));
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT password_hash FROM vrel_users WHERE login_key = ?"));
            query.addBindValue(loginKey);
            if (query.exec() && query.next())
                hash = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return hash;
    }

private slots:
    void initTestCase()
    {
        const QString why = FServer.Unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        qInfo("backend: %s", qPrintable(FServer.Name()));
    }

    void init()
    {
        FNow = kStart;
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        FConnection = FServer.NewDirectory(*FDir);
    }

    void cleanup()
    {
        FServer.DropAll();
        FDir.reset();
    }

    // Who gets in: the right password, the wrong one, a name nobody holds,
    // a disabled user, a locked name and one whose lock has run out.
    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("failuresBefore"); // wrong passwords given first, one a minute
        QTest::addColumn<qint64>("waitAfter");     // milliseconds from the last of them
        QTest::addColumn<TSignInOutcome>("outcome");
        QTest::addColumn<int>("level");

        using O = TSignInOutcome;
        QTest::newRow("right password") << "kim" << kPassword << 0 << 0LL << O::SignedIn << 5;
        QTest::newRow("login in other letter case") << "KIM" << kPassword << 0 << 0LL << O::SignedIn << 5;
        QTest::newRow("wrong password") << "kim" << kOtherPassword << 0 << 0LL << O::Refused << 0;
        QTest::newRow("password in other letter case") << "kim" << kPassword.toUpper() << 0 << 0LL << O::Refused << 0;
        QTest::newRow("empty password") << "kim" << QString() << 0 << 0LL << O::Refused << 0;
        QTest::newRow("unknown login") << "nobody" << kPassword << 0 << 0LL << O::Refused << 0;
        QTest::newRow("not a login name") << "kim lee" << kPassword << 0 << 0LL << O::Refused << 0;
        QTest::newRow("disabled, right password") << "park" << kOtherPassword << 0 << 0LL << O::Disabled << 0;
        QTest::newRow("disabled, wrong password") << "park" << kPassword << 0 << 0LL << O::Refused << 0;
        QTest::newRow("four failures, then right") << "kim" << kPassword << 4 << 0LL << O::SignedIn << 5;
        QTest::newRow("fifth failure locks") << "kim" << kOtherPassword << 4 << 0LL << O::Locked << 0;
        QTest::newRow("locked, right password") << "kim" << kPassword << 5 << 0LL << O::Locked << 0;
        QTest::newRow("locked a moment before the end") << "kim" << kPassword << 5 << 15 * kMinute - 1 << O::Locked << 0;
        QTest::newRow("unlocked after the wait") << "kim" << kPassword << 5 << 15 * kMinute << O::SignedIn << 5;
        QTest::newRow("after the wait, one failure does not lock")
            << "kim" << kOtherPassword << 5 << 15 * kMinute << O::Refused << 0;
        QTest::newRow("unknown login locks alike") << "nobody" << kPassword << 5 << 0LL << O::Locked << 0;
        QTest::newRow("failures a day old are forgotten") << "kim" << kOtherPassword << 4 << 25 * 60 * kMinute << O::Refused << 0;
    }
    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, failuresBefore);
        QFETCH(qint64, waitAfter);
        QFETCH(TSignInOutcome, outcome);
        QFETCH(int, level);

        auto directory = open();
        directory->AddUser("kim", u"김영업"_qs, 5, true, kPassword);
        directory->AddUser("park", u"박정지"_qs, 3, false, kOtherPassword);
        for (int i = 0; i < failuresBefore; ++i) {
            if (i > 0)
                FNow += kMinute;
            const TVrelSignIn failed = directory->SignIn(login, kOtherPassword + u'x');
            QVERIFY(!failed.Succeeded());
        }
        FNow += waitAfter;
        const TVrelSignIn result = directory->SignIn(login, password);
        QCOMPARE(result.Outcome, outcome);
        QCOMPARE(int(result.Level()), level);
        if (outcome == TSignInOutcome::SignedIn) {
            QCOMPARE(result.User.Login, u"kim"_qs);
            QCOMPARE(result.User.DisplayName, u"김영업"_qs);
            QCOMPARE(result.User.LastSignIn.toMSecsSinceEpoch(), FNow);
            QCOMPARE(result.User.FailedSignIns, 0);
        }
        if (outcome == TSignInOutcome::Locked) {
            QVERIFY(result.LockedUntil.toMSecsSinceEpoch() > FNow);
            QVERIFY(result.LockedUntil.toMSecsSinceEpoch() <= FNow + 15 * kMinute);
        } else {
            QVERIFY(!result.LockedUntil.isValid());
        }
    }

    // A success forgets the failures before it: failures must be in a row.
    void successForgetsFailures()
    {
        auto directory = open();
        directory->AddUser("kim", QString(), 1, true, kPassword);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(directory->SignIn("kim", kOtherPassword).Outcome, TSignInOutcome::Refused);
            QCOMPARE(directory->FindUser("kim")->FailedSignIns, 4);
            QVERIFY(directory->SignIn("kim", kPassword).Succeeded());
        }
        QCOMPARE(directory->FindUser("kim")->FailedSignIns, 0);
    }

    // The lock shows in the list; an administrator lifts it, and so does a
    // new password.
    void lockListedAndLifted()
    {
        auto directory = open();
        directory->AddUser("kim", QString(), 1, true, kPassword);
        directory->SetLockPolicy({3, 600, 86400});
        for (int i = 0; i < 3; ++i)
            directory->SignIn("kim", kOtherPassword);
        TVrelUser user = *directory->FindUser("kim");
        QCOMPARE(user.LockedUntil.toMSecsSinceEpoch(), kStart + 600 * 1000);
        QCOMPARE(directory->Users().front().LockedUntil, user.LockedUntil);
        directory->Unlock("kim");
        QVERIFY(!directory->FindUser("kim")->LockedUntil.isValid());
        QVERIFY(directory->SignIn("kim", kPassword).Succeeded());

        for (int i = 0; i < 3; ++i)
            directory->SignIn("kim", kOtherPassword);
        QCOMPARE(directory->SignIn("kim", kPassword).Outcome, TSignInOutcome::Locked);
        directory->SetPassword("kim", kOtherPassword);
        QCOMPARE(directory->SignIn("kim", kPassword).Outcome, TSignInOutcome::Refused);
        QVERIFY(directory->SignIn("kim", kOtherPassword).Succeeded());
    }

    // What is stored is a salted Argon2id hash: the password shows nowhere
    // in the database, and one password gives two users two hashes.
    void passwordsStoredAsHashes()
    {
        {
            auto directory = open();
            directory->AddUser("kim", QString(), 1, true, kPassword);
            directory->AddUser("lee", QString(), 2, true, kPassword);
            directory->SignIn("kim", kOtherPassword); // a failure is stored too
        }
        const QString kim = rawHash("kim"), lee = rawHash("lee");
        QVERIFY2(kim.startsWith(u"$argon2id$v=19$m=8,t=1,p=1$"), qPrintable(kim));
        QVERIFY(lee.startsWith(u"$argon2id$v=19$m=8,t=1,p=1$"));
        QVERIFY(kim != lee);
        QCOMPARE(kim.section(u'$', 4, 4).size(), 22); // 16 bytes of salt
        QVERIFY(kim.section(u'$', 4, 4) != lee.section(u'$', 4, 4));
        for (const QString &text : everyText()) {
            QVERIFY(!text.contains(kPassword));
            QVERIFY(!text.contains(kOtherPassword));
        }
        if (FServer.Postgres())
            return;
        // Every byte of the file and its journal, in UTF-8 and in UTF-16.
        QDirIterator files(FDir->path(), QDir::Files);
        int seen = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString &secret : {kPassword, kOtherPassword}) {
                QVERIFY(!bytes.contains(secret.toUtf8()));
                QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)));
            }
            ++seen;
        }
        QVERIFY(seen >= 1);
        // The file is its owner's alone.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(FConnection).constData(), &info), 0);
        QCOMPARE(info.st_mode & 077, 0u);
    }

    // The default cost, once: 64 MiB and two passes, and a sign-in with it.
    void defaultCost()
    {
        TVrelUserDirectory directory(FConnection, TVrelUserDirectory::TOpenMode::CreateIfMissing);
        QCOMPARE(directory.PasswordCost(), TVrelPasswordCost::Default());
        directory.AddUser("kim", QString(), 1, true, kPassword);
        QVERIFY(rawHash("kim").startsWith(u"$argon2id$v=19$m=65536,t=2,p=1$"));
        QVERIFY(directory.SignIn("kim", kPassword).Succeeded());
        QCOMPARE(directory.SignIn("kim", kOtherPassword).Outcome, TSignInOutcome::Refused);
    }

    // A hash made at another cost is renewed at the directory's cost when
    // its user signs in (the password is known only then).
    void hashRenewedAtSignIn()
    {
        open()->AddUser("kim", QString(), 1, true, kPassword);
        QVERIFY(rawHash("kim").contains(u"m=8,t=1"));
        {
            TVrelUserDirectory directory(FConnection, TVrelUserDirectory::TOpenMode::OpenExisting, {2, 16384});
            QCOMPARE(directory.SignIn("kim", kOtherPassword).Outcome, TSignInOutcome::Refused);
            QVERIFY(rawHash("kim").contains(u"m=8,t=1"));
            QVERIFY(directory.SignIn("kim", kPassword).Succeeded());
        }
        QVERIFY2(rawHash("kim").contains(u"m=16,t=2"), qPrintable(rawHash("kim")));
        QVERIFY(open()->SignIn("kim", kPassword).Succeeded());
    }

    void hashFunctions()
    {
        const QByteArray hash = HashPassword(kPassword, TVrelPasswordCost::Minimal());
        QVERIFY(IsPasswordHash(hash));
        QVERIFY(VerifyPassword(hash, kPassword));
        QVERIFY(!VerifyPassword(hash, kOtherPassword));
        QVERIFY(!VerifyPassword(hash.left(hash.size() - 1), kPassword));
        QVERIFY(!VerifyPassword(QByteArray(), kPassword));
        QVERIFY(!VerifyPassword(QByteArray("$argon2id$") + QByteArray(200, 'a'), kPassword));
        QVERIFY(!VerifyPassword(kPassword.toUtf8(), kPassword)); // a plain text is no hash
        QVERIFY(!PasswordHashNeedsRenewal(hash, TVrelPasswordCost::Minimal()));
        QVERIFY(PasswordHashNeedsRenewal(hash, TVrelPasswordCost::Default()));
        // Korean passwords are hashed as UTF-8.
        const QString korean = u"비밀번호한글입니다"_qs;
        QVERIFY(VerifyPassword(HashPassword(korean, TVrelPasswordCost::Minimal()), korean));
    }

    // A new directory gets the tables of this program; opening it again
    // finds them.
    void schemaCreated()
    {
        QCOMPARE(open()->FoundSchemaVersion(), 0);
        auto directory = open(TVrelUserDirectory::TOpenMode::OpenExisting);
        QCOMPARE(directory->FoundSchemaVersion(), TVrelUserDirectory::kSchemaVersion);
        QVERIFY(directory->Users().empty());
    }

    // Tables of the first layout (users only, no failure counts, no last
    // sign-in) are brought up to date, and what they hold stays.
    void schemaUpgraded()
    {
        const QString hash = QString::fromLatin1(HashPassword(kPassword, TVrelPasswordCost::Minimal()));
        rawExec({
            "CREATE TABLE vrel_schema (version INTEGER NOT NULL)",
            "INSERT INTO vrel_schema (version) VALUES (1)",
            "CREATE TABLE vrel_users (login_key VARCHAR(64) PRIMARY KEY, login VARCHAR(64) NOT NULL,"
            " display_name VARCHAR(200) NOT NULL,"
            " user_groups INTEGER NOT NULL CHECK (user_groups BETWEEN 0 AND 65535),"
            " enabled INTEGER NOT NULL CHECK (enabled IN (0, 1)), password_hash VARCHAR(255) NOT NULL,"
            " revision BIGINT NOT NULL, created_at BIGINT NOT NULL, changed_at BIGINT NOT NULL)",
            "INSERT INTO vrel_users VALUES ('kim', 'Kim', 'Kim Sales', 6, 1, '" + hash + "', 3, 1, 1)",
        });
        auto directory = open(TVrelUserDirectory::TOpenMode::OpenExisting);
        QCOMPARE(directory->FoundSchemaVersion(), 1);
        const std::vector<TVrelUser> users = directory->Users();
        QCOMPARE(users.size(), size_t(1));
        QCOMPARE(users[0].Login, u"Kim"_qs);
        QCOMPARE(users[0].Groups, quint16(6));
        QCOMPARE(users[0].Revision, 3);
        QVERIFY(!users[0].LastSignIn.isValid());
        QCOMPARE(directory->SignIn("kim", kOtherPassword).Outcome, TSignInOutcome::Refused);
        QCOMPARE(directory->FindUser("kim")->FailedSignIns, 1);
        QCOMPARE(directory->SignIn("kim", kPassword).Level(), quint16(6));
        QCOMPARE(open(TVrelUserDirectory::TOpenMode::OpenExisting)->FoundSchemaVersion(), TVrelUserDirectory::kSchemaVersion);
    }

    // Tables a newer program made are left alone, with a message that says so.
    void newerSchemaRefused()
    {
        open()->AddUser("kim", QString(), 1, true, kPassword);
        rawExec({"UPDATE vrel_schema SET version = 3"});
        const QString message = errorOf([&] { open(TVrelUserDirectory::TOpenMode::OpenExisting); });
        QVERIFY2(message.contains(u"layout 3, made by a newer program"), qPrintable(message));
        QVERIFY(message.contains(u"up to 2"));
        QVERIFY(message.contains(u"Use a newer program"));
        QVERIFY(!errorOf([&] { open(TVrelUserDirectory::TOpenMode::CreateIfMissing); }).isEmpty());
        rawExec({"UPDATE vrel_schema SET version = 2"}); // nothing else was touched
        QCOMPARE(open()->Users().size(), size_t(1));
    }

    // Opening what is not (yet) a directory.
    void notADirectory()
    {
        const QString message = errorOf([&] { open(TVrelUserDirectory::TOpenMode::OpenExisting); });
        if (FServer.Postgres()) {
            QVERIFY2(message.contains(u"holds no user directory yet"), qPrintable(message));
            rawExec({"CREATE TABLE accounts (id INTEGER)"});
            QVERIFY(errorOf([&] { open(TVrelUserDirectory::TOpenMode::OpenExisting); }).contains(u"is not a user directory"));
            return;
        }
        QVERIFY2(message.contains(u"there is no user directory"), qPrintable(message));
        QVERIFY(!QFile::exists(FConnection)); // and none was made
        QFile garbage(FConnection);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        QVERIFY(errorOf([&] { open(); }).contains(u"is not a user directory"));
        QVERIFY(errorOf([&] { TVrelUserDirectory(FDir->path()); }).contains(u"is a folder"));
    }

    // Connection texts: what is taken and what is refused, and that a
    // password in one is never repeated.
    void connectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // a part of the message
        QTest::newRow("password in the URL") << "postgresql://kim:Geheim-77@127.0.0.1/users" << "does not belong";
        QTest::newRow("password parameter") << "postgresql://127.0.0.1/users?password=Geheim-77" << "does not belong";
        QTest::newRow("no database") << "postgres://127.0.0.1" << "names no database";
        QTest::newRow("unknown parameter") << "postgresql://127.0.0.1/users?colour=blue" << "unknown connection parameter colour";
        QTest::newRow("bad port") << "postgresql://127.0.0.1/users?port=99999" << "no port number";
        QTest::newRow("other scheme") << "mysql://127.0.0.1/users" << "unknown kind of user directory mysql://";
        QTest::newRow("empty") << "" << "no file named";
        QTest::newRow("missing password file") << "postgresql://127.0.0.1/users?passfile=/nonexistent/pw" << "cannot read the password file";
    }
    void connectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const QString message = errorOf([&] { TVrelUserDirectory directory(text); });
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(!message.contains(u"Geheim"));
    }

    // A password file others may read is refused before anything connects.
    void passwordFileReadableByOthers()
    {
        const QString file = FDir->filePath("pw");
        QFile pw(file);
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("Geheim-77\n");
        pw.close();
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        const QString message = errorOf([&] { TVrelUserDirectory("postgresql://127.0.0.1:1/users?passfile=" + file); });
        QVERIFY2(message.contains(u"may be read by others (mode 644)"), qPrintable(message));
        QVERIFY(!message.contains(u"Geheim"));
    }

    // The ways of naming an SQLite file.
    void sqliteNames()
    {
        if (FServer.Postgres())
            QSKIP("names of SQLite files: the SQLite run tries them");
        for (const QString &text : {"sqlite:" + FConnection, "sqlite://" + FConnection, FConnection}) {
            TVrelUserDirectory directory(text, TVrelUserDirectory::TOpenMode::CreateIfMissing, TVrelPasswordCost::Minimal());
            QCOMPARE(directory.Backend(), TVrelUserDirectory::TBackend::SQLite);
            QCOMPARE(directory.Description(), FConnection);
        }
    }

    // Administration: each change touches what it names.
    void administration()
    {
        auto directory = open();
        TVrelUser kim = directory->AddUser(u"Kim"_qs, u"  김영업 "_qs, 0x0005, true, kPassword);
        QCOMPARE(kim.Login, u"Kim"_qs);
        QCOMPARE(kim.DisplayName, u"김영업"_qs);
        QCOMPARE(kim.Revision, 1);
        QCOMPARE(directory->AddUser("lee", QString(), 0, false, kPassword).DisplayName, u"lee"_qs);

        TVrelUserChange change;
        change.AddGroups = 0x0002;
        change.RemoveGroups = 0x0001;
        kim = directory->UpdateUser("kim", change);
        QCOMPARE(kim.Groups, quint16(0x0006));
        QCOMPARE(kim.DisplayName, u"김영업"_qs);
        QCOMPARE(kim.Revision, 2);

        change = {};
        change.Groups = 0x8000;
        change.Enabled = false;
        change.DisplayName = u"김 과장"_qs;
        kim = directory->UpdateUser("KIM", change);
        QCOMPARE(kim.Groups, quint16(0x8000));
        QVERIFY(!kim.Enabled);
        QCOMPARE(kim.DisplayName, u"김 과장"_qs);

        // An editor that writes back what it read is told when it is stale.
        change = {};
        change.Enabled = true;
        change.ExpectedRevision = 2;
        QVERIFY_THROWS_EXCEPTION(EUserChanged, directory->UpdateUser("kim", change));
        change.ExpectedRevision = kim.Revision;
        QVERIFY(directory->UpdateUser("kim", change).Enabled);

        QCOMPARE(directory->Users().size(), size_t(2));
        QCOMPARE(directory->Users().front().Login, u"Kim"_qs); // ordered by name
        directory->RemoveUser("kim");
        QVERIFY(!directory->FindUser("kim"));
        QCOMPARE(directory->Users().size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(EUserNotFound, directory->RemoveUser("kim"));
        QVERIFY_THROWS_EXCEPTION(EUserNotFound, directory->UpdateUser("kim", change));
        QVERIFY_THROWS_EXCEPTION(EUserNotFound, directory->SetPassword("kim", kPassword));
        QVERIFY_THROWS_EXCEPTION(EUserNotFound, directory->Unlock("kim"));
    }

    // What AddUser refuses.
    void refusedUsers_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("taken, other case") << "LEE" << "" << kPassword << "already exists";
        QTest::newRow("empty login") << "" << "" << kPassword << "is no login name";
        QTest::newRow("space") << "kim lee" << "" << kPassword << "is no login name";
        QTest::newRow("slash") << "kim/lee" << "" << kPassword << "is no login name";
        QTest::newRow("too long") << QString(65, u'a') << "" << kPassword << "is no login name";
        QTest::newRow("short password") << "kim" << "" << "1234567" << "at least 8 characters";
        QTest::newRow("line break in name") << "kim" << "김\n영업" << kPassword << "no line breaks";
    }
    void refusedUsers()
    {
        QFETCH(QString, login);
        QFETCH(QString, displayName);
        QFETCH(QString, password);
        QFETCH(QString, error);
        auto directory = open();
        directory->AddUser("lee", QString(), 0, true, kOtherPassword);
        const QString message = errorOf([&] { directory->AddUser(login, displayName, 1, true, password); });
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(!message.contains(password));
        QCOMPARE(directory->Users().size(), size_t(1));
    }

    void koreanLogin()
    {
        auto directory = open();
        QVERIFY(TVrelUserDirectory::IsValidLogin(u"홍길동"_qs));
        directory->AddUser(u"홍길동"_qs, QString(), 1, true, kPassword);
        QVERIFY(directory->SignIn(u"홍길동"_qs, kPassword).Succeeded());
    }

    // Two administrators at once, in two processes: one sets the groups
    // again and again while the other renames the user and turns it off and
    // on. Every change of each survives; none is lost to the other.
    void twoProcessesChangeOneUser()
    {
        open()->AddUser("kim", QString(), 0, true, kPassword);
        const int count = 25;
        QProcess groups, enable;
        for (auto [process, action] : {std::pair{&groups, "groups"}, std::pair{&enable, "enable"}}) {
            process->start(QStringLiteral(VREL_BIN_DIR "/userdirectory_worker"),
                           {FConnection, action, "kim", QString::number(count)});
            QVERIFY(process->waitForReadyRead(30000));
            QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
        }
        groups.write("go\n");
        enable.write("go\n");
        for (QProcess *process : {&groups, &enable}) {
            QVERIFY(process->waitForFinished(120000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        const TVrelUser kim = *open()->FindUser("kim");
        QCOMPARE(int(kim.Groups), count);
        QCOMPARE(kim.DisplayName, QStringLiteral("name %1").arg(count));
        QCOMPARE(kim.Enabled, count % 2 == 0);
        QCOMPARE(kim.Revision, 1 + 2 * count);
    }

    // Failed sign-ins from two desktops at once all count.
    void twoProcessesCountFailures()
    {
        auto directory = open();
        directory->AddUser("kim", QString(), 1, true, kPassword);
        const int count = 15;
        QProcess a, b;
        for (QProcess *process : {&a, &b}) {
            process->start(QStringLiteral(VREL_BIN_DIR "/userdirectory_worker"),
                           {FConnection, "fail", "kim", QString::number(count)});
            QVERIFY(process->waitForReadyRead(30000));
            process->readLine();
        }
        for (QProcess *process : {&a, &b})
            process->write(kOtherPassword.toUtf8() + '\n');
        for (QProcess *process : {&a, &b}) {
            QVERIFY(process->waitForFinished(120000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        directory->SetClock(nullptr);
        QCOMPARE(directory->FindUser("kim")->FailedSignIns, 2 * count);
    }

    // Nothing the directory says (its log at every level, its errors)
    // holds a password.
    void passwordsNeverSaid()
    {
        static QStringList said;
        said.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vrel.users.debug=true\nvrel.users.info=true"));
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            said.append(text);
        });
        {
            auto directory = open();
            directory->AddUser("kim", QString(), 1, true, kPassword);
            said << errorOf([&] { directory->AddUser("kim", QString(), 1, true, kOtherPassword); });
            said << errorOf([&] { directory->AddUser("lee", QString(), 1, true, u"short"_qs); });
            said << errorOf([&] { directory->SetPassword("nobody", kOtherPassword); });
            directory->SignIn("kim", kOtherPassword);
            directory->SignIn("nobody", kOtherPassword);
            directory->SignIn("kim", kPassword);
            directory->SetPassword("kim", kOtherPassword);
            TVrelUserChange off;
            off.Enabled = false;
            directory->UpdateUser("kim", off);
            directory->SignIn("kim", kOtherPassword);
            directory->RemoveUser("kim");
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(said.size() >= 8);
        const QString all = said.join(u'\n');
        QVERIFY2(all.contains(u"kim"), qPrintable(all));
        QVERIFY(!all.contains(kPassword));
        QVERIFY(!all.contains(kOtherPassword));
        QVERIFY(!all.contains(u"short"));
    }
};

QTEST_GUILESS_MAIN(TestUserDirectory)
#include "tst_userdirectory.moc"

/*
 * Keeps user accounts in an SQLite file or a PostgreSQL database through Qt SQL. A connection text
 * is parsed into a TConnection, then a private object opens a uniquely named Qt connection and
 * creates or upgrades the tables step by step inside one write transaction; the constructor must
 * succeed before any other call. Every public method then works through the private Run and Plain
 * helpers, which turn any SQL error into EUserDirectoryError. Login names are folded into the key
 * by which both the user table and the separate sign-in failure table are looked up. SignIn counts
 * failures per key, locks a key after Policy.Attempts failures, and verifies a dummy hash for
 * unknown names so that they take as long as known ones.
 */
#include "vrelUserDirectory.h"

#include "vrelPasswordHash_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sign-ins, changes and upgrades, for the developer (QT_LOGGING_RULES="vrel.users.info=true").
Q_LOGGING_CATEGORY(lcUsers, "vrel.users", QtWarningMsg)

const int TVrelUserDirectory::kSchemaVersion = 2;
// Counted in QString (UTF-16) units by checkPassword, whereas the upper bound kMaxPasswordBytes is
// counted in UTF-8 bytes.
const int TVrelUserDirectory::kMinPasswordLength = 8;

namespace {

// The same bound is used by the IsValidLogin pattern and by the VARCHAR(64) key columns, so a
// valid login always fits its column.
constexpr int kMaxLoginLength = 64;
constexpr int kMaxDisplayNameLength = 200;
// Shared by checkPassword, SignIn and readPasswordFile, so a password read from a file can be no
// longer than one a user may set.
constexpr int kMaxPasswordBytes = 4096;
// How long an SQLite connection waits for another process's write.
constexpr int kSqliteBusyMilliseconds = 15000;
// The key of the PostgreSQL advisory lock that makes one process at a time
// create or upgrade the tables ("vrelUSR" in ASCII).
constexpr qint64 kSchemaLockKey = 0x7672656c555352;

// The table layout, step by step: a new database runs every step, an older
// one the steps it lacks. Each step runs in the transaction that records
// its number. SQL common to SQLite and PostgreSQL.
const char *const kStep1[] = {
    "CREATE TABLE vrel_schema (version INTEGER NOT NULL)",
    "INSERT INTO vrel_schema (version) VALUES (0)",
    "CREATE TABLE vrel_users ("
    " login_key VARCHAR(64) PRIMARY KEY,"     // the login name folded: what is looked up
    " login VARCHAR(64) NOT NULL,"            // as it was given
    " display_name VARCHAR(200) NOT NULL,"
    " user_groups INTEGER NOT NULL CHECK (user_groups BETWEEN 0 AND 65535),"
    " enabled INTEGER NOT NULL CHECK (enabled IN (0, 1)),"
    " password_hash VARCHAR(255) NOT NULL,"
    " revision BIGINT NOT NULL,"
    " created_at BIGINT NOT NULL,"            // milliseconds since 1970, UTC
    " changed_at BIGINT NOT NULL)",
};
// Failed sign-ins are kept per login name apart from the users, so that
// counting them never writes a user's row (and never meets an
// administrator's change there), and so that names nobody holds lock alike.
const char *const kStep2[] = {
    "ALTER TABLE vrel_users ADD COLUMN last_sign_in BIGINT",
    "CREATE TABLE vrel_sign_in_failures ("
    " login_key VARCHAR(64) PRIMARY KEY,"
    " failures INTEGER NOT NULL,"
    " last_failure BIGINT NOT NULL,"
    " locked_until BIGINT NOT NULL)",
};
// One step of the table layout: an array of statements and its length, where kSteps[n - 1] takes a
// database from layout n - 1 to layout n.
struct TSchemaStep {
    const char *const *Statements;
    size_t Count;
};
const TSchemaStep kSteps[] = {
    {kStep1, std::size(kStep1)},
    {kStep2, std::size(kStep2)},
};
// Adding a step also means raising kSchemaVersion and this count together, because EnsureSchema
// indexes kSteps by version numbers up to kSchemaVersion.
static_assert(std::size(kSteps) == 2, "kSchemaVersion counts the steps");

// ReadUser reads these by position 0 to 8, so the order here and in ReadUser must stay the same;
// through the LEFT JOIN a user without a failure row gets NULL in the three f columns.
const QString kUserColumns = QStringLiteral(
    "u.login, u.display_name, u.user_groups, u.enabled, u.last_sign_in, u.revision,"
    " f.failures, f.last_failure, f.locked_until");
const QString kUserFrom = QStringLiteral(
    " FROM vrel_users u LEFT JOIN vrel_sign_in_failures f ON f.login_key = u.login_key");

// Normalizes to NFC first, so that composed and decomposed spellings of a letter give the same
// key, and then case-folds; "Anna" and "ANNA" both become "anna".
QString foldLogin(const QString &login)
{
    return login.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// A NULL column, such as last_sign_in of a user who never signed in, becomes an invalid QDateTime
// rather than the start of 1970.
QDateTime fromMilliseconds(const QVariant &value)
{
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

// The parts of a connection text.
struct TConnection {
    TVrelUserDirectory::TBackend Backend = TVrelUserDirectory::TBackend::SQLite;
    QString Path; // SQLite
    QString Host, Database, User, Options, Password;
    // -1 means no port was given, and Open then leaves the driver's default port.
    int Port = -1;
    bool HasPassword = false;
    // The text that messages and logs show: the file path, or a rebuilt URL that never holds a
    // password.
    QString Description;
};

// Refuses the file unless it is a regular file with no group or other permission bits set; a file
// of mode 0640, for example, is refused with "mode 640". Only the first line is used, with its
// line end stripped.
QString readPasswordFile(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat info {};
    if (::stat(local.constData(), &info) != 0)
        throw EUserDirectoryError(QStringLiteral("cannot read the password file %1: %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(info.st_mode))
        throw EUserDirectoryError(QStringLiteral("the password file %1 is not a file").arg(path));
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        throw EUserDirectoryError(
            QStringLiteral("the password file %1 may be read by others (mode %2); let its owner alone read it "
                           "(chmod 600 %1)")
                .arg(path)
                .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0')));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUserDirectoryError(QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
    // The two extra bytes leave room for a "\r\n" after a password of the longest allowed length.
    QByteArray line = file.readLine(kMaxPasswordBytes + 2);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString password = QString::fromUtf8(line);
    // Zeroes the byte copy; the returned QString still holds the password, and Open clears that
    // copy once connected.
    std::fill(line.begin(), line.end(), '\0');
    if (password.isEmpty())
        throw EUserDirectoryError(QStringLiteral("the password file %1 holds no password on its first line").arg(path));
    return password;
}

TConnection parseConnection(const QString &text)
{
    TConnection c;
    const bool postgres = text.startsWith(u"postgresql://") || text.startsWith(u"postgres://");
    if (!postgres) {
        if (text.startsWith(u"sqlite://"))
            c.Path = text.mid(9);
        else if (text.startsWith(u"sqlite:"))
            c.Path = text.mid(7);
        else if (text.contains(u"://"))
            throw EUserDirectoryError(
                QStringLiteral("unknown kind of user directory %1: give a file path, sqlite:PATH or "
                               "postgresql://HOST/DATABASE")
                    .arg(text.left(text.indexOf(u"://") + 3)));
        else
            c.Path = text;
        if (c.Path.isEmpty())
            throw EUserDirectoryError(QStringLiteral("no file named for the user directory"));
        c.Description = c.Path;
        return c;
    }
    c.Backend = TVrelUserDirectory::TBackend::PostgreSQL;
    // StrictMode makes a malformed text fail here instead of being quietly repaired into another
    // address.
    const QUrl url(text, QUrl::StrictMode);
    // Nothing of a text that may hold a password is repeated in a message.
    if (!url.isValid())
        throw EUserDirectoryError(QStringLiteral("the PostgreSQL connection text is not a valid URL: %1")
                                      .arg(url.errorString().section(u';', 0, 0)));
    if (!url.password().isEmpty())
        throw EUserDirectoryError(QStringLiteral(
            "a password does not belong in the connection text, where process lists and shell histories show it: "
            "put it in a file readable by you alone and name it with passfile=FILE, or use PGPASSWORD or ~/.pgpass"));
    c.Host = url.host();
    c.Port = url.port(-1);
    // The URL path "/users" names the database "users"; mid(1) drops the leading slash.
    c.Database = url.path().mid(1);
    c.User = url.userName();
    QString passFile;
    QStringList options;
    static const QStringList kPassedOn{
        QStringLiteral("sslmode"),        QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),         QStringLiteral("connect_timeout"), QStringLiteral("application_name"),
        QStringLiteral("target_session_attrs")};
    // Query items are applied in order, so they override what the URL itself gave, and of a
    // repeated key the last one wins.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == u"user") {
            c.User = value;
        } else if (key == u"host") {
            c.Host = value;
        } else if (key == u"port") {
            bool ok = false;
            c.Port = value.toInt(&ok);
            // "port=0", "port=70000" and "port=abc" are all refused rather than left to the
            // driver.
            if (!ok || c.Port <= 0 || c.Port > 65535)
                throw EUserDirectoryError(QStringLiteral("port=%1 is no port number").arg(value));
        } else if (key == u"dbname") {
            c.Database = value;
        } else if (key == u"passfile") {
            passFile = value;
        } else if (key == u"password") {
            throw EUserDirectoryError(QStringLiteral(
                "a password does not belong in the connection text: name a file readable by you alone with "
                "passfile=FILE, or use PGPASSWORD or ~/.pgpass"));
        } else if (kPassedOn.contains(key)) {
            // Qt's connect options are a ";"-separated list of key=value pairs (joined at the
            // end), so a value holding either sign could smuggle in another option.
            if (value.contains(u';') || value.contains(u'='))
                throw EUserDirectoryError(QStringLiteral("the value of %1 may not hold \";\" or \"=\"").arg(key));
            options.append(key + u'=' + value);
        } else {
            throw EUserDirectoryError(QStringLiteral("unknown connection parameter %1").arg(key));
        }
    }
    if (c.Database.isEmpty())
        throw EUserDirectoryError(QStringLiteral("the connection text names no database (postgresql://HOST/DATABASE)"));
    // A server that does not answer must not freeze a sign-in for ever.
    if (!std::any_of(options.cbegin(), options.cend(), [](const QString &o) { return o.startsWith(u"connect_timeout="); }))
        options.append(QStringLiteral("connect_timeout=10"));
    c.Options = options.join(u';');
    // The password file is read only after every item has been checked, so a wrong parameter is
    // reported before any file is touched.
    if (!passFile.isEmpty()) {
        c.Password = readPasswordFile(passFile);
        c.HasPassword = true;
    }
    c.Description = QStringLiteral("postgresql://%1%2%3/%4")
                        .arg(c.User.isEmpty() ? QString() : c.User + u'@',
                             c.Host.startsWith(u'/') ? QString() : c.Host,
                             c.Port > 0 ? QStringLiteral(":%1").arg(c.Port) : QString(), c.Database);
    return c;
}

} // namespace

// State behind one TVrelUserDirectory: the open Qt connection, the hashing cost, the lock policy
// and the clock that all sign-in arithmetic uses.
class TVrelUserDirectoryPrivate {
public:
    TConnection Connection;
    // Unique per instance, so that several directories in one process never share a Qt connection.
    QString Name; // of the Qt SQL connection
    QSqlDatabase Db;
    TVrelPasswordCost Cost;
    TVrelLockPolicy Policy;
    std::function<qint64()> Clock;
    int FoundVersion = 0;
    // Built lazily by Dummy(); not stored in any table.
    QByteArray DummyHash; // verified for names nobody holds, so that they cost the same

    // Milliseconds since 1970 UTC, the same unit as every time column; SetClock can replace it.
    qint64 Now() const { return Clock ? Clock() : QDateTime::currentMSecsSinceEpoch(); }
    bool Sqlite() const { return Connection.Backend == TVrelUserDirectory::TBackend::SQLite; }

    // Prefers the database's own message and falls back to the driver's; never returns, so callers
    // can use it in place of a throw.
    [[noreturn]] void Fail(const QString &what, const QSqlError &error) const
    {
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.driverText().trimmed();
        throw EUserDirectoryError(QStringLiteral("user directory %1: %2: %3").arg(Connection.Description, what, text));
    }

    // Prepares, binds values positionally in list order and executes; the order of the list must
    // match the order of the "?" marks in sql. Throws on any failure, so a returned query has
    // always run.
    QSqlQuery Run(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(Db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            Fail(QStringLiteral("cannot prepare a query"), query.lastError());
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            Fail(QStringLiteral("a query failed"), query.lastError());
        return query;
    }

    void Plain(const QString &sql) const
    {
        QSqlQuery query(Db);
        if (!query.exec(sql))
            Fail(QStringLiteral("a query failed"), query.lastError());
    }

    // One transaction that writes: SQLite takes its write lock at the start
    // (and waits for it), so that a transaction never fails half-way on
    // another process's write; rolled back unless committed.
    class TWrite {
    public:
        // Opening the transaction in the constructor means every statement between here and Commit
        // belongs to it.
        explicit TWrite(const TVrelUserDirectoryPrivate &d) : FD(d)
        {
            FD.Plain(FD.Sqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        }
        // Runs when Commit was not reached, including while an exception unwinds; a failing
        // ROLLBACK is ignored, as a destructor must not throw.
        ~TWrite()
        {
            if (!FDone) {
                QSqlQuery query(FD.Db);
                query.exec(QStringLiteral("ROLLBACK"));
            }
        }
        // If COMMIT fails, Plain throws before FDone is set, so the destructor still tries a
        // ROLLBACK.
        void Commit()
        {
            FD.Plain(QStringLiteral("COMMIT"));
            FDone = true;
        }

    private:
        // A reference: a TWrite must not outlive the private object it was made from.
        const TVrelUserDirectoryPrivate &FD;
        bool FDone = false;
    };

    // Whether the schema the directory works in (PostgreSQL: the first of the
    // search path, where CREATE TABLE puts tables) has the table `name`, or
    // any table when `name` is empty.
    bool HasTable(const QString &name) const
    {
        // Both the pattern and the name are bound to the two "?" marks, '*' standing for "any
        // table"; PostgreSQL needs the CASTs to know the parameters' type.
        const QString sql =
            Sqlite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                                       " AND name NOT LIKE 'sqlite_%' AND (? = '*' OR name = ?)")
                     : QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()"
                                       " AND (CAST(? AS TEXT) = '*' OR tablename = CAST(? AS TEXT))");
        const QString pattern = name.isEmpty() ? QStringLiteral("*") : name;
        QSqlQuery query = Run(sql, {pattern, pattern});
        // With no result row it answers false.
        return query.next() && query.value(0).toInt() > 0;
    }
    void Open(TVrelUserDirectory::TOpenMode mode);
    void EnsureSchema(TVrelUserDirectory::TOpenMode mode);
    TVrelUser ReadUser(const QSqlQuery &query, qint64 now) const;
    std::optional<TVrelUser> Find(const QString &key) const;
    void RecordFailure(const QString &key, qint64 now) const;
    QByteArray Dummy();
};

void TVrelUserDirectoryPrivate::Open(TVrelUserDirectory::TOpenMode mode)
{
    // Qt finds its database drivers through the application object.
    if (!QCoreApplication::instance())
        throw EUserDirectoryError(QStringLiteral("the user directory needs an application object (QCoreApplication)"));
    // The counter keeps names apart within the process, and the UUID keeps them apart even if the
    // counter is reset.
    static std::atomic<int> serial{0};
    Name = QStringLiteral("vrel.users.%1.%2").arg(++serial).arg(QUuid::createUuid().toString(QUuid::Id128));
    if (Sqlite()) {
        const QString &path = Connection.Path;
        const QFileInfo info(path);
        if (info.isDir())
            throw EUserDirectoryError(QStringLiteral("user directory %1 is a folder, not a file").arg(path));
        // Creating the file with mode 0600 and O_EXCL fixes its permissions before SQLite writes
        // anything. EEXIST means another process created it meanwhile, which is accepted.
        if (!info.exists()) {
            if (mode == TVrelUserDirectory::TOpenMode::OpenExisting)
                throw EUserDirectoryError(QStringLiteral("there is no user directory %1").arg(path));
            // Made readable by its owner alone: it holds the password hashes.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                throw EUserDirectoryError(QStringLiteral("cannot create the user directory %1: %2")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            if (fd >= 0)
                ::close(fd);
        }
        // The registered name must later be removed with removeDatabase, as the constructor's
        // error path and the destructor do.
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(path);
        Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMilliseconds));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw EUserDirectoryError(QStringLiteral(
                "user directory %1: the PostgreSQL driver of Qt is not installed (Debian: libqt6sql6-psql)")
                                          .arg(Connection.Description));
        Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Name);
        Db.setHostName(Connection.Host);
        if (Connection.Port > 0)
            Db.setPort(Connection.Port);
        Db.setDatabaseName(Connection.Database);
        Db.setUserName(Connection.User);
        if (Connection.HasPassword)
            Db.setPassword(Connection.Password);
        Db.setConnectOptions(Connection.Options);
    }
    // Fail throws, so every line below runs on an open connection.
    if (!Db.open())
        Fail(QStringLiteral("cannot connect"), Db.lastError());
    // The password has done its work; the driver keeps what it needs.
    Connection.Password.fill(u'\0');
    Connection.Password.clear();
    if (Sqlite()) {
        QSqlQuery probe(Db);
        if (!probe.exec(QStringLiteral("PRAGMA schema_version")))
            throw EUserDirectoryError(QStringLiteral("%1 is not a user directory: %2")
                                          .arg(Connection.Description, probe.lastError().databaseText()));
        probe.finish();
        // Readers do not wait for a writer, nor a writer for readers; every
        // commit reaches the disk before it returns.
        Plain(QStringLiteral("PRAGMA journal_mode=WAL"));
        Plain(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    // Runs last, so that the layout check and any upgrade use the journal mode and synchronous
    // setting just set.
    EnsureSchema(mode);
}

// Reads the layout version and runs the missing steps, all in one write transaction. On PostgreSQL
// the advisory lock, released at the end of the transaction, makes concurrent openers wait for
// each other; on SQLite, BEGIN IMMEDIATE already does.
void TVrelUserDirectoryPrivate::EnsureSchema(TVrelUserDirectory::TOpenMode mode)
{
    TWrite write(*this);
    if (!Sqlite())
        Run(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))"), {kSchemaLockKey});
    int version = 0;
    if (HasTable(QStringLiteral("vrel_schema"))) {
        QSqlQuery query = Run(QStringLiteral("SELECT version FROM vrel_schema"));
        int rows = 0;
        while (query.next()) {
            version = query.value(0).toInt();
            ++rows;
        }
        // The version table must hold exactly one row; no row or several rows make the version
        // ambiguous, so the directory is refused.
        if (rows != 1)
            throw EUserDirectoryError(QStringLiteral("user directory %1 is damaged: its version table has %2 rows")
                                          .arg(Connection.Description)
                                          .arg(rows));
    } else if (mode == TVrelUserDirectory::TOpenMode::OpenExisting) {
        // In OpenExisting mode a database without the version table is refused, and the message
        // tells an empty database from one that holds other tables.
        throw EUserDirectoryError(
            !HasTable(QString())
                ? QStringLiteral("%1 holds no user directory yet (adding the first user makes one)").arg(Connection.Description)
                : QStringLiteral("%1 is not a user directory (it has other tables)").arg(Connection.Description));
    }
    // The version before any upgrade: 0 for a directory created now.
    FoundVersion = version;
    if (version > TVrelUserDirectory::kSchemaVersion)
        throw EUserDirectoryError(
            QStringLiteral("user directory %1 has the table layout %2, made by a newer program; this program knows "
                           "layouts up to %3 and leaves it alone. Use a newer program.")
                .arg(Connection.Description)
                .arg(version)
                .arg(TVrelUserDirectory::kSchemaVersion));
    // Returning destroys the TWrite, whose destructor rolls back the transaction that only read.
    if (version == TVrelUserDirectory::kSchemaVersion)
        return; // rolled back: nothing was written
    // For a new database the version is 0, so step 1 creates vrel_schema and records 1, then step
    // 2 records 2; a database at layout 1 runs step 2 alone.
    for (int step = version + 1; step <= TVrelUserDirectory::kSchemaVersion; ++step) {
        const TSchemaStep &s = kSteps[step - 1];
        for (size_t i = 0; i < s.Count; ++i)
            Plain(QString::fromLatin1(s.Statements[i]));
        Run(QStringLiteral("UPDATE vrel_schema SET version = ?"), {step});
    }
    write.Commit();
    // Logs upgrades only; creating a new directory starts from version 0 and is not logged here.
    if (version > 0)
        qCInfo(lcUsers) << "user directory" << Connection.Description << "upgraded from layout" << version << "to"
                        << TVrelUserDirectory::kSchemaVersion;
}

// The failure count shown is the one RecordFailure would still build on: it reads as 0 once a lock
// has run out or the last failure is older than ForgetSeconds. With ForgetSeconds 3600, a failure
// 2 hours ago shows 0 failures and no lock.
TVrelUser TVrelUserDirectoryPrivate::ReadUser(const QSqlQuery &query, qint64 now) const
{
    TVrelUser user;
    user.Login = query.value(0).toString();
    user.DisplayName = query.value(1).toString();
    // The CHECK on user_groups keeps the value within 0 to 65535, so the cast to quint16 loses
    // nothing.
    user.Groups = quint16(query.value(2).toInt());
    user.Enabled = query.value(3).toInt() != 0;
    user.LastSignIn = fromMilliseconds(query.value(4));
    user.Revision = query.value(5).toLongLong();
    if (!query.value(6).isNull()) {
        const qint64 lastFailure = query.value(7).toLongLong();
        const qint64 lockedUntil = query.value(8).toLongLong();
        const bool lockOver = lockedUntil != 0 && lockedUntil <= now;
        const bool forgotten = lastFailure < now - qint64(Policy.ForgetSeconds) * 1000;
        if (lockedUntil > now)
            user.LockedUntil = QDateTime::fromMSecsSinceEpoch(lockedUntil);
        if (!lockOver && !forgotten)
            user.FailedSignIns = query.value(6).toInt();
    }
    return user;
}

// key must already be folded; the same query as Users(), narrowed to one row.
std::optional<TVrelUser> TVrelUserDirectoryPrivate::Find(const QString &key) const
{
    QSqlQuery query = Run(QStringLiteral("SELECT ") + kUserColumns + kUserFrom + QStringLiteral(" WHERE u.login_key = ?"),
                          {key});
    if (!query.next())
        return std::nullopt;
    return ReadUser(query, Now());
}

// Adds one failure for key, starting a row at 1 if none exists. With Attempts 3 and LockSeconds
// 300, a third failure in a row sets locked_until to now + 300000 ms; a fourth during the lock
// raises the count but keeps locked_until; the first failure after the lock has run out starts
// again at 1 with no lock.
void TVrelUserDirectoryPrivate::RecordFailure(const QString &key, qint64 now) const
{
    const qint64 lockEnd = now + qint64(Policy.LockSeconds) * 1000;
    const qint64 forgetBefore = now - qint64(Policy.ForgetSeconds) * 1000;
    // One statement, so that failures counted at once by several processes
    // all count. The count starts again after a lock ran out or after a
    // long quiet; a failure during a lock does not lengthen it.
    const QString restart = QStringLiteral(
        "((f.locked_until <> 0 AND f.locked_until <= CAST(? AS BIGINT)) OR f.last_failure < CAST(? AS BIGINT))");
    // In DO UPDATE the columns of f hold the row as it was before the update, so the lock
    // condition recomputes the new count rather than reading failures.
    const QString newCount = QStringLiteral("(CASE WHEN ") + restart + QStringLiteral(" THEN 1 ELSE f.failures + 1 END)");
    // newCount appears twice, so its two values (now, forgetBefore) are bound twice; the value
    // list follows the "?" marks in the order they appear in the text.
    Run(QStringLiteral("INSERT INTO vrel_sign_in_failures AS f (login_key, failures, last_failure, locked_until)"
                       " VALUES (?, 1, CAST(? AS BIGINT),"
                       " CASE WHEN 1 >= CAST(? AS INTEGER) THEN CAST(? AS BIGINT) ELSE 0 END)"
                       " ON CONFLICT (login_key) DO UPDATE SET"
                       " failures = ")
            + newCount
            + QStringLiteral(", locked_until = CASE WHEN f.locked_until > CAST(? AS BIGINT) THEN f.locked_until"
                             " WHEN ")
            + newCount
            + QStringLiteral(" >= CAST(? AS INTEGER) THEN CAST(? AS BIGINT) ELSE 0 END,"
                             " last_failure = CAST(? AS BIGINT)"),
        {key, now, Policy.Attempts, lockEnd, now, forgetBefore, now, now, forgetBefore, Policy.Attempts, lockEnd, now});
    // Counts of names that nobody holds, long quiet and not locked, go.
    Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE last_failure < CAST(? AS BIGINT)"
                       " AND locked_until <= CAST(? AS BIGINT)"),
        {forgetBefore, now});
}

// Renewed whenever the cost changes, so that verifying it takes as long as verifying a real hash
// made with the current cost; the password behind it is a random number that is never kept.
QByteArray TVrelUserDirectoryPrivate::Dummy()
{
    if (DummyHash.isEmpty() || PasswordHashNeedsRenewal(DummyHash, Cost)) {
        const QString random = QString::number(QRandomGenerator::system()->generate64(), 36);
        DummyHash = HashPassword(random, Cost);
    }
    return DummyHash;
}

namespace {

// The minimum is counted in UTF-16 units and the maximum in UTF-8 bytes: 2000 three-byte
// characters pass the first test but, at 6000 bytes, fail the second.
void checkPassword(const QString &password)
{
    if (password.size() < TVrelUserDirectory::kMinPasswordLength)
        throw EUserInvalid(QStringLiteral("a password has at least %1 characters").arg(TVrelUserDirectory::kMinPasswordLength));
    if (password.toUtf8().size() > kMaxPasswordBytes)
        throw EUserInvalid(QStringLiteral("a password has at most %1 bytes").arg(kMaxPasswordBytes));
}

// A blank or whitespace-only display name becomes the login; tabs, line breaks and other Cc
// characters are refused after trimming, so they can only occur inside the name.
QString checkedDisplayName(const QString &displayName, const QString &login)
{
    const QString name = displayName.trimmed().isEmpty() ? login : displayName.trimmed();
    if (name.size() > kMaxDisplayNameLength)
        throw EUserInvalid(QStringLiteral("a display name has at most %1 characters").arg(kMaxDisplayNameLength));
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            throw EUserInvalid(QStringLiteral("a display name holds no line breaks or control characters"));
    return name;
}

// Returns the login in NFC, the form stored as login; the message quotes at most kMaxLoginLength
// characters of the input.
QString checkedLogin(const QString &login)
{
    if (!TVrelUserDirectory::IsValidLogin(login))
        throw EUserInvalid(QStringLiteral("\"%1\" is no login name: 1 to %2 letters, digits, \".\", \"_\", \"-\" or \"@\"")
                               .arg(login.left(kMaxLoginLength))
                               .arg(kMaxLoginLength));
    return login.normalized(QString::NormalizationForm_C);
}

} // namespace

// parseConnection may throw before any Qt connection exists; once Open has registered one, a
// failure closes and removes it before rethrowing, so a failed constructor leaves no named
// connection behind.
TVrelUserDirectory::TVrelUserDirectory(const QString &connection, TOpenMode mode, TVrelPasswordCost cost)
    : d(std::make_unique<TVrelUserDirectoryPrivate>())
{
    d->Connection = parseConnection(connection);
    d->Cost = cost;
    try {
        d->Open(mode);
    } catch (...) {
        if (d->Db.isValid()) {
            d->Db.close();
            // The last QSqlDatabase handle is dropped before removeDatabase, since Qt warns about
            // removing a connection that is still in use.
            d->Db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->Name);
        }
        throw;
    }
}

// Same order as the constructor's error path: close, drop the handle, then remove the name.
TVrelUserDirectory::~TVrelUserDirectory()
{
    d->Db.close();
    d->Db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->Name);
}

TVrelUserDirectory::TBackend TVrelUserDirectory::Backend() const
{
    return d->Connection.Backend;
}

QString TVrelUserDirectory::Description() const
{
    return d->Connection.Description;
}

// The version found on opening, before any upgrade; 0 for a directory created by this instance.
int TVrelUserDirectory::FoundSchemaVersion() const
{
    return d->FoundVersion;
}

TVrelPasswordCost TVrelUserDirectory::PasswordCost() const
{
    return d->Cost;
}

// Affects later hashes; SignIn then renews any stored hash that PasswordHashNeedsRenewal finds out
// of step with the new cost, and Dummy renews the dummy hash.
void TVrelUserDirectory::SetPasswordCost(TVrelPasswordCost cost)
{
    d->Cost = cost;
}

TVrelLockPolicy TVrelUserDirectory::LockPolicy() const
{
    return d->Policy;
}

// Applies to the next failure counted and to how ReadUser shows counts; locked_until values
// already stored stay as they are.
void TVrelUserDirectory::SetLockPolicy(TVrelLockPolicy policy)
{
    d->Policy = policy;
}

// An empty function brings back the system clock, since Now() tests it before calling.
void TVrelUserDirectory::SetClock(std::function<qint64()> clock)
{
    d->Clock = std::move(clock);
}

// UseUnicodePropertiesOption lets \p{L} and \p{N} match letters and digits of any script, so "Zoë"
// passes and "a b" does not.
bool TVrelUserDirectory::IsValidLogin(const QString &login)
{
    static const QRegularExpression pattern(QStringLiteral("^[\\p{L}\\p{N}._@-]{1,%1}$").arg(kMaxLoginLength),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(login).hasMatch();
}

std::vector<TVrelUser> TVrelUserDirectory::Users() const
{
    // Ordered by the folded key, so "alice" and "Bob" sort case-insensitively.
    QSqlQuery query = d->Run(QStringLiteral("SELECT ") + kUserColumns + kUserFrom + QStringLiteral(" ORDER BY u.login_key"));
    // One moment for all rows, so every user's lock and failure count are judged against the same
    // time.
    const qint64 now = d->Now();
    std::vector<TVrelUser> users;
    while (query.next())
        users.push_back(d->ReadUser(query, now));
    return users;
}

std::optional<TVrelUser> TVrelUserDirectory::FindUser(const QString &login) const
{
    // A name IsValidLogin rejects is not looked up at all.
    if (!IsValidLogin(login))
        return std::nullopt;
    return d->Find(foldLogin(login));
}

// Validates everything and hashes the password before writing anything. The insert does not run in
// a TWrite; the login_key primary key decides a race between two adders.
TVrelUser TVrelUserDirectory::AddUser(const QString &login, const QString &displayName, quint16 groups, bool enabled,
                                      const QString &password)
{
    const QString name = checkedLogin(login);
    const QString shown = checkedDisplayName(displayName, name);
    checkPassword(password);
    const QString key = foldLogin(name);
    if (d->Find(key))
        throw EUserExists(QStringLiteral("user %1 already exists").arg(name));
    const QByteArray hash = HashPassword(password, d->Cost);
    const qint64 now = d->Now();
    // Prepared by hand instead of through Run, so that a failed insert can be checked for a
    // duplicate key before it is reported.
    QSqlQuery query(d->Db);
    query.prepare(QStringLiteral("INSERT INTO vrel_users (login_key, login, display_name, user_groups, enabled,"
                                 " password_hash, revision, created_at, changed_at)"
                                 " VALUES (?, ?, ?, ?, ?, ?, 1, CAST(? AS BIGINT), CAST(? AS BIGINT))"));
    for (const QVariant &value : QVariantList{key, name, shown, int(groups), enabled ? 1 : 0, QString::fromLatin1(hash), now, now})
        query.addBindValue(value);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        // Releases the failed statement before the connection is used for the next query.
        query.finish();
        if (d->Find(key)) // added by someone else meanwhile
            throw EUserExists(QStringLiteral("user %1 already exists").arg(name));
        // Any other insert failure is reported through Fail, which throws.
        d->Fail(QStringLiteral("cannot add user %1").arg(name), error);
    }
    query.finish();
    // A name that failed before it was taken starts without failures.
    d->Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
    qCInfo(lcUsers) << "user" << name << "added to" << d->Connection.Description;
    // Reads back the stored row, including revision 1 and the timestamps, instead of building the
    // user from the arguments.
    return *d->Find(key);
}

// Builds the SET list from the fields the change carries. Groups are computed in SQL: with
// AddGroups 0x4 and RemoveGroups 0x1 the column becomes ((user_groups | 4) & 65534); with Groups
// 0x10 as well it becomes ((16 | 4) & 65534) = 20.
TVrelUser TVrelUserDirectory::UpdateUser(const QString &login, const TVrelUserChange &change)
{
    const QString key = IsValidLogin(login) ? foldLogin(login) : QString();
    QStringList sets;
    QVariantList values;
    if (change.DisplayName) {
        sets << QStringLiteral("display_name = ?");
        values << checkedDisplayName(*change.DisplayName, login);
    }
    if (change.Groups || change.AddGroups || change.RemoveGroups) {
        // Bits added and removed are worked out on the value in the database,
        // so that a concurrent change of other bits stays.
        const QString base = change.Groups ? QStringLiteral("CAST(? AS INTEGER)") : QStringLiteral("user_groups");
        if (change.Groups)
            values << int(*change.Groups);
        sets << QStringLiteral("user_groups = ((") + base + QStringLiteral(" | CAST(? AS INTEGER)) & CAST(? AS INTEGER))");
        // ~RemoveGroups is taken within 16 bits, so clearing bit 0 gives the mask 65534 and not a
        // negative number.
        values << int(change.AddGroups) << int(quint16(~change.RemoveGroups));
    }
    if (change.Enabled) {
        sets << QStringLiteral("enabled = ?");
        values << (*change.Enabled ? 1 : 0);
    }
    // Every applied change raises revision and sets changed_at; the values appended here follow
    // the "?" marks in that order, with the login key last.
    sets << QStringLiteral("revision = revision + 1") << QStringLiteral("changed_at = CAST(? AS BIGINT)");
    values << d->Now() << key;
    QString sql = QStringLiteral("UPDATE vrel_users SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE login_key = ?");
    // With ExpectedRevision a row changed since it was read no longer matches, and the UPDATE
    // touches nothing.
    if (change.ExpectedRevision) {
        sql += QStringLiteral(" AND revision = CAST(? AS BIGINT)");
        values << *change.ExpectedRevision;
    }
    // A change that IsEmpty reports as empty writes nothing and leaves revision as it was; the
    // user is only read again.
    if (!change.IsEmpty()) {
        QSqlQuery query = d->Run(sql, values);
        const int changed = query.numRowsAffected();
        query.finish();
        // No row changed: another Find tells a missing user from one whose revision moved on.
        if (changed == 0) {
            if (!d->Find(key))
                throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
            throw EUserChanged(QStringLiteral("user %1 was changed by someone else meanwhile; read it again").arg(login));
        }
    }
    const std::optional<TVrelUser> user = d->Find(key);
    if (!user)
        throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
    return *user;
}

// Hashes before opening the transaction, so the slow hashing holds no lock; the new hash and the
// cleared failure row are then committed together.
void TVrelUserDirectory::SetPassword(const QString &login, const QString &password)
{
    checkPassword(password);
    const QString key = IsValidLogin(login) ? foldLogin(login) : QString();
    if (!d->Find(key))
        throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
    const QByteArray hash = HashPassword(password, d->Cost);
    TVrelUserDirectoryPrivate::TWrite write(*d);
    QSqlQuery query = d->Run(QStringLiteral("UPDATE vrel_users SET password_hash = ?, revision = revision + 1,"
                                            " changed_at = CAST(? AS BIGINT) WHERE login_key = ?"),
                             {QString::fromLatin1(hash), d->Now(), key});
    const int changed = query.numRowsAffected();
    query.finish();
    // The throw unwinds through TWrite, which rolls back.
    if (changed == 0)
        throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
    d->Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
    write.Commit();
    qCInfo(lcUsers) << "password of" << login << "changed in" << d->Connection.Description;
}

// Deletes the failure row outside any transaction; the user must exist, though RecordFailure also
// counts names nobody holds.
void TVrelUserDirectory::Unlock(const QString &login)
{
    const QString key = IsValidLogin(login) ? foldLogin(login) : QString();
    if (!d->Find(key))
        throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
    d->Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
}

// Both deletes run in one transaction, so a user never disappears while leaving the failure count
// behind.
void TVrelUserDirectory::RemoveUser(const QString &login)
{
    const QString key = IsValidLogin(login) ? foldLogin(login) : QString();
    TVrelUserDirectoryPrivate::TWrite write(*d);
    QSqlQuery query = d->Run(QStringLiteral("DELETE FROM vrel_users WHERE login_key = ?"), {key});
    const int removed = query.numRowsAffected();
    query.finish();
    if (removed == 0)
        throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
    d->Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
    write.Commit();
    qCInfo(lcUsers) << "user" << login << "removed from" << d->Connection.Description;
}

// The lock is checked first, and a locked name returns before any hashing. A malformed name or an
// oversized password skips the database but still verifies the dummy hash and is Refused without
// counting a failure.
TVrelSignIn TVrelUserDirectory::SignIn(const QString &login, const QString &password)
{
    TVrelSignIn result;
    const bool valid = IsValidLogin(login) && password.toUtf8().size() <= kMaxPasswordBytes;
    const QString key = valid ? foldLogin(login) : QString();
    const qint64 now = d->Now();
    if (valid) {
        QSqlQuery lock = d->Run(QStringLiteral("SELECT locked_until FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
        // A lock ends at locked_until itself: at exactly that millisecond it no longer holds.
        if (lock.next() && lock.value(0).toLongLong() > now) {
            result.Outcome = TSignInOutcome::Locked;
            result.LockedUntil = QDateTime::fromMSecsSinceEpoch(lock.value(0).toLongLong());
            qCInfo(lcUsers) << "sign-in of" << login << "refused: locked until" << result.LockedUntil;
            return result;
        }
    }
    QByteArray hash;
    bool enabled = false;
    if (valid) {
        QSqlQuery query = d->Run(QStringLiteral("SELECT password_hash, enabled FROM vrel_users WHERE login_key = ?"), {key});
        if (query.next()) {
            hash = query.value(0).toString().toLatin1();
            enabled = query.value(1).toInt() != 0;
        }
    }
    const bool known = !hash.isEmpty();
    // A name nobody holds costs the same as a wrong password.
    const bool right = VerifyPassword(known ? hash : d->Dummy(), password) && known;
    if (!right) {
        result.Outcome = TSignInOutcome::Refused;
        if (valid) {
            // The failure just recorded may have started a lock, so locked_until is read again to
            // report Locked at once.
            d->RecordFailure(key, now);
            QSqlQuery lock = d->Run(QStringLiteral("SELECT locked_until FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
            if (lock.next() && lock.value(0).toLongLong() > now) {
                result.Outcome = TSignInOutcome::Locked;
                result.LockedUntil = QDateTime::fromMSecsSinceEpoch(lock.value(0).toLongLong());
            }
        }
        qCInfo(lcUsers) << "sign-in of" << login.left(kMaxLoginLength) << "refused:"
                        << (result.Outcome == TSignInOutcome::Locked ? "wrong login name or password, now locked"
                                                                      : "wrong login name or password");
        return result;
    }
    // Disabled is reported only after a right password; a wrong password for a disabled user
    // counts as a failure and reads as Refused, like any other.
    if (!enabled) {
        result.Outcome = TSignInOutcome::Disabled;
        qCInfo(lcUsers) << "sign-in of" << login << "refused: disabled";
        return result;
    }
    // A successful sign-in clears the failure count and records the time; these writes run outside
    // any transaction.
    d->Run(QStringLiteral("DELETE FROM vrel_sign_in_failures WHERE login_key = ?"), {key});
    d->Run(QStringLiteral("UPDATE vrel_users SET last_sign_in = CAST(? AS BIGINT) WHERE login_key = ?"), {now, key});
    // When the cost has changed, the password just verified is hashed again; the UPDATE matches
    // only the old hash, so a password set meanwhile is kept.
    if (PasswordHashNeedsRenewal(hash, d->Cost)) {
        // Renewed only if nobody gave the user a new password meanwhile.
        const QByteArray renewed = HashPassword(password, d->Cost);
        d->Run(QStringLiteral("UPDATE vrel_users SET password_hash = ? WHERE login_key = ? AND password_hash = ?"),
               {QString::fromLatin1(renewed), key, QString::fromLatin1(hash)});
    }
    const std::optional<TVrelUser> user = d->Find(key);
    if (!user) { // removed at this very moment
        result.Outcome = TSignInOutcome::Refused;
        return result;
    }
    result.Outcome = TSignInOutcome::SignedIn;
    result.User = *user;
    // Groups is logged as the user's level.
    qCInfo(lcUsers) << "user" << user->Login << "signed in, level" << user->Groups;
    return result;
}

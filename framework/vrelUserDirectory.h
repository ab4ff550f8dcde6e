// The user directory: who may use an application, their user groups (the
// 16-bit permission mask an application gives the menu manager as its Level),
// and sign-in with a password. The directory lives in a database: an SQLite
// file by default, or a PostgreSQL database that the desktops of an office
// share. Both go through one code path; only the connection differs.
//
// Passwords are kept only as Argon2id hashes (libsodium's self-describing
// "$argon2id$v=19$m=...,t=...,p=1$salt$hash" strings: salted, slow,
// memory-hard, versioned, verified in constant time). Failed sign-ins are
// counted per login name; several in a row lock the name for a while.
//
// The directory creates and upgrades its own tables and refuses a database
// whose tables a newer program made. Every change is one statement or one
// transaction, so several processes may sign in and administer at once:
// a change touches only the fields it names, and two administrators who
// change different fields of one user both keep their change.
#pragma once

#include "vrelGlobal.h"

#include "vrelErrors.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A failure of the directory: a database that cannot be reached or read, a
// schema this program does not know, a user that does not exist or already
// exists, a change another administrator made first. The text never holds a
// password.
class VREL_EXPORT EUserDirectoryError : public EVrelError {
public:
    using EVrelError::EVrelError;
};

// The login names no user of the directory holds (update, remove, passwd).
class VREL_EXPORT EUserNotFound : public EUserDirectoryError {
public:
    using EUserDirectoryError::EUserDirectoryError;
};

// AddUser with a login name that a user already holds.
class VREL_EXPORT EUserExists : public EUserDirectoryError {
public:
    using EUserDirectoryError::EUserDirectoryError;
};

// UpdateUser with an ExpectedRevision the user no longer has: someone else
// changed the user since it was read.
class VREL_EXPORT EUserChanged : public EUserDirectoryError {
public:
    using EUserDirectoryError::EUserDirectoryError;
};

// A login name, display name or password that the directory does not take.
class VREL_EXPORT EUserInvalid : public EUserDirectoryError {
public:
    using EUserDirectoryError::EUserDirectoryError;
};

// The cost of one password hash: Argon2id passes over a block of memory.
// What a hash was made with is written in the hash itself, so a directory
// verifies hashes of any cost; the cost of a directory is what its new
// hashes are made with, and a sign-in renews a hash made with another cost.
struct VREL_EXPORT TVrelPasswordCost {
    quint64 Passes = 2;
    quint64 MemoryBytes = quint64(64) << 20;

    // libsodium's "interactive" level: two passes over 64 MiB, a few tenths
    // of a second on a desktop. The default.
    static TVrelPasswordCost Default() { return {}; }
    // The least Argon2id allows (one pass over 8 KiB): for tests only.
    static TVrelPasswordCost Minimal() { return {1, 8192}; }
    friend bool operator==(const TVrelPasswordCost &, const TVrelPasswordCost &) = default;
};

// Failed sign-ins in a row that lock a login name, and for how long.
struct VREL_EXPORT TVrelLockPolicy {
    int Attempts = 5;
    int LockSeconds = 15 * 60;
    // A count of failures left alone this long is forgotten.
    int ForgetSeconds = 24 * 60 * 60;
};

// A user as the directory lists it.
struct VREL_EXPORT TVrelUser {
    QString Login;        // as it was given when the user was added
    QString DisplayName;
    quint16 Groups = 0;   // bit i: member of user group i+1; the menu manager's Level
    bool Enabled = true;
    QDateTime LastSignIn; // invalid when the user never signed in
    QDateTime LockedUntil; // invalid unless the login is locked now
    int FailedSignIns = 0; // failures in a row since the last success
    qint64 Revision = 0;   // grows with every change of the user
};

// What UpdateUser changes; fields left empty stay as they are in the
// database, whatever another administrator did to them meanwhile.
struct VREL_EXPORT TVrelUserChange {
    std::optional<QString> DisplayName;
    std::optional<quint16> Groups;  // the whole mask
    quint16 AddGroups = 0;          // bits set, after Groups
    quint16 RemoveGroups = 0;       // bits cleared, after AddGroups
    std::optional<bool> Enabled;
    // When set, the change is made only if the user still has this
    // revision (EUserChanged otherwise): for an editor that shows a user
    // and writes back what it shows.
    std::optional<qint64> ExpectedRevision;

    bool IsEmpty() const
    {
        return !DisplayName && !Groups && !AddGroups && !RemoveGroups && !Enabled;
    }
};

// The outcome of a sign-in. Refused stands for both an unknown login name
// and a wrong password, so that nobody learns which names exist; a name
// that does not exist is locked after failures like one that does.
enum class TSignInOutcome {
    SignedIn,
    Refused,   // unknown login name or wrong password
    Disabled,  // the password was right, but the user is disabled
    Locked,    // too many failures in a row; try again after LockedUntil
};

struct VREL_EXPORT TVrelSignIn {
    TSignInOutcome Outcome = TSignInOutcome::Refused;
    TVrelUser User;        // who signed in (SignedIn only)
    QDateTime LockedUntil; // Locked only
    bool Succeeded() const { return Outcome == TSignInOutcome::SignedIn; }
    // The permission level the user's groups give (0 unless signed in).
    quint16 Level() const { return Succeeded() ? User.Groups : 0; }
};

class TVrelUserDirectoryPrivate;

class VREL_EXPORT TVrelUserDirectory {
public:
    enum class TBackend { SQLite, PostgreSQL };
    enum class TOpenMode {
        OpenExisting,     // a missing directory is an error
        CreateIfMissing,  // an SQLite file is made, tables are made
    };

    // The number of the table layout this program makes and reads.
    static const int kSchemaVersion;
    // The shortest password the directory takes.
    static const int kMinPasswordLength;

    // Opens the directory `connection` names:
    //   a file path, or "sqlite:PATH"          an SQLite file
    //   postgresql://[USER@]HOST[:PORT]/DB[?user=U&passfile=F&sslmode=...]
    //                                           (also postgres://; HOST may be
    //                                           left out for the local socket,
    //                                           or given as ?host=/socket/dir)
    // A password is never part of the connection text: it comes from the
    // file passfile= names (refused when others may read it), from
    // PGPASSWORD or from ~/.pgpass. Creates the tables when they are missing
    // (CreateIfMissing; OpenExisting refuses a database without them) and
    // upgrades tables of an older layout; refuses tables of a newer one.
    // Raises EUserDirectoryError. Needs an application object
    // (QCoreApplication): Qt finds its database drivers through it. A
    // directory is used from the thread that made it.
    explicit TVrelUserDirectory(const QString &connection, TOpenMode mode = TOpenMode::OpenExisting,
                                TVrelPasswordCost cost = TVrelPasswordCost::Default());
    ~TVrelUserDirectory();
    TVrelUserDirectory(const TVrelUserDirectory &) = delete;
    TVrelUserDirectory &operator=(const TVrelUserDirectory &) = delete;

    TBackend Backend() const;
    // The connection as messages name it: without any secret.
    QString Description() const;
    // The table layout found when the directory was opened (before any upgrade).
    int FoundSchemaVersion() const;

    TVrelPasswordCost PasswordCost() const;
    void SetPasswordCost(TVrelPasswordCost cost);
    TVrelLockPolicy LockPolicy() const;
    void SetLockPolicy(TVrelLockPolicy policy);
    // The clock the lockout reads, in milliseconds since 1970 (UTC): tests
    // give their own. Null gives back the system clock.
    void SetClock(std::function<qint64()> clock);

    // The users ordered by login name.
    std::vector<TVrelUser> Users() const;
    // The user of this login name (letter case does not matter), if any.
    std::optional<TVrelUser> FindUser(const QString &login) const;

    // Adds a user. The login name is 1 to 64 letters, digits, ".", "_", "-"
    // or "@", unique without regard to letter case; the display name (the
    // login name when empty) at most 200 characters without line breaks; the
    // password at least kMinPasswordLength characters.
    TVrelUser AddUser(const QString &login, const QString &displayName, quint16 groups, bool enabled,
                      const QString &password);
    // Changes what `change` names and nothing else; returns the user as it
    // is afterwards. EUserNotFound, EUserChanged.
    TVrelUser UpdateUser(const QString &login, const TVrelUserChange &change);
    // Gives the user a new password and lifts a lock of the login name.
    void SetPassword(const QString &login, const QString &password);
    // Lifts a lock and forgets the failures of the login name.
    void Unlock(const QString &login);
    void RemoveUser(const QString &login);

    // Signs in: the user and their level, or why not. A wrong password or
    // an unknown login name counts a failure of that name; LockPolicy's
    // Attempts failures in a row lock it for LockSeconds, during which even
    // the right password is refused (without being tried). A success forgets
    // the failures. Raises EUserDirectoryError only when the database fails.
    TVrelSignIn SignIn(const QString &login, const QString &password);

    // Whether `login` is a login name AddUser takes.
    static bool IsValidLogin(const QString &login);

private:
    std::unique_ptr<TVrelUserDirectoryPrivate> d;
};

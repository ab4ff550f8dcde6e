// vrelmenu users DIRECTORY ACTION [LOGIN] ...: the administration of a user
// directory (an SQLite file or a PostgreSQL database): add, list, change,
// give a new password, unlock and remove users. Passwords are read from
// standard input, or asked for without echo on a terminal; never from the
// command line.
#include "VrelMenuTool.h"

#include "vrelErrors.h"
#include "vrelIniFile.h"
#include "vrelUserDirectory.h"
#include "vrelUserGroups.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// Option names used by the action table, the command's flag and option lists, and runUsers.
const QString kName = QStringLiteral("--name");
const QString kGroups = QStringLiteral("--groups");
const QString kAddGroups = QStringLiteral("--add-groups");
const QString kRemoveGroups = QStringLiteral("--remove-groups");
const QString kEnable = QStringLiteral("--enable");
const QString kDisable = QStringLiteral("--disable");
const QString kJson = QStringLiteral("--json");
const QString kSettings = QStringLiteral("--settings");

// Without --settings the default names are used. With it, only isFile is checked here: an existing
// path that is not a regular file is reported as a directory, and a missing one as missing.
QStringList groupNames(const TToolArgs &args)
{
    if (!args.Options.contains(kSettings))
        return DefaultUserGroupNames();
    const QString path = args.Options.value(kSettings);
    const QFileInfo info(path);
    if (!info.isFile())
        throw EFOpenError(path, info.exists() ? QStringLiteral("Is a directory") : QStringLiteral("No such file or directory"));
    return ReadUserGroupNames(TVrelIniFile(path));
}

// "1,3", "영업,관리" or both mixed: group numbers 1..16 or names of the
// settings; an empty text is no group.
quint16 parseGroups(const QString &text, const QStringList &names, const QString &option)
{
    quint16 mask = 0;
    // SkipEmptyParts drops empty parts such as the middle of "1,,3". A part of blanks only
    // survives the split and is skipped after trimming.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        bool number = false;
        // A part that parses as an integer is always taken as a group number, so a group whose
        // name is a number can only be given by its number. For example, "3" sets bit 2, giving
        // mask 0x0004.
        const int group = item.toInt(&number);
        if (number) {
            if (group < 1 || group > kPermissionGroupCount)
                throw EToolUsage{QStringLiteral("%1: group %2 is not one of 1 to %3").arg(option, item).arg(kPermissionGroupCount)};
            mask |= quint16(1u << (group - 1));
            continue;
        }
        QList<int> found;
        // Names are compared trimmed and without regard to letter case, over at most
        // kPermissionGroupCount names. An empty name never matches.
        for (int i = 0; i < kPermissionGroupCount && i < names.size(); ++i)
            if (!names[i].trimmed().isEmpty() && names[i].trimmed().compare(item, Qt::CaseInsensitive) == 0)
                found.append(i);
        if (found.isEmpty())
            throw EToolUsage{QStringLiteral("%1: no user group is named \"%2\" (give 1 to %3, or a name of [PERMITION] "
                                            "in the settings named by --settings)")
                                 .arg(option, item)
                                 .arg(kPermissionGroupCount)};
        // A name held by two or more groups is ambiguous and refused; the message cites the first
        // two matches.
        if (found.size() > 1)
            throw EToolUsage{QStringLiteral("%1: \"%2\" names groups %3 and %4; give the number")
                                 .arg(option, item)
                                 .arg(found[0] + 1)
                                 .arg(found[1] + 1)};
        // Bits are ORed, so repeats are harmless: "1,1" or "1,Level 1" gives the same bit once.
        mask |= quint16(1u << found[0]);
    }
    return mask;
}

// Lists the set bits as 1-based group numbers; for example, mask 5 gives [1, 3].
QList<int> groupNumbers(quint16 mask)
{
    QList<int> numbers;
    for (int i = 0; i < kPermissionGroupCount; ++i)
        if (mask & (1u << i))
            numbers.append(i + 1);
    return numbers;
}

// The name is shown only when named is set and the group's name is not empty. For example, mask 5
// gives "1 <name>, 3" when group 3 has no name, and an empty mask prints "-".
QString groupsText(quint16 mask, const QStringList &names, bool named)
{
    QStringList parts;
    for (const int group : groupNumbers(mask))
        parts.append(named && !names.value(group - 1).isEmpty()
                         ? QStringLiteral("%1 %2").arg(group).arg(names.value(group - 1))
                         : QString::number(group));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// One line of the terminal without echo, or of standard input.
class TPasswordReader {
public:
    // Reads a new password: on a terminal asked twice, which must agree.
    static QString NewPassword(const QString &login)
    {
        // When stdin is not a terminal, the first line is taken once with no confirmation, so a
        // password can be piped in.
        if (!isatty(STDIN_FILENO))
            return fromStdin();
        const QString first = ask(QStringLiteral("New password for %1: ").arg(login));
        const QString again = ask(QStringLiteral("The same password again: "));
        // A mismatch throws before the caller touches the directory.
        if (first != again)
            throw EVrelError(QStringLiteral("the two passwords differ; nothing was changed"));
        return first;
    }

private:
    // One line; `ended` tells whether input ended before any of it.
    static QString readLine(bool *ended = nullptr)
    {
        // Reads byte by byte up to a newline or EOF. ended reports EOF before the first byte, so
        // missing input can be told apart from an empty line.
        QByteArray line;
        int c = std::getchar();
        if (ended)
            *ended = c == EOF;
        for (; c != EOF && c != '\n'; c = std::getchar())
            line.append(char(c));
        // A trailing CR is dropped, so CRLF input gives the same password as LF input.
        if (line.endsWith('\r'))
            line.chop(1);
        QString text = QString::fromUtf8(line);
        // The raw bytes are overwritten once converted; the returned QString still holds the text.
        line.fill('\0');
        return text;
    }

    static QString fromStdin()
    {
        // No input at all and an empty first line are both refused, each with its own message.
        bool ended = false;
        const QString text = readLine(&ended);
        if (ended)
            throw EVrelError(QStringLiteral("no password on standard input"));
        if (text.isEmpty())
            throw EVrelError(QStringLiteral("no password on standard input (the first line is empty)"));
        return text;
    }

    static QString ask(const QString &prompt)
    {
        // The prompt goes to stderr, so stdout stays free for results.
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        termios saved {};
        // Echo is turned off only when the terminal attributes could be read. ECHONL still echoes
        // the newline, so the next prompt starts on a fresh line, and TCSAFLUSH discards input
        // typed before the prompt.
        const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
        if (terminal) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            quiet.c_lflag |= ECHONL;
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
        const QString text = readLine();
        // The saved attributes are restored once the line has been read.
        if (terminal)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        return text;
    }
};

QJsonValue timeJson(const QDateTime &time)
{
    // An invalid time becomes JSON null. A valid one is converted to UTC before ISO formatting,
    // matching the help text.
    return time.isValid() ? QJsonValue(time.toUTC().toString(Qt::ISODate)) : QJsonValue();
}

QString stateText(const TVrelUser &user)
{
    // A lock is shown in preference to the failed count. The lock time is formatted as stored, not
    // converted to UTC as in the JSON form.
    QString state = user.Enabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
    if (user.LockedUntil.isValid())
        state += QStringLiteral(", locked until ") + user.LockedUntil.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    else if (user.FailedSignIns > 0)
        state += QStringLiteral(", %1 failed sign-in(s)").arg(user.FailedSignIns);
    return state;
}

int listUsers(const TVrelUserDirectory &directory, const TToolArgs &args, const QStringList &names)
{
    const std::vector<TVrelUser> users = directory.Users();
    if (args.Flags.contains(kJson)) {
        QJsonArray list;
        for (const TVrelUser &user : users) {
            // groups and groupNames are parallel arrays. names.value gives an empty string for a
            // number beyond the known names.
            QJsonArray groups, groupNames;
            for (const int group : groupNumbers(user.Groups)) {
                groups.append(group);
                groupNames.append(names.value(group - 1));
            }
            list.append(QJsonObject{
                {"login", user.Login},
                {"name", user.DisplayName},
                {"groups", groups},
                {"groupNames", groupNames},
                {"mask", int(user.Groups)},
                {"enabled", user.Enabled},
                {"lockedUntil", timeJson(user.LockedUntil)},
                {"failedSignIns", user.FailedSignIns},
                {"lastSignIn", timeJson(user.LastSignIn)},
                {"revision", user.Revision},
            });
        }
        WriteJson(QJsonDocument(QJsonObject{{"directory", directory.Description()}, {"users", list}}));
        return 0;
    }
    // Group names appear in the text listing only with --settings; without it, only numbers are
    // printed.
    const bool named = args.Options.contains(kSettings);
    for (const TVrelUser &user : users)
        WriteOut(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                     .arg(user.Login, user.DisplayName, groupsText(user.Groups, names, named), stateText(user),
                          user.LastSignIn.isValid()
                              ? QStringLiteral("last sign-in ") + user.LastSignIn.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                              : QStringLiteral("never signed in")));
    return 0;
}

// The options each action takes, besides --settings.
struct TActionRule {
    // Compared with the ACTION argument.
    const char *Name;
    // Whether the LOGIN argument is required (true) or forbidden (false).
    bool NeedsLogin;
    // The flags and valued options this action accepts. --settings is allowed for every action and
    // is checked separately.
    QStringList Options;
};

const TActionRule kActions[] = {
    {"add", true, {kName, kGroups, kDisable}},
    {"list", false, {kJson}},
    {"set", true, {kName, kGroups, kAddGroups, kRemoveGroups, kEnable, kDisable}},
    {"passwd", true, {}},
    {"unlock", true, {}},
    {"remove", true, {}},
};

const TActionRule &checkedAction(const TToolArgs &args)
{
    const QString action = args.Positional[1];
    for (const TActionRule &rule : kActions) {
        if (action != QLatin1StringView(rule.Name))
            continue;
        // Positional holds DIRECTORY, ACTION and, if given, LOGIN, so a size of 3 means a login is
        // present. An action that needs a login refuses size 2; one that takes none refuses size
        // 3.
        if (rule.NeedsLogin != (args.Positional.size() == 3))
            throw EToolUsage{rule.NeedsLogin ? QStringLiteral("%1 needs a LOGIN").arg(action)
                                             : QStringLiteral("%1 takes no LOGIN").arg(action)};
        // Flags and valued options are checked against the same per-action list, so for example
        // list refuses --name.
        for (const QString &flag : args.Flags)
            if (!rule.Options.contains(flag))
                throw EToolUsage{QStringLiteral("%1 does not take %2").arg(action, flag)};
        for (auto it = args.Options.cbegin(); it != args.Options.cend(); ++it)
            if (it.key() != kSettings && !rule.Options.contains(it.key()))
                throw EToolUsage{QStringLiteral("%1 does not take %2").arg(action, it.key())};
        // set lists both --enable and --disable, so giving both together is refused here.
        if (args.Flags.contains(kEnable) && args.Flags.contains(kDisable))
            throw EToolUsage{QStringLiteral("give --enable or --disable, not both")};
        return rule;
    }
    throw EToolUsage{QStringLiteral("unknown action %1 (add, list, set, passwd, unlock, remove)").arg(action)};
}

int runUsers(const TToolArgs &args)
{
    const TActionRule &rule = checkedAction(args);
    const QString action = QLatin1StringView(rule.Name);
    // value(2) is empty when no LOGIN was given, which only happens for list.
    const QString login = args.Positional.value(2);
    const QStringList names = groupNames(args);
    // Every option is parsed into change before the directory is opened, so a bad group fails
    // without touching it. DisplayName and Groups stay unset unless given, as the value_or calls
    // below rely on.
    TVrelUserChange change;
    if (args.Options.contains(kName))
        change.DisplayName = args.Options.value(kName);
    if (args.Options.contains(kGroups))
        change.Groups = parseGroups(args.Options.value(kGroups), names, kGroups);
    if (args.Options.contains(kAddGroups))
        change.AddGroups = parseGroups(args.Options.value(kAddGroups), names, kAddGroups);
    if (args.Options.contains(kRemoveGroups))
        change.RemoveGroups = parseGroups(args.Options.value(kRemoveGroups), names, kRemoveGroups);
    // Enabled is set only when one of the two flags is given; its value is whether that flag was
    // --enable.
    if (args.Flags.contains(kEnable) || args.Flags.contains(kDisable))
        change.Enabled = args.Flags.contains(kEnable);
    // set with nothing to change is a usage error.
    if (action == u"set" && change.IsEmpty())
        throw EToolUsage{QStringLiteral("set needs --name, --groups, --add-groups, --remove-groups, --enable or --disable")};

    // Qt finds its database drivers through an application object; the
    // commands of this program run without one.
    static int argc = 1;
    // Static storage keeps argc and argv alive for as long as the application object may refer to
    // them.
    static char program[] = "vrelmenu";
    static char *argv[] = {program, nullptr};
    // An application object is made only when none exists. The optional destroys it when runUsers
    // returns.
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    // Only add may create a missing directory; every other action needs an existing one.
    const auto mode = action == u"add" ? TVrelUserDirectory::TOpenMode::CreateIfMissing
                                       : TVrelUserDirectory::TOpenMode::OpenExisting;
    TVrelUserDirectory directory(args.Positional[0], mode);
    const bool named = args.Options.contains(kSettings);
    if (action == u"list")
        return listUsers(directory, args, names);
    if (action == u"add") {
        // Login format and uniqueness are checked before the password prompt, so a bad login is
        // refused without asking.
        if (!TVrelUserDirectory::IsValidLogin(login))
            throw EUserInvalid(QStringLiteral("\"%1\" is no login name: 1 to 64 letters, digits, \".\", \"_\", \"-\" or \"@\"").arg(login));
        if (directory.FindUser(login))
            throw EUserExists(QStringLiteral("user %1 already exists").arg(login));
        const QString password = TPasswordReader::NewPassword(login);
        // Without --name the display name is empty, and without --groups the mask is 0. The user
        // is enabled unless --disable was given.
        const TVrelUser user = directory.AddUser(login, change.DisplayName.value_or(QString()), change.Groups.value_or(0),
                                                 !args.Flags.contains(kDisable), password);
        WriteOut(QStringLiteral("user %1 added, groups %2\n").arg(user.Login, groupsText(user.Groups, names, named)));
    } else if (action == u"set") {
        // UpdateUser returns the stored record, so the printed line shows the state after the
        // change.
        const TVrelUser user = directory.UpdateUser(login, change);
        WriteOut(QStringLiteral("user %1 changed: %2, groups %3, %4\n")
                     .arg(user.Login, user.DisplayName, groupsText(user.Groups, names, named), stateText(user)));
    } else if (action == u"passwd") {
        // Existence is checked before the prompt, so a missing user is refused without asking for
        // a password.
        if (!directory.FindUser(login))
            throw EUserNotFound(QStringLiteral("there is no user %1").arg(login));
        directory.SetPassword(login, TPasswordReader::NewPassword(login));
        WriteOut(QStringLiteral("password of %1 changed\n").arg(login));
    } else if (action == u"unlock") {
        // No existence check is made here; any handling of a missing user is left to the
        // directory.
        directory.Unlock(login);
        WriteOut(QStringLiteral("%1 unlocked\n").arg(login));
    } else if (action == u"remove") {
        directory.RemoveUser(login);
        WriteOut(QStringLiteral("user %1 removed\n").arg(login));
    }
    return 0;
}

} // namespace

extern const TToolCommand UsersCommand{
    "users",
    "users DIRECTORY ACTION [LOGIN] [options] [--settings INI]",
    "Administers the user directory DIRECTORY: an SQLite file (a path, or\n"
    "sqlite:PATH) or a PostgreSQL database\n"
    "(postgresql://[USER@]HOST[:PORT]/DATABASE[?user=U&passfile=FILE&sslmode=...]).\n"
    "A PostgreSQL password is never part of DIRECTORY: it is read from the file\n"
    "passfile= names (which others may not read), from PGPASSWORD or ~/.pgpass.\n"
    "\n"
    "Actions:\n"
    "  add LOGIN [--name NAME] [--groups G] [--disable]   a new user (makes the\n"
    "                      directory when it does not exist yet)\n"
    "  list [--json]       the users: login, name, groups, state, last sign-in\n"
    "  set LOGIN [--name NAME] [--groups G] [--add-groups G] [--remove-groups G]\n"
    "                      [--enable | --disable]   changes what is given, nothing else\n"
    "  passwd LOGIN        a new password (also lifts a lock)\n"
    "  unlock LOGIN        lifts the lock after failed sign-ins\n"
    "  remove LOGIN\n"
    "\n"
    "G lists user groups, separated by commas: numbers 1 to 16 or the names of\n"
    "[PERMITION] in the editor's settings file INI (--settings; without it the\n"
    "names are Level 1 to Level 16). An empty G is no group.\n"
    "add and passwd read the password from standard input (its first line), or\n"
    "ask for it twice without echo on a terminal. A password has at least 8\n"
    "characters. Login names are 1 to 64 letters, digits, \".\", \"_\", \"-\" or \"@\",\n"
    "told apart without regard to letter case.\n"
    "list --json writes {\"directory\", \"users\": [{\"login\", \"name\", \"groups\",\n"
    "\"groupNames\", \"mask\", \"enabled\", \"lockedUntil\", \"failedSignIns\",\n"
    "\"lastSignIn\", \"revision\"}]} with times in UTC (ISO 8601) or null.\n"
    "Exit code 0 on success, 1 on errors.",
    {QStringLiteral("DIRECTORY"), QStringLiteral("ACTION")},
    {kJson, kEnable, kDisable},
    {kName, kGroups, kAddGroups, kRemoveGroups, kSettings},
    runUsers,
    false,
    1,
    false,
    {QStringLiteral("LOGIN")},
};

// Where the tests of the user directory keep their directories. Each such
// test runs twice (CTest adds both runs, see vrel_add_user_directory_test):
// VREL_TEST_USERS_BACKEND=sqlite makes each directory an SQLite file in a
// temporary folder; =postgresql makes each a new database of the private
// server that tests/support/pgcluster.sh started (its state folder in
// VREL_TEST_PG_STATE), dropped when the test function ends.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

class TUserDirectoryServer {
public:
    TUserDirectoryServer()
    {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        FPostgres = env.value(QStringLiteral("VREL_TEST_USERS_BACKEND")) == u"postgresql";
        FState = env.value(QStringLiteral("VREL_TEST_PG_STATE"));
    }
    ~TUserDirectoryServer() { DropAll(); }

    bool Postgres() const { return FPostgres; }
    QString Name() const { return FPostgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

    // Why the PostgreSQL run cannot run here; empty when it can (and for SQLite).
    QString Unavailable() const
    {
        if (!FPostgres)
            return QString();
        if (FState.isEmpty())
            return QStringLiteral("VREL_TEST_PG_STATE is not set: run the test through ctest, which starts the server");
        if (QFile::exists(FState + QStringLiteral("/why")))
            return QStringLiteral("no PostgreSQL server: ") + QString::fromUtf8(read(QStringLiteral("why"))).trimmed();
        if (!QFile::exists(FState + QStringLiteral("/conninfo")))
            return QStringLiteral("no PostgreSQL server: %1/conninfo is missing (did pgcluster.sh start run?)").arg(FState);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)");
        return QString();
    }

    // A new, empty directory's connection text: a file in `dir`, or a new database.
    QString NewDirectory(const QTemporaryDir &dir)
    {
        if (!FPostgres)
            return dir.filePath(QStringLiteral("users-%1.db").arg(++FCount));
        const QString name = QStringLiteral("vrel_test_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        Admin(QStringLiteral("CREATE DATABASE ") + name);
        FDatabases.append(name);
        return ConnectionText(name);
    }

    // The connection text of database `name` of the server.
    QString ConnectionText(const QString &name) const
    {
        return QStringLiteral("postgresql://%1:%2/%3?user=%4&passfile=%5")
            .arg(value("host"), value("port"), name, value("user"), FState + QStringLiteral("/passfile"));
    }
    QString PasswordFile() const { return FState + QStringLiteral("/passfile"); }

    // A raw connection to the database a connection text names, for looking
    // at what the directory wrote; `connection` is the Qt connection name.
    QSqlDatabase Raw(const QString &connectionText, const QString &connection)
    {
        QSqlDatabase db;
        if (!FPostgres) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(connectionText);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(value("host"));
            db.setPort(value("port").toInt());
            db.setUserName(value("user"));
            db.setPassword(QString::fromUtf8(read(QStringLiteral("passfile"))).trimmed());
            db.setDatabaseName(connectionText.section(u'/', 3, 3).section(u'?', 0, 0));
        }
        if (!db.open())
            qWarning() << "raw connection failed:" << db.lastError().text();
        return db;
    }

    void DropAll()
    {
        for (const QString &name : std::as_const(FDatabases))
            Admin(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
        FDatabases.clear();
    }

private:
    QByteArray read(const QString &file) const
    {
        QFile f(FState + u'/' + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString value(const char *file) const { return QString::fromUtf8(read(QLatin1StringView(file))).trimmed(); }

    void Admin(const QString &sql)
    {
        const QString name = QStringLiteral("vrel.test.admin");
        {
            QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                           : Raw(ConnectionText(QStringLiteral("postgres")), name);
            QSqlQuery query(db);
            if (!query.exec(sql))
                qWarning() << sql << "failed:" << query.lastError().text();
        }
    }

    bool FPostgres = false;
    QString FState;
    int FCount = 0;
    QStringList FDatabases;
};

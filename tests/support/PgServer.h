// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "LibPq.h"
#include "PgConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

// A PostgreSQL server of a test's (or a benchmark's) own: a cluster made
// with initdb in a temporary folder, run with pg_ctl, reached only through a
// Unix socket in that folder (no TCP), stopped and removed with the object.
// The machine's own cluster is never used.
//
// PostgreSQL refuses to run as root: run as root, the server's programs run
// as the account "postgres" that Debian's package creates, in a folder that
// account owns. The programs are looked for in $VESK_PG_BINDIR, then in the
// newest /usr/lib/postgresql/*/bin.
//
// The superuser "vesk_admin" logs in without a password; every other login
// needs its password (scram-sha-256), so a wrong one is refused as on a
// school's server. Tests run SQL as the superuser only through
// runAsSuperuser.
//
//     PgServer server;
//     QVERIFY2(server.start(), qPrintable(server.error()));
//     QVERIFY2(server.createDatabase("school"), qPrintable(server.error()));
//     QVERIFY2(server.createLogin("anna", "secret", {"vezezude_pupils"}), …);
//     ResultsServer sender(server.connectionString("school", "anna", "secret"));
//
// Every operation returns whether it worked; error() then tells why.
class PgServer
{
public:
    static constexpr const char *Superuser = "vesk_admin";

    // settings: lines for postgresql.conf on top of the test's own (no TCP,
    // the socket folder). The default leaves out the flushes to disk, which
    // a test does not need; a benchmark passes its own.
    explicit PgServer(QStringList settings = {QStringLiteral("fsync = off")}) : m_settings(std::move(settings)) {}
    ~PgServer()
    {
        thaw();
        if (m_running)
            stop();
    }
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    const QString &error() const { return m_error; }
    bool isRunning() const { return m_running; }
    QString folder() const { return m_folder ? m_folder->path() : QString(); }
    QString dataFolder() const { return folder() + QStringLiteral("/data"); }

    // Makes the cluster the first time, then starts the server and waits
    // until it takes connections.
    bool start()
    {
        if (!m_folder && !createCluster())
            return false;
        m_running = runServerProgram(QStringLiteral("pg_ctl"),
                                     {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                                      folder() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                                      QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")});
        return m_running;
    }
    // A clean shutdown: sessions are ended, the data written.
    bool stop() { return shutdown(QStringLiteral("fast")); }
    // The server killed: every process ends at once, nothing is tidied, and
    // the next start recovers from the write-ahead log.
    bool crash() { return shutdown(QStringLiteral("immediate")); }

    // Stops (SIGSTOP) every process of the server: connections are still
    // taken by the system, but nothing answers. thaw() lets them run on.
    bool freeze()
    {
        m_frozen = true;
        return signalAll(SIGSTOP);
    }
    bool thaw()
    {
        if (!m_frozen)
            return true;
        m_frozen = false;
        return signalAll(SIGCONT);
    }

    QString connectionString(const QString &database, const QString &login, const QString &password = {}) const
    {
        QString text =
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                .arg(quotedValue(folder()), QString::number(Port), quotedValue(database), quotedValue(login));
        if (!password.isNull())
            text += QStringLiteral(" password=") + quotedValue(password);
        return text;
    }
    QString adminConnectionString(const QString &database = QStringLiteral("postgres")) const
    {
        return connectionString(database, QString::fromLatin1(Superuser));
    }

    // Runs sql as the superuser in database and gives the rows of its last
    // statement, or nothing when it fails (error() tells why). Without
    // parameters sql may be several statements, which then run as one
    // transaction, or one that no transaction may hold (CREATE DATABASE,
    // VACUUM); with parameters ($1, $2, …) it is one statement. Each call
    // is a session of its own with the server's default settings.
    std::optional<PgResult> runAsSuperuser(const QString &database, const char *sql,
                                           const QVector<PgValue> &params = {})
    {
        try {
            const LibPq &pq = LibPq::loaded();
            const QByteArray host = folder().toUtf8();
            const QByteArray port = QByteArray::number(Port);
            const QByteArray name = database.toUtf8();
            const char *const keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
            const char *const values[] = {host.constData(), port.constData(), name.constData(), Superuser, "10",
                                          nullptr};
            const std::unique_ptr<pg_conn, decltype(pq.PQfinish)> session(pq.PQconnectdbParams(keys, values, 0),
                                                                          pq.PQfinish);
            if (pq.PQstatus(session.get()) != CONNECTION_OK)
                return failed(pq.PQerrorMessage(session.get()));
            pq.PQsetNoticeProcessor(
                session.get(), [](void *, const char *) {}, nullptr);
            QVector<const char *> texts;
            for (const PgValue &param : params)
                texts.append(param.isNull() ? nullptr : param.text().constData());
            const int sent = params.isEmpty() ? pq.PQsendQuery(session.get(), sql)
                                              : pq.PQsendQueryParams(session.get(), sql, int(texts.size()), nullptr,
                                                                     texts.constData(), nullptr, nullptr, 0);
            if (!sent)
                return failed(pq.PQerrorMessage(session.get()));
            std::optional<PgResult> rows;
            QByteArray refused;
            while (pg_result *result = pq.PQgetResult(session.get())) {
                const PgResult owned(result);
                const ExecStatusType status = pq.PQresultStatus(result);
                if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
                    rows = owned;
                else if (refused.isEmpty())
                    refused = pq.PQresultErrorMessage(result);
            }
            if (!refused.isEmpty())
                return failed(refused.constData());
            return rows;
        } catch (const ServerError &error) {
            m_error = error.message();
            return std::nullopt;
        }
    }

    // A database owned by owner (the superuser where empty), its character
    // classes and case (LC_CTYPE) those of locale.
    bool createDatabase(const QString &name, const QString &owner = {},
                        const QString &locale = QStringLiteral("C.UTF-8"))
    {
        return runBuilt("SELECT format('CREATE DATABASE %I OWNER %I TEMPLATE template0 LC_COLLATE %L LC_CTYPE %L', "
                        "$1::text, $2::text, $3::text, $3::text)",
                        {name, owner.isEmpty() ? QString::fromLatin1(Superuser) : owner, locale});
    }
    bool dropDatabase(const QString &name)
    {
        return runBuilt("SELECT format('DROP DATABASE IF EXISTS %I WITH (FORCE)', $1::text)", {name});
    }
    // A login with password that is a member of the given roles; an
    // existing login gets the new password and memberships.
    bool createLogin(const QString &name, const QString &password, const QStringList &memberOf = {})
    {
        const auto exists =
            runAsSuperuser(QStringLiteral("postgres"), "SELECT count(*) FROM pg_roles WHERE rolname = $1", {name});
        if (!exists)
            return false;
        const char *statement = exists->integer(0, 0)
            ? "SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', $1::text, $2::text)"
            : "SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', $1::text, $2::text)";
        if (!runBuilt(statement, {name, password}))
            return false;
        for (const QString &role : memberOf) {
            if (!runBuilt("SELECT format('GRANT %I TO %I', $1::text, $2::text)", {role, name}))
                return false;
        }
        return true;
    }
    // A login that may create roles and owns its databases: a school's
    // database administrator, who runs init.
    bool createAdmin(const QString &name, const QString &password)
    {
        return createLogin(name, password) && runBuilt("SELECT format('ALTER ROLE %I CREATEROLE', $1::text)", {name});
    }

    // Another server program beside this one (a pooler) runs as this one
    // does: run as root, as the account "postgres", which then owns its
    // files. Both are no-ops for any other user.
    void runAsServerAccount(QProcess &process) const
    {
        if (m_uid < 0)
            return;
        const uid_t uid = uid_t(m_uid);
        const gid_t gid = gid_t(m_gid);
        process.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(126);
        });
    }
    bool giveToServerAccount(const QString &path) const
    {
        return m_uid < 0 || ::chown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) == 0;
    }

    // The bytes the cluster takes on disk.
    qint64 dataSize() const
    {
        qint64 bytes = 0;
        QDirIterator files(dataFolder(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += QFileInfo(files.next()).size();
        return bytes;
    }

    // The processor time the server's processes have taken so far, in ms:
    // those running and the sessions that have ended.
    qint64 cpuMillis() const
    {
        const QVector<pid_t> processes = serverProcesses();
        qint64 ticks = 0;
        for (pid_t process : processes) {
            const QList<QByteArray> fields = statFields(process);
            // utime, stime, and for the postmaster the ended sessions' too.
            if (fields.size() > 14)
                ticks += fields[11].toLongLong() + fields[12].toLongLong();
            if (process == processes.first() && fields.size() > 14)
                ticks += fields[13].toLongLong() + fields[14].toLongLong();
        }
        return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
    }

private:
    static constexpr int Port = 5432; // names the socket file; no TCP port is opened

    static QString quotedValue(QString value)
    {
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        return u'\'' + value + u'\'';
    }

    std::nullopt_t failed(const char *message)
    {
        m_error = QString::fromUtf8(message).trimmed();
        return std::nullopt;
    }

    static QString serverPrograms()
    {
        const QString chosen = qEnvironmentVariable("VESK_PG_BINDIR");
        if (!chosen.isEmpty())
            return chosen;
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &version : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
            if (QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
                return bin;
        }
        return {};
    }

    // A statement that the server puts together from the parameters (with
    // format's %I and %L quoting), then runs: names of roles and databases
    // cannot be query parameters.
    bool runBuilt(const char *builder, const QVector<PgValue> &params)
    {
        const auto built = runAsSuperuser(QStringLiteral("postgres"), builder, params);
        if (!built)
            return false;
        const QByteArray statement = built->text(0, 0).toUtf8();
        return runAsSuperuser(QStringLiteral("postgres"), statement.constData()).has_value();
    }

    bool createCluster()
    {
        m_bin = serverPrograms();
        if (m_bin.isEmpty()) {
            m_error = QStringLiteral(
                "PostgreSQL's server programs are not installed (scripts/install-deps test installs them)");
            return false;
        }
        if (::geteuid() == 0) {
            const passwd *account = ::getpwnam("postgres");
            if (!account) {
                m_error =
                    QStringLiteral("run as root, the test server needs the account \"postgres\" (package postgresql)");
                return false;
            }
            m_uid = account->pw_uid;
            m_gid = account->pw_gid;
        }
        auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vesk-pg-XXXXXX"));
        if (!made->isValid() || !giveToServerAccount(made->path())) {
            m_error = QStringLiteral("cannot make the server's folder in %1").arg(QDir::tempPath());
            return false;
        }
        m_folder = std::move(made);
        if (!runServerProgram(QStringLiteral("initdb"),
                              {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QString::fromLatin1(Superuser),
                               QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                               QStringLiteral("--auth=trust"), QStringLiteral("--no-sync")}))
            return false;
        return writeFile(QStringLiteral("pg_hba.conf"),
                         QStringLiteral("local all %1 trust\nlocal all all scram-sha-256\n")
                             .arg(QString::fromLatin1(Superuser)),
                         QIODevice::Truncate)
            && writeFile(QStringLiteral("postgresql.conf"),
                         QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n%3\n")
                             .arg(folder(), QString::number(Port), m_settings.join(u'\n')),
                         QIODevice::Append);
    }

    bool writeFile(const QString &name, const QString &text, QIODevice::OpenModeFlag mode)
    {
        QFile file(dataFolder() + u'/' + name);
        if (!file.open(QIODevice::WriteOnly | mode) || file.write(text.toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        return true;
    }

    bool runServerProgram(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        runAsServerAccount(process);
        process.start(m_bin + u'/' + program, arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
            return false;
        }
        return true;
    }

    bool shutdown(const QString &mode)
    {
        thaw();
        m_running = false;
        return runServerProgram(QStringLiteral("pg_ctl"),
                                {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), mode, QStringLiteral("-w"),
                                 QStringLiteral("stop")});
    }

    // The postmaster (the first line of postmaster.pid) and its children.
    QVector<pid_t> serverProcesses() const
    {
        QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return {};
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toInt());
        QVector<pid_t> processes{postmaster};
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QList<QByteArray> fields = statFields(pid_t(entry.toInt()));
            if (fields.size() > 1 && fields[1].toInt() == postmaster)
                processes.append(pid_t(entry.toInt()));
        }
        return processes;
    }

    // The fields of /proc/PID/stat after the process's name: state, ppid, …
    static QList<QByteArray> statFields(pid_t process)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // "pid (name) state ppid …": the name may hold blanks and ")".
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2).split(' ');
    }

    bool signalAll(int signal)
    {
        const QVector<pid_t> processes = serverProcesses();
        if (processes.isEmpty() || processes.first() <= 0) {
            m_error = QStringLiteral("the server is not running");
            return false;
        }
        for (pid_t process : processes)
            ::kill(process, signal);
        return true;
    }

    QStringList m_settings;
    QString m_bin;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_uid = -1;
    int m_gid = -1;
    bool m_running = false;
    bool m_frozen = false;
};

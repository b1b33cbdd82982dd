// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include "support/PgServer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A PgBouncer of a test's (or a benchmark's) own in front of a PgServer,
// as a district puts one in front of its server: transaction pooling, each
// login's password checked by the pooler and used by it to log in to the
// server. Reached only through a Unix socket in its own temporary folder;
// stopped with the object. It runs as the server's programs do (PgBouncer
// refuses to run as root, too).
//
//     PgBouncer pooler(server, {{"anna", "anna-pw"}}, 2);
//     QVERIFY2(pooler.start(), qPrintable(pooler.error()));
//     ResultsServer sender(pooler.connectionString("school", "anna", "anna-pw"));
class PgBouncer
{
public:
    struct Login
    {
        QString name;
        QString password;
    };

    // poolSize: the server connections the pooler keeps per database and
    // login; clients: the most clients it takes at once.
    PgBouncer(const PgServer &server, QVector<Login> logins, int poolSize, int clients = 1000)
        : m_server(server), m_logins(std::move(logins)), m_poolSize(poolSize), m_clients(clients)
    {}
    ~PgBouncer() { stop(); }
    PgBouncer(const PgBouncer &) = delete;
    PgBouncer &operator=(const PgBouncer &) = delete;

    const QString &error() const { return m_error; }

    bool start()
    {
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vesk-pgbouncer-XXXXXX"));
        if (!m_folder->isValid() || !writeSettings()) {
            m_error = QStringLiteral("cannot write the pooler's settings in %1").arg(QDir::tempPath());
            return false;
        }
        for (const QString &path : {m_folder->path(), m_folder->filePath(QStringLiteral("pgbouncer.ini")),
                                    m_folder->filePath(QStringLiteral("users.txt"))}) {
            if (!m_server.giveToServerAccount(path)) {
                m_error = QStringLiteral("cannot give %1 to the server's account").arg(path);
                return false;
            }
        }
        m_server.runAsServerAccount(m_process);
        // Its log goes to a file: a pipe nobody reads while the clients run
        // would fill and stop the pooler.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("/usr/sbin/pgbouncer"), {m_folder->filePath(QStringLiteral("pgbouncer.ini"))});
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("pgbouncer did not start (scripts/install-deps test installs it): %1")
                          .arg(m_process.errorString());
            return false;
        }
        // Ready once its socket takes connections.
        for (int tries = 0; tries < 1000; ++tries) {
            if (QFileInfo::exists(m_folder->filePath(QStringLiteral(".s.PGSQL.%1").arg(Port))))
                return true;
            if (m_process.waitForFinished(10)) {
                m_error = QStringLiteral("pgbouncer ended: ") + log().trimmed();
                return false;
            }
        }
        m_error = QStringLiteral("pgbouncer did not open its socket");
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    QString connectionString(const QString &database, const QString &login, const QString &password) const
    {
        return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' password='%5'")
            .arg(m_folder->path(), QString::number(Port), database, login, password);
    }

    // What the pooler logged: its complaints, when a test needs them.
    QString log() const
    {
        QFile file(m_folder->filePath(QStringLiteral("pgbouncer.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    static constexpr int Port = 6432; // names the socket file; no TCP port is opened

    bool writeSettings()
    {
        QString users;
        for (const Login &login : m_logins)
            users += QStringLiteral("\"%1\" \"%2\"\n").arg(login.name, login.password);
        const QString settings = QStringLiteral("[databases]\n"
                                                "* = host=%1 port=5432\n"
                                                "[pgbouncer]\n"
                                                "listen_addr =\n"
                                                "listen_port = %2\n"
                                                "unix_socket_dir = %3\n"
                                                "auth_type = scram-sha-256\n"
                                                "auth_file = %3/users.txt\n"
                                                "pool_mode = transaction\n"
                                                "default_pool_size = %4\n"
                                                "max_client_conn = %5\n"
                                                "listen_backlog = %5\n"
                                                "logfile = %3/pgbouncer.log\n"
                                                "pidfile =\n")
                                     .arg(m_server.folder(), QString::number(Port), m_folder->path(),
                                          QString::number(m_poolSize), QString::number(m_clients));
        return writeFile(QStringLiteral("users.txt"), users) && writeFile(QStringLiteral("pgbouncer.ini"), settings);
    }

    bool writeFile(const QString &name, const QString &text)
    {
        QFile file(m_folder->filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    const PgServer &m_server;
    QVector<Login> m_logins;
    int m_poolSize;
    int m_clients;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_process;
    QString m_error;
};

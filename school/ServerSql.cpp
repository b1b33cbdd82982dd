// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ServerSql.h"

#include "VeskError.h"

#include <QFile>
#include <QRegularExpression>

// The .sql files are resources of this static library. Registering them
// here, rather than leaving it to their own initialiser, makes them
// readable however early the first statement is asked for (a benchmark's
// table of statements is filled before main). Q_INIT_RESOURCE declares a
// function, so it stands outside any namespace.
static void registerSqlFiles()
{
    Q_INIT_RESOURCE(vesk_school_sql);
}

namespace ServerSql {

const char *const SqlFolder = ":/vezezude/sql";

namespace {

// A statement as it is sent, and the line of the file where it starts.
struct Statement
{
    int line;
    QByteArray text;
};

[[noreturn]] void refuse(const QString &fileName, int line, const QString &problem)
{
    throw VeskError(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(problem));
}

bool isSpaceOrComment(const QByteArray &trimmedLine)
{
    return trimmedLine.isEmpty() || trimmedLine.startsWith("--");
}

// The statements of lines, the first of which is line firstLine of the
// file. Comment lines neither open a function body nor end a statement.
QVector<Statement> statementsOf(const QString &fileName, const QByteArrayList &lines, int firstLine)
{
    QVector<Statement> statements;
    QByteArrayList current;
    int startLine = 0;
    int bodyLine = 0; // where the function body being read opened, 0 outside one
    for (int index = 0; index < lines.size(); ++index) {
        const int line = firstLine + index;
        const QByteArray trimmed = lines[index].trimmed();
        if (current.isEmpty()) {
            if (isSpaceOrComment(trimmed))
                continue;
            startLine = line;
        }
        current.append(lines[index]);
        if (trimmed.startsWith("--"))
            continue;
        if (trimmed.count("$$") % 2 == 1)
            bodyLine = bodyLine == 0 ? line : 0;
        if (bodyLine == 0 && trimmed.endsWith(';')) {
            QByteArray text = current.join('\n').trimmed();
            text.chop(1);
            text = text.trimmed();
            if (text.isEmpty())
                refuse(fileName, line, QStringLiteral("a semicolon without a statement before it"));
            statements.append({startLine, text});
            current.clear();
        }
    }
    if (bodyLine != 0)
        refuse(fileName, bodyLine, QStringLiteral("the function body opened by $$ here is not closed"));
    if (!current.isEmpty())
        refuse(fileName, startLine,
               QStringLiteral("the statement that starts here does not end with a semicolon at the end of a line"));
    return statements;
}

QByteArray queryName(const QString &fileName, int line, const QByteArray &trimmedLine)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    const QByteArray candidate = trimmedLine.mid(qstrlen("-- name:")).trimmed();
    if (!name.match(QString::fromUtf8(candidate)).hasMatch())
        refuse(fileName, line,
               QStringLiteral("\"%1\" is not a query name (a letter, then letters and digits)")
                   .arg(QString::fromUtf8(candidate)));
    return candidate;
}

QByteArray fileText(const QString &relativePath)
{
    QFile file(QLatin1String(SqlFolder) + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw VeskError(QStringLiteral("%1: not among the program's resources").arg(relativePath));
    return file.readAll();
}

QByteArrayList statementsIn(const QString &relativePath)
{
    return SplitStatements(relativePath, fileText(relativePath));
}

// Every file, read once for the program's life. The vectors of statements
// point into the texts kept here, which are never changed.
struct SqlFiles
{
    QList<QByteArrayList> texts;
    QVector<Migration> migrations;
    QVector<const char *> definitions;
    QVector<const char *> rights;
    QMap<QByteArray, QByteArray> queries;

    QVector<const char *> keep(const QByteArrayList &statements)
    {
        texts.append(statements);
        QVector<const char *> pointers;
        for (const QByteArray &text : statements)
            pointers.append(text.constData());
        return pointers;
    }
};

SqlFiles readSqlFiles()
{
    registerSqlFiles();
    SqlFiles files;
    for (int version = 1; version <= ServerSchemaVersion; ++version)
        files.migrations.append({version, files.keep(statementsIn(QStringLiteral("migrations/%1.sql").arg(version)))});
    files.definitions = files.keep(statementsIn(QStringLiteral("functions.sql")))
        + files.keep(statementsIn(QStringLiteral("views.sql")));
    files.rights = files.keep(statementsIn(QStringLiteral("rights.sql")));
    files.queries = SplitQueries(QStringLiteral("queries.sql"), fileText(QStringLiteral("queries.sql")));
    return files;
}

// The files are part of the program itself: one it cannot read is a fault
// of its build, which no user can mend.
const SqlFiles &sqlFiles()
{
    static const SqlFiles files = [] {
        try {
            return readSqlFiles();
        } catch (const VeskError &error) {
            qFatal("The program's SQL cannot be read: %s", error.what());
        }
    }();
    return files;
}

} // namespace

QByteArrayList SplitStatements(const QString &fileName, const QByteArray &text)
{
    QByteArrayList texts;
    for (const Statement &statement : statementsOf(fileName, text.split('\n'), 1))
        texts.append(statement.text);
    return texts;
}

QMap<QByteArray, QByteArray> SplitQueries(const QString &fileName, const QByteArray &text)
{
    const QByteArrayList lines = text.split('\n');
    QMap<QByteArray, QByteArray> queries;
    QMap<QByteArray, int> nameLines;
    QByteArray name;
    int nameIndex = -1;
    const auto takeQuery = [&](int endIndex) {
        const QVector<Statement> statements =
            statementsOf(fileName, lines.mid(nameIndex + 1, endIndex - nameIndex - 1), nameIndex + 2);
        if (statements.isEmpty())
            refuse(fileName, nameIndex + 1,
                   QStringLiteral("the query %1 holds no statement").arg(QString::fromUtf8(name)));
        if (statements.size() > 1)
            refuse(fileName, statements[1].line,
                   QStringLiteral("a second statement in the query %1; each query is one statement")
                       .arg(QString::fromUtf8(name)));
        queries.insert(name, statements[0].text);
    };
    for (int index = 0; index < lines.size(); ++index) {
        const QByteArray trimmed = lines[index].trimmed();
        if (!trimmed.startsWith("-- name:")) {
            if (nameIndex < 0 && !isSpaceOrComment(trimmed))
                refuse(fileName, index + 1, QStringLiteral("SQL before the first query's \"-- name:\" line"));
            continue;
        }
        if (nameIndex >= 0)
            takeQuery(index);
        name = queryName(fileName, index + 1, trimmed);
        if (nameLines.contains(name))
            refuse(fileName, index + 1,
                   QStringLiteral("the query %1 is named a second time (first at line %2)")
                       .arg(QString::fromUtf8(name))
                       .arg(nameLines.value(name)));
        nameLines.insert(name, index + 1);
        nameIndex = index;
    }
    if (nameIndex < 0)
        refuse(fileName, 1, QStringLiteral("no query: each starts at a line \"-- name: Name\""));
    takeQuery(lines.size());
    return queries;
}

Query::operator const char *() const
{
    const QMap<QByteArray, QByteArray> &queries = sqlFiles().queries;
    const auto found = queries.constFind(QByteArray(m_name));
    if (found == queries.constEnd())
        qFatal("The program's SQL has no query named %s in queries.sql", m_name);
    return found->constData();
}

const QVector<Migration> &Migrations()
{
    return sqlFiles().migrations;
}

const QVector<const char *> &Definitions()
{
    return sqlFiles().definitions;
}

const QVector<const char *> &Rights()
{
    return sqlFiles().rights;
}

QByteArrayList QueryNames()
{
    return sqlFiles().queries.keys();
}

} // namespace ServerSql

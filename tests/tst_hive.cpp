// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Hive.h"
#include "support/ResultWriter.h"
#include "support/Unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

Q_DECLARE_METATYPE(HiveData)

namespace {

const QStringList ResultsKey{"Software", "vezezude", "results"};

QStringList names(const QList<HiveValue> &values)
{
    QStringList result;
    for (const HiveValue &value : values)
        result.append(value.name);
    return result;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestHive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void valuesEnumerateInCreationOrder();
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void subkeysAscendWithoutCase();
    void keyNameLimits_data();
    void keyNameLimits();
    void dataRoundTrips_data();
    void dataRoundTrips();
    void deleteKeyTakesTheSubtreeOnly();
    void deleteValue();
    void missingHiveReadsEmptyAndIsCreatedOnWrite();
    void readOnlyAccessNeverWrites();
    void seesWhatOtherProcessesWrite();
    void damagedFileIsRefusedAndKept_data();
    void damagedFileIsRefusedAndKept();
    void unreadableFileIsNamed();
    void readOnlyFileRefusesWrites();
    void readOnlyFolderRefusesWritesButReads();
    void folderThatCannotBeMadeRefusesWrites();

private:
    QString hivePath(const QString &name = QStringLiteral("user.sqlite")) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Reachable by the unprivileged copy of a test run as root.
    QFile::setPermissions(m_dir->path(), QFile::permissions(m_dir->path()) | QFile::ExeOther | QFile::ReadOther
                                             | QFile::WriteOther);
}

void TestHive::valuesEnumerateInCreationOrder()
{
    Hive hive(hivePath());
    const QStringList key{"Order"};
    hive.setValues(key, {{"one", 1}, {"Two", QStringLiteral("2")}});
    hive.setValues(key, {{"three", 3}});
    // Overwriting, in another case and with another type, keeps the place
    // and the name as first written.
    hive.setValues(key, {{"TWO", 22}});
    const auto values = hive.values(key);
    QVERIFY(values);
    QCOMPARE(*values, (QList<HiveValue>{{"one", 1}, {"Two", 22}, {"three", 3}}));

    // A deleted value comes back at the end.
    QVERIFY(hive.deleteValue(key, "one"));
    hive.setValues(key, {{"One", 1}});
    QCOMPARE(names(*hive.values(key)), (QStringList{"Two", "three", "One"}));
}

void TestHive::namesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("lookedUp");

    QTest::newRow("ASCII") << "Anna" << "aNNA";
    QTest::newRow("Latin accents") << QStringLiteral("\u00c9lise") << QStringLiteral("\u00e9LISE");
    QTest::newRow("Greek final sigma") << QStringLiteral("\u03a3\u039f\u03a6\u039f\u03a3")
                                       << QStringLiteral("\u03c3\u03bf\u03c6\u03bf\u03c2");
    QTest::newRow("Cyrillic") << QStringLiteral("\u0416\u0435\u043d\u044f") << QStringLiteral("\u0436\u0415\u041d\u042f");
    QTest::newRow("capital sharp s") << QStringLiteral("Stra\u1e9ee") << QStringLiteral("stra\u00dfe");
}

void TestHive::namesMatchWithoutCase()
{
    QFETCH(QString, created);
    QFETCH(QString, lookedUp);

    Hive hive(hivePath());
    hive.setValues({"Players", created}, {{created, 1}});
    hive.setValues({"Players", lookedUp}, {{lookedUp, 2}});

    QCOMPARE(*hive.subkeys({"Players"}), QStringList{created});
    QCOMPARE(*hive.values({"PLAYERS", lookedUp}), (QList<HiveValue>{{created, 2}}));
    QVERIFY(hive.deleteKey({"players", lookedUp}));
    QCOMPARE(*hive.subkeys({"Players"}), QStringList());
}

void TestHive::subkeysAscendWithoutCase()
{
    Hive hive(hivePath());
    for (const char *game : {"pic b.vesk", "Five.vesk", "one.vesk", "PIC A.vesk", "five2.vesk", "Emotive.vesk"})
        hive.createKey(QStringList(ResultsKey) << "Anna" << game);
    QCOMPARE(*hive.subkeys(QStringList(ResultsKey) << "anna"),
             (QStringList{"Emotive.vesk", "Five.vesk", "five2.vesk", "one.vesk", "PIC A.vesk", "pic b.vesk"}));
    QCOMPARE(*hive.subkeys({}), QStringList{"Software"});
    QCOMPARE(*hive.subkeys(QStringList(ResultsKey) << "Anna" << "one.vesk"), QStringList());
    QVERIFY(!hive.subkeys(QStringList(ResultsKey) << "Bob"));
}

void TestHive::keyNameLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");

    QTest::newRow("255 characters") << QString(255, u'k') << QString();
    QTest::newRow("255 non-ASCII characters") << QString(255, QChar(0x00e9)) << QString();
    QTest::newRow("256 characters") << QString(256, u'k') << QStringLiteral("is longer than 255 characters");
    QTest::newRow("backslash inside") << "Anna\\Lee" << QStringLiteral("contains \"\\\"");
    QTest::newRow("empty") << "" << QStringLiteral("cannot be empty");
    QTest::newRow("slash is fine") << "Anna/Lee" << QString();
}

void TestHive::keyNameLimits()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);

    Hive hive(hivePath());
    const QStringList key{"Players", name};
    if (fault.isEmpty()) {
        hive.createKey(key);
        QCOMPARE(*hive.subkeys({"Players"}), QStringList{name});
        return;
    }
    QVERIFY_THROWS_EXCEPTION(VeskError, hive.setValues(key, {{"time", "01:00"}}));
    try {
        hive.createKey(key);
    } catch (const VeskError &error) {
        QVERIFY2(error.message().contains(fault), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(hivePath()));
    QVERIFY(!hive.values(key));
    QVERIFY(!hive.deleteKey(key));
}

void TestHive::dataRoundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<HiveData>("data");

    QTest::newRow("quotes") << "O'Brien \"Jr\"" << HiveData(QStringLiteral("it's \"so\""));
    QTest::newRow("percent signs") << "100% %s %d %1" << HiveData(QStringLiteral("%n%n%s"));
    QTest::newRow("SQL") << "x'); DROP TABLE keys; --" << HiveData(QStringLiteral("' OR 1=1 --; \\ _ %"));
    QTest::newRow("non-ASCII") << QStringLiteral("Zo\u00eb \u00c6r\u00f8 \u6f22\u5b57 \U0001f600")
                               << HiveData(QStringLiteral("\u0416\u0435\u043d\u044f \u00df"));
    QTest::newRow("empty string") << "" << HiveData(QString());
    QTest::newRow("line breaks and tabs") << "a\tb" << HiveData(QStringLiteral("one\ntwo\r\n"));
    QTest::newRow("backslash in a value name") << "C:\\exams" << HiveData(QStringLiteral("C:\\Program Files\\"));
    QTest::newRow("largest integer") << "right" << HiveData(qint32(2147483647));
    QTest::newRow("smallest integer") << "wrong" << HiveData(qint32(-2147483647 - 1));
    QTest::newRow("zero") << "lines" << HiveData(qint32(0));
}

void TestHive::dataRoundTrips()
{
    QFETCH(QString, name);
    QFETCH(HiveData, data);

    Hive hive(hivePath());
    const QStringList key{"Software", name.isEmpty() ? QStringLiteral("x") : name.split(u'\\').join(u'/')};
    hive.setValues(key, {{name, data}});
    QCOMPARE(*hive.values(key), (QList<HiveValue>{{name, data}}));
    QCOMPARE(*hive.subkeys({"Software"}), QStringList{key.last()});
}

void TestHive::deleteKeyTakesTheSubtreeOnly()
{
    Hive hive(hivePath());
    const QStringList anna = QStringList(ResultsKey) << "Anna";
    hive.setValues(QStringList(anna) << "one.vesk", {{"right", 3}});
    hive.setValues(QStringList(anna) << "deep" << "deeper", {{"right", 4}});
    // Siblings whose names begin like the deleted one, or sort just after it.
    for (const char *sibling : {"Anna b", "Anna]", "Annabel", "Anna^", "Ann"})
        hive.setValues(QStringList(ResultsKey) << sibling << "one.vesk", {{"right", 5}});

    QVERIFY(hive.deleteKey(QStringList(ResultsKey) << "ANNA"));
    QCOMPARE(*hive.subkeys(ResultsKey), (QStringList{"Ann", "Anna b", "Anna]", "Anna^", "Annabel"}));
    QVERIFY(!hive.values(QStringList(anna) << "deep" << "deeper"));
    QCOMPARE(*hive.values(QStringList(ResultsKey) << "Annabel" << "one.vesk"), (QList<HiveValue>{{"right", 5}}));
    QVERIFY(!hive.deleteKey(anna));
    QVERIFY(!hive.deleteKey({}));
    QCOMPARE(*hive.subkeys({}), QStringList{"Software"});
}

void TestHive::deleteValue()
{
    Hive hive(hivePath());
    QVERIFY(!hive.deleteValue({"Players"}, "Anna"));
    QVERIFY(!QFile::exists(hivePath()));

    hive.setValues({"Players"}, {{"Anna", "Anna"}, {"Bob", "Bob"}});
    QVERIFY(hive.deleteValue({"players"}, "ANNA"));
    QVERIFY(!hive.deleteValue({"players"}, "Anna"));
    QVERIFY(!hive.deleteValue({"Nobody"}, "Bob"));
    QCOMPARE(*hive.values({"Players"}), (QList<HiveValue>{{"Bob", "Bob"}}));
}

void TestHive::missingHiveReadsEmptyAndIsCreatedOnWrite()
{
    const QString path = m_dir->filePath("share/vezezude/registry.sqlite");
    Hive hive(path);
    QVERIFY(!hive.values({}));
    QVERIFY(!hive.subkeys({"Software"}));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("share")));

    hive.createKey({"Software", "vezezude"});
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(*hive.values({"Software", "vezezude"}), QList<HiveValue>());
}

void TestHive::readOnlyAccessNeverWrites()
{
    Hive hive(hivePath(), Hive::Access::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues({"Software"}, {{"location", "/opt"}}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.createKey({"Software"}));
    QVERIFY(!QFile::exists(hivePath()));

    Hive(hivePath()).setValues({"Software"}, {{"location", "/opt"}});
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.deleteKey({"Software"}));
    QCOMPARE(*hive.values({"software"}), (QList<HiveValue>{{"location", "/opt"}}));
}

void TestHive::seesWhatOtherProcessesWrite()
{
    Hive hive(hivePath());
    const QStringList anna = QStringList(ResultsKey) << "Anna";
    QVERIFY(!hive.subkeys(anna));
    QVERIFY(RunResultWriter(hivePath(), "Anna", 2, "pic"));
    QCOMPARE(*hive.subkeys(anna), (QStringList{"pic0.vesk", "pic1.vesk"}));

    // A hive file replaced by another one is read anew.
    QVERIFY(QFile::remove(hivePath()));
    QVERIFY(RunResultWriter(hivePath(), "Anna", 1, "one"));
    QCOMPARE(*hive.subkeys(anna), QStringList{"one0.vesk"});
}

void TestHive::damagedFileIsRefusedAndKept_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray garbage(8192, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : garbage)
        byte = char(generator.bounded(256));
    QTest::newRow("garbage") << garbage;
    QTest::newRow("text") << QByteArray("Anna,pic animals 1.vesk,03:07\n");

    // A hive written and closed by another process, then cut short.
    const QTemporaryDir source;
    const QString hive = source.filePath("whole.sqlite");
    QVERIFY(RunResultWriter(hive, "Anna", 200, "pic"));
    QFile whole(hive);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QVERIFY(bytes.size() > 8192);
    QTest::newRow("truncated to half") << bytes.left(bytes.size() / 2);
    QTest::newRow("header only") << bytes.left(100);
    QTest::newRow("first page only") << bytes.left(4096);
    QByteArray trampled = bytes;
    trampled.replace(4096 + 8, 4096, QByteArray(4096, '\xa5'));
    QTest::newRow("page overwritten") << trampled;

    // A database of another program.
    const QString foreign = source.filePath("foreign.sqlite");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me')", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QFile foreignFile(foreign);
    QVERIFY(foreignFile.open(QIODevice::ReadOnly));
    QTest::newRow("another program's database") << foreignFile.readAll();
}

void TestHive::damagedFileIsRefusedAndKept()
{
    QFETCH(QByteArray, bytes);
    writeFile(hivePath(), bytes);
    const QByteArray before = fileHash(hivePath());
    Hive hive(hivePath());

    for (const auto &attempt : std::initializer_list<std::function<void()>>{
             [&] { hive.values(QStringList(ResultsKey) << "Anna" << "pic1.vesk"); },
             [&] { hive.subkeys(QStringList(ResultsKey) << "Anna"); },
             [&] { hive.setValues({"Players"}, {{"Bob", "Bob"}}); },
             [&] { hive.deleteKey(ResultsKey); },
         }) {
        try {
            attempt();
            QFAIL("a damaged hive file was used");
        } catch (const VeskError &error) {
            QVERIFY2(error.message().contains(hivePath()), qPrintable(error.message()));
            QVERIFY2(!error.message().contains("database is locked"), qPrintable(error.message()));
        }
    }
    QCOMPARE(fileHash(hivePath()), before);
    QVERIFY(!QFile::exists(hivePath() + "-journal"));
}

void TestHive::unreadableFileIsNamed()
{
    VESK_RUN_WITHOUT_ROOT();
    Hive hive(hivePath());
    hive.setValues({"Players"}, {{"Anna", "Anna"}});
    QVERIFY(QFile::setPermissions(hivePath(), {}));
    try {
        hive.values({"Players"});
        QFAIL("an unreadable hive file was read");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("The registry file \"%1\" cannot be read: Permission denied.").arg(hivePath()));
    }
    QVERIFY_THROWS_EXCEPTION(VeskError, hive.setValues({"Players"}, {{"Bob", "Bob"}}));
}

void TestHive::readOnlyFileRefusesWrites()
{
    VESK_RUN_WITHOUT_ROOT();
    Hive hive(hivePath());
    const QStringList key = QStringList(ResultsKey) << "Anna" << "pic.vesk";
    hive.setValues(key, {{"time", "01:00"}, {"right", 1}});
    QVERIFY(QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues(key, {{"time", "02:00"}, {"right", 2}}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.deleteKey(key));
    QCOMPARE(*hive.values(key), (QList<HiveValue>{{"time", "01:00"}, {"right", 1}}));
}

void TestHive::readOnlyFolderRefusesWritesButReads()
{
    VESK_RUN_WITHOUT_ROOT();
    QVERIFY(QDir(m_dir->path()).mkdir("etc"));
    const QString path = m_dir->filePath("etc/machine.sqlite");
    Hive hive(path);
    hive.setValues({"Software", "vezezude"}, {{"location", "/opt/vezezude"}});
    QVERIFY(QFile::setPermissions(m_dir->filePath("etc"), QFile::ReadOwner | QFile::ExeOwner));

    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.setValues({"Software", "vezezude"}, {{"location", "/tmp"}}));
    QCOMPARE(*Hive(path, Hive::Access::ReadOnly).values({"Software", "vezezude"}),
             (QList<HiveValue>{{"location", "/opt/vezezude"}}));
    QCOMPARE(*hive.values({"Software", "vezezude"}), (QList<HiveValue>{{"location", "/opt/vezezude"}}));

    Hive fresh(m_dir->filePath("etc/new.sqlite"));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, fresh.createKey({"Software"}));
    QVERIFY(!QFile::exists(fresh.fileName()));
    QVERIFY(QFile::setPermissions(m_dir->filePath("etc"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestHive::folderThatCannotBeMadeRefusesWrites()
{
    // A file stands where the folder would have to be.
    writeFile(m_dir->filePath("share"), "not a folder");
    Hive hive(m_dir->filePath("share/vezezude/registry.sqlite"));
    QVERIFY(!hive.values({"Software"}));
    QVERIFY_THROWS_EXCEPTION(HiveWriteError, hive.createKey({"Software"}));
}

QTEST_GUILESS_MAIN(TestHive)
#include "tst_hive.moc"

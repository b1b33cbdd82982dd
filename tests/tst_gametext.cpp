// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentFile.h"
#include "GameText.h"
#include "TextDecoding.h"
#include "VeskError.h"
#include "WordList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList linesOf(const GameText &text)
{
    QStringList lines;
    for (int i = 0; i < text.lineCount(); ++i)
        lines << text.line(i);
    return lines;
}

} // namespace

class TestGameText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lineRules_data();
    void lineRules();
    void longLineIsCut();
    void longLineIsCutAtWholeCharacters();
    void fileEncodings_data();
    void fileEncodings();
    void nonTextByte_data();
    void nonTextByte();
    void unreadableFiles_data();
    void unreadableFiles();
    void wordList_data();
    void wordList();
    void fileErrorMessage();

private:
    QString writeFile(const QByteArray &bytes);
    // Recreated by init for each test; the old directory and its files go with the old
    // QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGameText::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a usable directory every file write below would fail.
    QVERIFY(m_dir->isValid());
}

QString TestGameText::writeFile(const QByteArray &bytes)
{
    // Every call writes to the same name, so a second call in one test replaces the first file.
    const QString path = m_dir->filePath(QStringLiteral("game.vesk"));
    QFile file(path);
    // qFatal stops the whole run, since no later check could mean anything without the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestGameText::lineRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // A final line break adds no line, but a break always ends one: a lone CR LF gives one empty
    // line, two final breaks give one line plus one empty line, and a lone LF works as a break
    // too.
    QTest::newRow("empty file") << "" << QStringList{};
    QTest::newRow("no final break") << "a|b" << QStringList{"a|b"};
    QTest::newRow("final CR LF adds no line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("empty line in the middle counts") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("two final breaks: one empty line") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("plain LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("lone break") << "\r\n" << QStringList{""};
}

void TestGameText::lineRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(linesOf(GameText::fromText(text)), lines);
    // Asking for the line just past the last gives a null string rather than failing.
    QCOMPARE(GameText::fromText(text).line(lines.size()), QString()); // past the end
}

void TestGameText::longLineIsCut()
{
    // One line of exactly MaxLineLength characters and one two characters longer.
    const QString exact(MaxLineLength, u'x');
    const QString longer = exact + QStringLiteral("yz");
    const GameText text = GameText::fromText(exact + QStringLiteral("\r\n") + longer);
    QCOMPARE(text.line(0), exact);
    QCOMPARE(text.line(1), exact);
    // writtenLength counts the line as the file had it, before the cut, so the longer line reports
    // MaxLineLength + 2; a line past the end reports 0.
    QCOMPARE(text.writtenLength(0), MaxLineLength);
    QCOMPARE(text.writtenLength(1), MaxLineLength + 2);
    QCOMPARE(text.writtenLength(2), 0);
}

void TestGameText::longLineIsCutAtWholeCharacters()
{
    // U+1F600 is one character in two UTF-16 units: a line of such
    // characters is cut after MaxLineLength characters, never inside a pair.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString exact = emoji.repeated(MaxLineLength);
    // MaxLineLength - 1 x's put the first emoji at the last place kept and the second past it, so
    // the line keeps one emoji and writtenLength, counted in characters rather than UTF-16 units,
    // is MaxLineLength + 1.
    const QString straddling = QString(MaxLineLength - 1, u'x') + emoji + emoji;
    const GameText text = GameText::fromText(exact + u'\n' + straddling);
    QCOMPARE(text.line(0), exact);
    QCOMPARE(text.writtenLength(0), MaxLineLength);
    QCOMPARE(text.line(1), QString(MaxLineLength - 1, u'x') + emoji);
    QCOMPARE(text.writtenLength(1), MaxLineLength + 1);
}

void TestGameText::fileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // A UTF-8 byte order mark is dropped and the rest read as UTF-8.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                  "caf\xC3\xA9|tea\r\n")
                                    << QStringList{QStringLiteral("caf\u00e9|tea")};
    // Bytes that are not valid UTF-8 are read as Windows-1252, where 0x93 and 0x94 are the curly
    // double quotes.
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9|\x93quoted\x94\r\n")
                                  << QStringList{QStringLiteral("caf\u00e9|\u201cquoted\u201d")};
    QTest::newRow("RTF paragraphs and escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;}"
                      "{\\*\\generator Writer;}\\f0\\fs24 "
                      "caf\\'e9|tea\\par\n"
                      "\\u8220?said\\u8221?|\\{x\\}\\par\n"
                      "}")
        << QStringList{QStringLiteral("caf\u00e9|tea"), QStringLiteral("\u201csaid\u201d|{x}")};
    // The text before the closing brace is a line even without \par.
    QTest::newRow("RTF last paragraph without par") << QByteArray("{\\rtf1 one\\par two}") << QStringList{"one", "two"};
    // When the RTF cannot be parsed to its end, the bytes are read as plain text, line rules and
    // all, instead of failing.
    QTest::newRow("unbalanced RTF is read as plain text")
        << QByteArray("{\\rtf1 one\\par two") << QStringList{"{\\rtf1 one\\par two"};
    QTest::newRow("RTF with cut-off escape is read as plain text")
        << QByteArray("{\\rtf1 one\\'e") << QStringList{"{\\rtf1 one\\'e"};
    // Only the first top-level group is read; the brace after it is dropped, and an empty body
    // gives no lines.
    QTest::newRow("text after the document is ignored") << QByteArray("{\\rtf1 }}") << QStringList{};
}

void TestGameText::fileEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(linesOf(GameText::fromFile(writeFile(bytes))), lines);
}

void TestGameText::nonTextByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");

    // FirstNonTextByte gives the offset of the first byte that is not text, or -1 when every byte
    // is.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9|tea\r\n") << -1;
    // Bytes that decode as UTF-8 pass whole, control characters included.
    QTest::newRow("UTF-8 with a control character") << QByteArray("caf\xC3\xA9\x07\r\n") << -1;
    QTest::newRow("Windows-1252 with tab and line breaks") << QByteArray("caf\xE9\t|\x93tea\x94\r\n\n\r") << -1;
    // Invalid UTF-8 is judged as Windows-1252 instead, where both bytes are assigned.
    QTest::newRow("broken UTF-8 that is Windows-1252 text") << QByteArray("\xC3\x28") << -1;
    // Judged as Windows-1252: c, a, f, 0xE9, CR, LF and x take offsets 0 to 6, so the unassigned
    // 0x8F at 7 is reported and 0x81 after it is never reached.
    QTest::newRow("unassigned Windows-1252 byte") << QByteArray("caf\xE9\r\nx\x8Fy\x81") << 7;
    // Outside UTF-8 a control character other than tab and the line breaks counts: 0x0C follows
    // four text bytes, so offset 4.
    QTest::newRow("control character") << QByteArray("caf\xE9\x0C") << 4;
    QTest::newRow("delete character") << QByteArray("\x7F\xE9") << 0;
}

void TestGameText::nonTextByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QCOMPARE(FirstNonTextByte(bytes), qsizetype(offset));
}

void TestGameText::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // Each kind gives the reason that follows the common prefix built in the test;
    // GameText::fromFile and ReadWordList must both raise that same message.
    QTest::newRow("missing") << "missing"
                             << "the file does not exist.";
    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a file.";
    QTest::newRow("NUL bytes") << "nul"
                               << "it is not a text file (it holds NUL bytes).";
    QTest::newRow("huge") << "huge"
                          << "the file is larger than 64 MiB.";
    QTest::newRow("device") << "device"
                            << "it is not a regular file.";
}

void TestGameText::unreadableFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // This path is never written, so it stands for the missing file.
    QString path = m_dir->filePath(QStringLiteral("absent.vesk"));
    if (kind == QLatin1String("folder")) {
        path = m_dir->path();
    } else if (kind == QLatin1String("nul")) {
        // The size argument keeps the NUL inside the array; a plain C string would stop at it.
        path = writeFile(QByteArray("a|b\0c", 5));
    } else if (kind == QLatin1String("huge")) {
        path = writeFile("x");
        QFile file(path);
        // One byte over the limit is the smallest file that must be refused.
        QVERIFY(file.resize(MaxContentFileSize + 1)); // sparse, costs no disk
    } else if (kind == QLatin1String("device")) {
        // A device path: it exists but is not a regular file.
        path = QStringLiteral("/dev/zero");
    }
    const QString expected = QStringLiteral("Cannot read file \"%1\": %2").arg(path, reason);
    // Each reader must throw; reaching QFAIL means one returned normally.
    for (int reader = 0; reader < 2; ++reader) {
        try {
            if (reader == 0)
                GameText::fromFile(path);
            else
                ReadWordList(path);
            QFAIL("no error raised");
        } catch (const VeskError &error) {
            QCOMPARE(error.message(), expected);
        }
    }
}

void TestGameText::wordList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    // Word lists split on CR LF, CR or LF alike, a final break adds no entry, and entries are kept
    // verbatim: spaces, empty lines and RTF markup are not touched, unlike in GameText.
    QTest::newRow("CR LF with final break") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
    QTest::newRow("CR only") << QByteArray("one\rtwo") << QStringList{"one", "two"};
    QTest::newRow("LF only") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
    QTest::newRow("verbatim entries") << QByteArray(" One \r\n\r\nt-w-o") << QStringList{" One ", "", "t-w-o"};
    QTest::newRow("RTF is not special") << QByteArray("{\\rtf1 a}") << QStringList{"{\\rtf1 a}"};
}

void TestGameText::wordList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(ReadWordList(writeFile(bytes)), entries);
}

void TestGameText::fileErrorMessage()
{
    // The path sits on a line of its own between the two fixed sentences.
    QCOMPARE(FileErrorMessage(QStringLiteral("/opt/v/exams/one/a.vesk")),
             QStringLiteral("There is an error in file: \n/opt/v/exams/one/a.vesk\nPlease reinstall the game"));
}

QTEST_GUILESS_MAIN(TestGameText)
#include "tst_gametext.moc"

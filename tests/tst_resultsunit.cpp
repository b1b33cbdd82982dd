// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"
#include "RegistryUnit.h"
#include "ResultSummary.h"
#include "ResultsExport.h"
#include "ResultsUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramFixture.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// A result as the game end stores it.
struct Stored
{
    // The game's file name. The averages expected below count "pic animals 1.vesk" under Pictures
    // and "emo sport 1.vesk" under Emotive Word, but count "Pictures 1.vesk", "EMO sport.vesk" and
    // "p.vesk" under no type.
    QString game;
    // The play time as text, such as "03:07" or "123:00"; the scores table is expected to show it
    // just as stored.
    QString time;
    // The number of questions. The success rate treats a count below one as no questions, even
    // when right is above zero.
    int lines;
    int right;
    int wrong;
};

// The text of the confirmation box expected when the chosen target already exists.
const QString Overwrite = "The file already exists.\nDo you want to overwrite it?";
// The text of the information box expected after a successful export.
const QString Saved = "The file has been saved successfully.";

// store() passes no date to WriteResult, so every row of the scores table is expected to show this
// date.
QString today()
{
    return TodayShortDate();
}

QString todayInFileName()
{
    // The export file name carries the date with dashes for slashes; "6/12/2026" becomes
    // "6-12-2026".
    return today().replace('/', '-');
}

// The rows of a grid, each as its cells joined by "|".
QStringList rowsOf(const QTableWidget *grid)
{
    // A cell without an item reads as empty, so a row of six empty cells reads "|||||".
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
        rows.append(cells.join('|'));
    }
    return rows;
}

// Assumes every column has a header item; the window's tables are expected to set all of them.
QStringList headingsOf(const QTableWidget *grid)
{
    QStringList headings;
    for (int column = 0; column < grid->columnCount(); ++column)
        headings.append(grid->horizontalHeaderItem(column)->text());
    return headings;
}

// The averages rows as they read with every sum zero.
QStringList zeroAverages()
{
    QStringList rows;
    for (const char *type :
         {"Pictures", "One Word", "Five Words", "Synonyms", "Emotive Word", "Phrase Style", "Totals"})
        rows.append(QString(type) + "|0|0%|0|0");
    return rows;
}

// A target that cannot be opened reads as "(missing)". An export of no rows is an empty array, so
// the two cases stay apart.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

// Truncate, so that an existing file holds exactly bytes afterwards.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Used after an export to a device, to prove that the path is still a character device and has not
// become a regular file. A failing stat counts as false.
bool isCharacterDevice(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A device that refuses every write for want of space. Root makes one of its
// own in folder, like /dev/full, so that an export that wrongly replaced the
// device would replace only that copy; other accounts cannot replace
// /dev/full and use it.
QString fullDevice(const QString &folder)
{
    // The node is named "full" inside the per-test folder, so it goes when that folder does.
    const QString own = folder + "/full";
    // Only root tries mknod. For other accounts the condition stops at geteuid and nothing is
    // made.
    if (::geteuid() == 0 && ::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        // A folder on a file system mounted without devices cannot use it.
        if (QFile(own).open(QIODevice::WriteOnly))
            return own;
        // The node that cannot be opened is removed, so the fallback leaves the folder as it found
        // it.
        QFile::remove(own);
    }
    return QStringLiteral("/dev/full");
}

// The system's text for a full disk, in the local encoding. A failed export's message is expected
// to end with it.
QString noSpace()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

} // namespace

// QTest data columns and QFETCH need a metatype, so QList<Stored> is declared as one.
Q_DECLARE_METATYPE(QList<Stored>)

class TestResultsUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // The rules, without a window.
    void csvLine_data();
    void csvLine();
    void exportFileName_data();
    void exportFileName();
    void successRate_data();
    void successRate();

    void exportToFullDeviceNamesTheCause();
    void exportToFullDiskKeepsTheOlderFile_data();
    void exportToFullDiskKeepsTheOlderFile();

    // The window.
    void sumsPerTypeAndRate_data();
    void sumsPerTypeAndRate();
    void scoresInTheStoresOrder();
    void exportsEveryRowWithCrLf_data();
    void exportsEveryRowWithCrLf();
    void exportAsksBeforeOverwriting_data();
    void exportAsksBeforeOverwriting();
    void unwritableTargetReachesTheErrorHandler_data();
    void unwritableTargetReachesTheErrorHandler();
    void storeErrorEndsTheFilling();
    void datesShowWhole_data();
    void datesShowWhole();
    void showForWhileVisibleKeepsTheTables();
    void anyMouseButtonPresses_data();
    void anyMouseButtonPresses();

private:
    // Writes each result for player through the store, in list order.
    void store(const QString &player, const QList<Stored> &results);
    // Shows the window for player and checks that it became visible.
    void showFor(const QString &player);
    void press(const QString &button, Qt::MouseButton mouseButton = Qt::LeftButton);
    // The kind of each dialog box the window asked for, in the order it asked.
    QList<Kind> boxKinds() const;
    ScriptedDialogs &dialogs() { return m_fixture->dialogs; }

    // Built anew by init for each test. It holds the services and the scripted dialogs that answer
    // the window's questions.
    std::unique_ptr<ProgramFixture> m_fixture;
    // Built from the fixture's services. cleanup destroys it before the fixture.
    std::unique_ptr<TResultsForm> m_form;
    // A fresh folder for each test's export targets. The next init replaces it, and QTemporaryDir
    // removes its contents when destroyed.
    std::unique_ptr<QTemporaryDir> m_exports;
};

void TestResultsUnit::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_form = std::make_unique<TResultsForm>(m_fixture->services);
    m_exports = std::make_unique<QTemporaryDir>();
    QVERIFY(m_exports->isValid());
    // From here on the application's dialogs go to the scripted ones. They record every box and
    // request, and they answer from saveAnswers and confirmAnswers.
    static_cast<VeskApplication *>(QCoreApplication::instance())->setDialogs(&m_fixture->dialogs);
}

void TestResultsUnit::cleanup()
{
    // Detached first, so the application keeps no pointer into the fixture that is destroyed next.
    static_cast<VeskApplication *>(QCoreApplication::instance())->setDialogs(nullptr);
    m_form.reset();
    m_fixture.reset();
}

void TestResultsUnit::store(const QString &player, const QList<Stored> &results)
{
    // Each result is written with its own TRegOptions over the fixture's hives.
    for (const Stored &result : results) {
        TRegOptions(m_fixture->services.hives)
            .WriteResult(player, result.game, result.time, result.lines, result.right, result.wrong);
    }
}

void TestResultsUnit::showFor(const QString &player)
{
    m_form->ShowFor(player);
    QVERIFY(m_form->isVisible());
}

// A press on one of the window's movie buttons, found by the name the main
// window gives it its movie by, and the command it queues.
void TestResultsUnit::press(const QString &button, Qt::MouseButton mouseButton)
{
    // Found by object name. The check names the button when it is missing.
    auto *flash = m_form->findChild<TClickFlash *>(button);
    QVERIFY2(flash, qPrintable(button));
    QTest::mousePress(flash, mouseButton, Qt::NoModifier, QPoint(50, 50));
    // Lets the press be handled before the release arrives, as with a real click.
    QCoreApplication::processEvents();
    QTest::mouseRelease(flash, mouseButton, Qt::NoModifier, QPoint(50, 50));
    // Delivers the queued command now, so its dialogs and file exist when the test looks.
    QCoreApplication::sendPostedEvents();
}

QList<Kind> TestResultsUnit::boxKinds() const
{
    QList<Kind> kinds;
    // as_const keeps the loop from detaching the recorded list.
    for (const ScriptedDialogs::Box &box : std::as_const(m_fixture->dialogs.boxes))
        kinds.append(box.kind);
    return kinds;
}

void TestResultsUnit::csvLine_data()
{
    // Each row pairs cells with the exact line CsvLine must give for them, CRLF ending included.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("line");

    // Cells are joined by commas, with no quoting or trimming when nothing calls for it.
    QTest::newRow("plain cells as they are") << QStringList{"6/12/2026", "pic animals 1.vesk", "03:07", "10", "7", "3"}
                                             << "6/12/2026,pic animals 1.vesk,03:07,10,7,3\r\n";
    QTest::newRow("percent sign and blanks kept")
        << QStringList{"Totals", " 9", "77%", "7 ", "2"} << "Totals, 9,77%,7 ,2\r\n";
    // Three empty cells give two commas and the line end.
    QTest::newRow("empty cells") << QStringList{"", "", ""} << ",,\r\n";
    // A cell holding a comma is put in double quotes.
    QTest::newRow("comma quoted") << QStringList{"Sat, 12 Dec", "x"} << "\"Sat, 12 Dec\",x\r\n";
    // Each quote in a cell is doubled and the whole cell quoted, so pic "big".vesk becomes "pic
    // ""big"".vesk".
    QTest::newRow("quote doubled") << QStringList{"pic \"big\".vesk", "1"} << "\"pic \"\"big\"\".vesk\",1\r\n";
    QTest::newRow("line feed quoted") << QStringList{"a\nb", "c"} << "\"a\nb\",c\r\n";
    QTest::newRow("carriage return quoted") << QStringList{"a", "b\rc"} << "a,\"b\rc\"\r\n";
    // A name is whatever a pupil typed: what a spreadsheet would run as a
    // formula is written as text.
    QTest::newRow("formula made text") << QStringList{"=HYPERLINK(\"http://x\";\"y\")", "1"}
                                       << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\",1\r\n";
    // A cell starting with @ gets a leading apostrophe; it needs no quotes.
    QTest::newRow("at sign made text") << QStringList{"@SUM(A1:A9)"} << "'@SUM(A1:A9)\r\n";
    // A leading + or - makes a cell text when the rest is no number, even for a lone sign.
    QTest::newRow("plus made text") << QStringList{"+1+2", "-A1", "-", "+"} << "'+1+2,'-A1,'-,'+\r\n";
    QTest::newRow("tab made text") << QStringList{"\t=1"} << "'\t=1\r\n";
    // The apostrophe comes first, and then the cell is quoted because it holds a carriage return.
    QTest::newRow("carriage return made text") << QStringList{"\r=1"} << "\"'\r=1\"\r\n";
    // Signed numbers, with or without a digit before the point, stay as they are.
    QTest::newRow("numbers stay numbers")
        << QStringList{"-5", "-0.5", "+3", "-.5", "66.7"} << "-5,-0.5,+3,-.5,66.7\r\n";
    // Two points, an exponent or a percent sign are not taken as a number, so each of these cells
    // gets the apostrophe.
    QTest::newRow("not a number twice") << QStringList{"-1.2.3", "-1e5", "-5%"} << "'-1.2.3,'-1e5,'-5%\r\n";
    // Only a sign at the start of a cell counts; signs inside a cell are kept without an
    // apostrophe.
    QTest::newRow("sign inside kept") << QStringList{"Anna-Marie", "a=b", "x@y"} << "Anna-Marie,a=b,x@y\r\n";
}

void TestResultsUnit::csvLine()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, line);

    // Each row is checked on its own through CsvLine alone, with no window or file.
    QCOMPARE(CsvLine(cells), line);
}

void TestResultsUnit::exportFileName_data()
{
    // The name is words, then the player, a space, the date and ".csv", with each slash in player
    // and date turned into a dash.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("name");

    QTest::newRow("slashes of the date") << "VESK Results for "
                                         << "Anna"
                                         << "6/12/2026"
                                         << "VESK Results for Anna 6-12-2026.csv";
    // The dots would make "2026" the extension if ".csv" were left to the
    // save dialog.
    QTest::newRow("date with dots") << "VESK Results Totals for "
                                    << "Anna"
                                    << "06.12.2026"
                                    << "VESK Results Totals for Anna 06.12.2026.csv";
    // "../../etc/x" becomes "..-..-etc-x", so no slash is left in the proposed name.
    QTest::newRow("slashes of the player") << "VESK Results for "
                                           << "../../etc/x"
                                           << "12/6/26"
                                           << "VESK Results for ..-..-etc-x 12-6-26.csv";
}

void TestResultsUnit::exportFileName()
{
    QFETCH(QString, words);
    QFETCH(QString, player);
    QFETCH(QString, date);
    QFETCH(QString, name);

    QCOMPARE(ExportFileName(words, player, date), name);
}

void TestResultsUnit::successRate_data()
{
    // WinPercentage drops the fraction, and the text's count out of 10 is the percentage divided
    // by ten, fraction dropped: 66% gives 6.
    QTest::addColumn<QList<Stored>>("results");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("text");

    // No questions give 0% and no text at all.
    QTest::newRow("no questions") << QList<Stored>{{"pic a", "", 0, 0, 0}} << "0%"
                                  << "";
    // A question count of -1 is handled as no questions, even with one right answer.
    QTest::newRow("questions below one") << QList<Stored>{{"pic a", "", -1, 1, 0}} << "0%"
                                         << "";
    QTest::newRow("2 of 3") << QList<Stored>{{"pic a", "", 3, 2, 1}} << "66%"
                            << "Average Success Rate is: 66% or 6 out of 10";
    // Counts are summed over the results: 9 questions and 7 right give 700/9, so 77%.
    QTest::newRow("7 of 9 over two results") << QList<Stored>{{"pic a", "", 5, 4, 1}, {"pic b", "", 4, 3, 1}} << "77%"
                                             << "Average Success Rate is: 77% or 7 out of 10";
    // 10 of 10 gives 100% and 10 out of 10.
    QTest::newRow("all right") << QList<Stored>{{"pic a", "", 10, 10, 0}} << "100%"
                               << "Average Success Rate is: 100% or 10 out of 10";
    // Sums past 32 bits must neither wrap nor overflow when multiplied.
    QTest::newRow("largest counts") << QList<Stored>{{"pic a", "", INT_MAX, INT_MAX - 1, 1},
                                                     {"pic b", "", INT_MAX, INT_MAX, 0}}
                                    << "99%"
                                    << "Average Success Rate is: 99% or 9 out of 10";
}

void TestResultsUnit::successRate()
{
    QFETCH(QList<Stored>, results);
    QFETCH(QString, percentage);
    QFETCH(QString, text);

    // All rows use "pic" games, so the Pictures row and the totals get the same sums and the same
    // percentage.
    ResultSummary summary;
    for (const Stored &result : std::as_const(results))
        summary.Add(result.game, result.lines, result.right, result.wrong);
    // With the largest counts the sums are 4294967294 questions and 4294967293 right. Multiplying
    // by 100 gives far more than 32 bits, and the quotient, 99.99…, is cut to 99.
    QCOMPARE(WinPercentage(summary.TypeCounts(GameType::Pictures)), percentage);
    QCOMPARE(WinPercentage(summary.Totals()), percentage);
    // The text is built from the same sums as the totals.
    QCOMPARE(summary.SuccessRateText(), text);
}

void TestResultsUnit::sumsPerTypeAndRate_data()
{
    // The averages as rowsOf reads them, and the label under the tables.
    QTest::addColumn<QList<Stored>>("results");
    QTest::addColumn<QStringList>("averages");
    QTest::addColumn<QString>("label");

    // With no results every row reads zero and the label is empty.
    QTest::newRow("no results") << QList<Stored>() << zeroAverages() << "";

    QStringList averages = zeroAverages();
    // One Pictures result of 3 questions, 2 right and 1 wrong gives 66% in the Pictures row and in
    // Totals.
    averages[0] = "Pictures|3|66%|2|1";
    averages[6] = "Totals|3|66%|2|1";
    QTest::newRow("2 of 3") << QList<Stored>{{"pic animals 1.vesk", "01:10", 3, 2, 1}} << averages
                            << "Average Success Rate is: 66% or 6 out of 10";

    // None of these names belongs to a type, so every averages row stays zero. The label still
    // counts them: 7 right of 9+1+0 questions is 70%.
    QTest::newRow("names of no type") << QList<Stored>{{"Pictures 1.vesk", "02:00", 9, 7, 2},
                                                       {"EMO sport.vesk", "00:30", 1, 0, 1},
                                                       {"p.vesk", "00:05", 0, 0, 0}}
                                      << zeroAverages() << "Average Success Rate is: 70% or 7 out of 10";

    const QList<Stored> everyType{
        {"pic animals 1.vesk", "01:00", 6, 5, 1},  {"pic home 1.vesk", "01:00", 4, 4, 0},
        {"one space 1.vesk", "01:00", 4, 2, 2},    {"five sea 1.vesk", "01:00", 5, 5, 0},
        {"syn verbs 1.vesk", "01:00", 3, 1, 2},    {"emo sport 1.vesk", "01:00", 6, 3, 3},
        {"style formal 1.vesk", "01:00", 2, 0, 2}, {"Pictures 2.vesk", "01:00", 9, 0, 9},
    };
    // The two "pic" results give Pictures 10 questions and 9 right, so 90%. Totals sums only the
    // typed results, 20 right of 30, so 66%. The label also counts "Pictures 2.vesk": 20 right of
    // 39 is 51%, shown as 5 out of 10.
    QTest::newRow("every type and one of none")
        << everyType
        << QStringList{"Pictures|10|90%|9|1",    "One Word|4|50%|2|2",    "Five Words|5|100%|5|0", "Synonyms|3|33%|1|2",
                       "Emotive Word|6|50%|3|3", "Phrase Style|2|0%|0|2", "Totals|30|66%|20|10"}
        << "Average Success Rate is: 51% or 5 out of 10";
}

void TestResultsUnit::sumsPerTypeAndRate()
{
    QFETCH(QList<Stored>, results);
    QFETCH(QStringList, averages);
    QFETCH(QString, label);

    store("Anna", results);
    showFor("Anna");
    // Every stored result gets a scores row, typed or not.
    QCOMPARE(m_form->ScoresStringGrid->rowCount(), results.size());
    QCOMPARE(rowsOf(m_form->AveragesStringGrid), averages);
    QCOMPARE(m_form->ResultsLabel->text(), label);
    QCOMPARE(m_form->windowTitle(), "VESK Dedoza Results for Anna");
    QCOMPARE(headingsOf(m_form->AveragesStringGrid),
             QStringList({"Game Type", "Questions", "Win %", "Right", "Wrong"}));
    // A filling without errors shows no box.
    QVERIFY(dialogs().boxes.isEmpty());
}

void TestResultsUnit::scoresInTheStoresOrder()
{
    // Written in the order syn, Pictures, emo, pic, but expected in the store's order below.
    store("Anna",
          {{"syn verbs 1.vesk", "10:02", 3, 1, 2},
           {"Pictures 2.vesk", "00:59", 9, 0, 9},
           {"emo sport 1.vesk", "03:07", 6, 3, 3},
           {"pic home 1.vesk", "123:00", 4, 4, 0}});
    // Another player's result must not show in Anna's window.
    store("Bob", {{"one space 1.vesk", "01:00", 4, 2, 2}});
    // Asked for as "anna", yet Anna's results are expected. The title and ShownPlayer keep the
    // spelling asked for.
    showFor("anna");

    const QString date = today();
    // Rows follow the store's listing, not the order of writing. Times such as "123:00" are shown
    // as stored.
    QCOMPARE(rowsOf(m_form->ScoresStringGrid),
             QStringList({date + "|emo sport 1.vesk|03:07|6|3|3", date + "|pic home 1.vesk|123:00|4|4|0",
                          date + "|Pictures 2.vesk|00:59|9|0|9", date + "|syn verbs 1.vesk|10:02|3|1|2"}));
    QCOMPARE(headingsOf(m_form->ScoresStringGrid),
             QStringList({"Date", "Game", "Time", "Questions", "Right", "Wrong"}));
    QCOMPARE(m_form->windowTitle(), "VESK Dedoza Results for anna");
    QCOMPARE(m_form->ShownPlayer, "anna");
}

void TestResultsUnit::exportsEveryRowWithCrLf_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QList<Stored>>("results");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<QByteArray>("bytes");

    // The expected bytes put the date in unquoted. A comma or quote in it would make CsvLine quote
    // it, so such a date would break these rows.
    QVERIFY2(!today().contains(',') && !today().contains('"'), "the test expects a date without commas or quotes");
    const QByteArray date = today().toUtf8();
    const QString results = "ResultsClickFlash";
    const QString totals = "TotalsClickFlash";
    const QString resultsTitle = "VESK Voda Export Results";
    const QString totalsTitle = "VESK Voda Export Result Totals";
    // The "Ö" is expected in the file as its UTF-8 bytes.
    const QList<Stored> anna{{"emo sport 1.vesk", "03:07", 6, 3, 3}, {"pic Ölbild.vesk", "00:41", 3, 2, 1}};

    QTest::newRow("scores") << "Anna" << anna << results << resultsTitle
                            << "VESK Results for Anna " + todayInFileName()
            + ".csv" << date + ",emo sport 1.vesk,03:07,6,3,3\r\n" + date + ",pic \xc3\x96lbild.vesk,00:41,3,2,1\r\n";
    // Pictures has 3 questions with 2 right, and Emotive Word has 6 with 3 right. Totals is 9 and
    // 5, and 500/9 gives 55%.
    QTest::newRow("averages") << "Anna" << anna << totals << totalsTitle
                              << "VESK Results Totals for Anna " + todayInFileName() + ".csv"
                              << QByteArray("Pictures,3,66%,2,1\r\n"
                                            "One Word,0,0%,0,0\r\n"
                                            "Five Words,0,0%,0,0\r\n"
                                            "Synonyms,0,0%,0,0\r\n"
                                            "Emotive Word,6,50%,3,3\r\n"
                                            "Phrase Style,0,0%,0,0\r\n"
                                            "Totals,9,55%,5,4\r\n");
    // An export with no rows still writes a file, empty, and reports success.
    QTest::newRow("scores without results") << "Anna" << QList<Stored>() << results << resultsTitle
                                            << "VESK Results for Anna " + todayInFileName() + ".csv" << QByteArray();
    // The totals export always has all seven rows, even when every count is zero.
    QTest::newRow("averages without results") << "Anna" << QList<Stored>() << totals << totalsTitle
                                              << "VESK Results Totals for Anna " + todayInFileName() + ".csv"
                                              << QByteArray("Pictures,0,0%,0,0\r\n"
                                                            "One Word,0,0%,0,0\r\n"
                                                            "Five Words,0,0%,0,0\r\n"
                                                            "Synonyms,0,0%,0,0\r\n"
                                                            "Emotive Word,0,0%,0,0\r\n"
                                                            "Phrase Style,0,0%,0,0\r\n"
                                                            "Totals,0,0%,0,0\r\n");
    // "Jo/Ann" becomes "Jo-Ann" in the proposed name. The game name is quoted with its quotes
    // doubled.
    QTest::newRow("comma and quote in a game name, slash in the player")
        << "Jo/Ann" << QList<Stored>{{"pic \"big\", 2.vesk", "01:00", 2, 1, 1}} << results << resultsTitle
        << "VESK Results for Jo-Ann " + todayInFileName() + ".csv"
        << date + ",\"pic \"\"big\"\", 2.vesk\",01:00,2,1,1\r\n";
}

void TestResultsUnit::exportsEveryRowWithCrLf()
{
    QFETCH(QString, player);
    QFETCH(QList<Stored>, results);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, proposedName);
    QFETCH(QByteArray, bytes);

    store(player, results);
    showFor(player);
    // A new file in the per-test folder, so no confirmation box is expected.
    const QString target = m_exports->filePath("export.csv");
    // The scripted save dialog answers with target.
    dialogs().saveAnswers = {target};
    press(button);

    // The file holds exactly the expected bytes, with CRLF after every row.
    QCOMPARE(readFile(target), bytes);
    QCOMPARE(dialogs().saveRequests.size(), 1);
    const SaveFileRequest &request = dialogs().saveRequests.first();
    QCOMPARE(request.title, title);
    QCOMPARE(request.filter, "CSV (Comma delimited)(*.csv)");
    QCOMPARE(request.defaultSuffix, "csv");
    QCOMPARE(request.proposedName, proposedName);
    // A save dialog and then the success box; no confirmation, since the target did not exist.
    QCOMPARE(boxKinds(), QList<Kind>({Kind::SaveFile, Kind::Information}));
    QCOMPARE(dialogs().boxes.last().text, Saved);
}

void TestResultsUnit::exportAsksBeforeOverwriting_data()
{
    // fileExists puts an older export at the target first. chosen is whether the save dialog
    // returns it, and overwrite is the answer to the confirmation.
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QList<Kind>>("boxes");
    QTest::addColumn<bool>("written");

    // Cancelling the save dialog ends the export with no further box.
    QTest::newRow("cancelled") << false << false << false << QList<Kind>{Kind::SaveFile} << false;
    QTest::newRow("cancelled over a file") << true << false << false << QList<Kind>{Kind::SaveFile} << false;
    QTest::newRow("new file") << false << true << false << QList<Kind>{Kind::SaveFile, Kind::Information} << true;
    // Answering No to the overwrite question keeps the older file and shows no success.
    QTest::newRow("existing file, No") << true << true << false << QList<Kind>{Kind::SaveFile, Kind::Confirm} << false;
    QTest::newRow("existing file, Yes") << true << true << true
                                        << QList<Kind>{Kind::SaveFile, Kind::Confirm, Kind::Information} << true;
}

void TestResultsUnit::exportAsksBeforeOverwriting()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, chosen);
    QFETCH(bool, overwrite);
    QFETCH(QList<Kind>, boxes);
    QFETCH(bool, written);

    const QString target = m_exports->filePath("scores.csv");
    const QByteArray old = "an older export\r\n";
    if (fileExists)
        writeFile(target, old);
    store("Anna", {{"one school 1.vesk", "02:02", 5, 4, 1}});
    showFor("Anna");
    // nullopt stands for a cancelled save dialog.
    dialogs().saveAnswers = {chosen ? std::optional<QString>(target) : std::nullopt};
    if (fileExists && chosen)
        dialogs().confirmAnswers = {overwrite};
    press("ResultsClickFlash");

    QCOMPARE(boxKinds(), boxes);
    if (boxes.contains(Kind::Confirm))
        QCOMPARE(dialogs().boxes[1].text, Overwrite);
    if (boxes.contains(Kind::Information))
        QCOMPARE(dialogs().boxes.last().text, Saved);
    // The new row when written, otherwise the older bytes, or "(missing)" when there never was a
    // file.
    const QByteArray expected = written ? today().toUtf8() + ",one school 1.vesk,02:02,5,4,1\r\n"
                                        : (fileExists ? old : QByteArray("(missing)"));
    QCOMPARE(readFile(target), expected);
    // Hidden files are listed too, so nothing but scores.csv may remain in the folder.
    QCOMPARE(QDir(m_exports->path()).entryList(QDir::Files | QDir::Hidden),
             fileExists || written ? QStringList{"scores.csv"} : QStringList());
}

void TestResultsUnit::unwritableTargetReachesTheErrorHandler_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("exists");

    // The target does not exist, so no confirmation comes before the error.
    QTest::newRow("in a missing folder") << "missing/scores.csv" << false;
    // A folder already has this name, so the overwrite question is asked and answered Yes before
    // the write fails.
    QTest::newRow("a folder") << "folder.csv" << true;
    // The file exists, so Yes is answered, and then the write fails in a folder without write
    // permission.
    QTest::newRow("in a read-only folder") << "read-only/scores.csv" << true;
}

// A failed export is shown by the general error handler, says which file and
// why, shows no success, and leaves an older file as it was.
void TestResultsUnit::unwritableTargetReachesTheErrorHandler()
{
    QFETCH(QString, target);
    QFETCH(bool, exists);

    if (target.startsWith("read-only"))
        VESK_RUN_WITHOUT_ROOT();
    QDir folder(m_exports->path());
    // All rows build the same folder, file and permissions, and each picks a different target
    // among them.
    QVERIFY(folder.mkdir("folder.csv"));
    QVERIFY(folder.mkdir("read-only"));
    const QString path = folder.filePath(target);
    const QByteArray old = "an older export\r\n";
    writeFile(folder.filePath("read-only/scores.csv"), old);
    // Read and search only: the file can be read, but nothing can be created, renamed or removed
    // in the folder.
    QVERIFY(QFile::setPermissions(folder.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));

    store("Anna", {{"five sea 1.vesk", "04:00", 8, 6, 2}});
    showFor("Anna");
    dialogs().saveAnswers = {path};
    if (exists)
        dialogs().confirmAnswers = {true};
    // The right button is used to show that it presses the button as well.
    press("ResultsClickFlash", Qt::RightButton);

    QList<Kind> boxes{Kind::SaveFile};
    if (exists)
        boxes.append(Kind::Confirm);
    boxes.append(Kind::Message);
    QCOMPARE(boxKinds(), boxes);
    const ScriptedDialogs::Box &error = dialogs().boxes.last();
    QCOMPARE(error.caption, "VESK Voda");
    const QString start = "Cannot create file \"" + path + "\". ";
    // What follows the start names the cause. It comes from the system, so only its presence is
    // checked.
    QVERIFY2(error.text.startsWith(start) && error.text.size() > start.size(), qPrintable(error.text));
    QCOMPARE(readFile(folder.filePath("read-only/scores.csv")), old);
    QCOMPARE(QDir(folder.filePath("read-only")).entryList(QDir::Files | QDir::Hidden), QStringList{"scores.csv"});
    // The folder named like the target is still a folder afterwards.
    QVERIFY(QFileInfo(folder.filePath("folder.csv")).isDir());
    // Write permission is given back, so the temporary folder can be removed.
    QFile::setPermissions(folder.filePath("read-only"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The filling stops at a damaged record: its message reaches the general
// error handler, the rows before it stay, and nothing of an earlier showing
// is left in the averages or the label.
void TestResultsUnit::storeErrorEndsTheFilling()
{
    store("Anna", {{"emo sport 1.vesk", "03:07", 6, 3, 3}, {"one space 1.vesk", "01:00", 4, 2, 2}});
    showFor("Anna");
    // The first showing fills the label, so the later check proves it is cleared.
    QCOMPARE(m_form->ResultsLabel->text(), "Average Success Rate is: 50% or 5 out of 10");
    press("CloseClickFlash");
    QVERIFY(!m_form->isVisible());

    // Written straight into the user hive with "lines" as text, which the reader refuses.
    Hive(m_fixture->services.hives.user)
        .setValues({"Software", "vezezude", "results", "Anna", "five sea 1.vesk"},
                   {{"time", "01:00"}, {"date", "x"}, {"lines", "many"}, {"right", 1}, {"wrong", 1}});
    showFor("Anna");

    // The failure shows one message box and nothing else.
    QCOMPARE(boxKinds(), QList<Kind>{Kind::Message});
    QCOMPARE(dialogs().boxes.first().text, "Invalid data type for 'lines'");
    // There is a row for each of the three records. Filling stops at "five sea 1.vesk", which
    // comes after "emo sport 1.vesk" in the store's order, so only the first row has text.
    QCOMPARE(rowsOf(m_form->ScoresStringGrid),
             QStringList({today() + "|emo sport 1.vesk|03:07|6|3|3", "|||||", "|||||"}));
    QStringList blankAverages;
    // Each averages row keeps its type name and has its four number cells empty.
    for (const QString &row : zeroAverages())
        blankAverages.append(row.section('|', 0, 0) + "||||");
    QCOMPARE(rowsOf(m_form->AveragesStringGrid), blankAverages);
    // The label from the first showing must be gone.
    QCOMPARE(m_form->ResultsLabel->text(), "");
}

void TestResultsUnit::datesShowWhole_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("short") << "1/2/2026";
    QTest::newRow("as the C locale writes it") << "14 Dec 2026";
    QTest::newRow("month in words") << "30 September 2026";
}

// The desktop's date format decides a date's length: a long one takes room
// from the game's column, and the columns still fill the table exactly.
void TestResultsUnit::datesShowWhole()
{
    QFETCH(QString, date);
    // The date is written as raw text into the store, so the cell must show that string unchanged.
    Hive(m_fixture->services.hives.user)
        .setValues({"Software", "vezezude", "results", "Anna", "one space 1.vesk"},
                   {{"time", "01:00"}, {"date", date}, {"lines", 4}, {"right", 2}, {"wrong", 2}});
    showFor("Anna");
    const QTableWidget *grid = m_form->ScoresStringGrid;
    QCOMPARE(grid->item(0, 0)->text(), date);
    // The date column is never narrower than 81.
    QVERIFY(grid->columnWidth(0) >= 81);
    // The date's width plus 6 must fit in its column. The column width is printed on failure.
    QVERIFY2(grid->fontMetrics().horizontalAdvance(date) + 6 <= grid->columnWidth(0),
             qPrintable(QString::number(grid->columnWidth(0))));
    int columns = 0;
    for (int column = 0; column < grid->columnCount(); ++column)
        columns += grid->columnWidth(column);
    // 81+242+69+71+58+54 is 575. Whatever the date column takes, the columns must still add up to
    // that, so the game column gives up the difference.
    QCOMPARE(columns, 81 + 242 + 69 + 71 + 58 + 54);
}

void TestResultsUnit::showForWhileVisibleKeepsTheTables()
{
    store("Anna", {{"emo sport 1.vesk", "03:07", 6, 3, 3}});
    showFor("Anna");
    // Added while the window is open; it must not appear until the window is shown again.
    store("Anna", {{"one space 1.vesk", "01:00", 4, 2, 2}});
    // Showing while visible keeps the tables and the title of the player already shown.
    showFor("Bob");

    QCOMPARE(m_form->ScoresStringGrid->rowCount(), 1);
    QCOMPARE(m_form->windowTitle(), "VESK Dedoza Results for Anna");
    // The export is named after the player whose results are on screen.
    dialogs().saveAnswers = {std::nullopt};
    press("ResultsClickFlash");
    QCOMPARE(dialogs().saveRequests.first().proposedName, "VESK Results for Anna " + todayInFileName() + ".csv");

    press("CloseClickFlash");
    // After closing, a new showing reads the store again.
    showFor("Anna");
    QCOMPARE(m_form->ScoresStringGrid->rowCount(), 2);
    // Row 6 is Totals and column 1 holds questions: 6+4 makes 10.
    QCOMPARE(m_form->AveragesStringGrid->item(6, 1)->text(), "10");
}

void TestResultsUnit::anyMouseButtonPresses_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    // An empty title means the button closes the window and no dialog is expected.
    QTest::addColumn<QString>("dialogTitle");

    QTest::newRow("Export Results, right") << "ResultsClickFlash" << Qt::RightButton << "VESK Voda Export Results";
    QTest::newRow("Export Totals, right") << "TotalsClickFlash" << Qt::RightButton << "VESK Voda Export Result Totals";
    QTest::newRow("Export Totals, middle")
        << "TotalsClickFlash" << Qt::MiddleButton << "VESK Voda Export Result Totals";
    QTest::newRow("Close, right") << "CloseClickFlash" << Qt::RightButton << "";
}

void TestResultsUnit::anyMouseButtonPresses()
{
    QFETCH(QString, button);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(QString, dialogTitle);

    // No results are stored; the buttons work on an empty window as well.
    showFor("Anna");
    // Any save dialog is cancelled, so no file is written.
    dialogs().saveAnswers = {std::nullopt};
    press(button, mouseButton);

    if (dialogTitle.isEmpty()) {
        QVERIFY(!m_form->isVisible());
        QVERIFY(dialogs().boxes.isEmpty());
    } else {
        QVERIFY(m_form->isVisible());
        QCOMPARE(boxKinds(), QList<Kind>{Kind::SaveFile});
        QCOMPARE(dialogs().saveRequests.first().title, dialogTitle);
    }
}

// A device is written where it is, never replaced by a file.
void TestResultsUnit::exportToFullDeviceNamesTheCause()
{
    const QString device = fullDevice(m_exports->path());
    try {
        // WriteExportFile is expected to throw VeskError and never to return here.
        WriteExportFile(device, CsvLine({"Pictures", "10", "70%", "7", "3"}));
        QFAIL("an export to a full device succeeded");
    } catch (const VeskError &error) {
        // The message names the device and ends with the system's text for no space.
        QCOMPARE(error.message(), "Cannot create file \"" + device + "\". " + noSpace());
    }
    QVERIFY(isCharacterDevice(device));
}

void TestResultsUnit::exportToFullDiskKeepsTheOlderFile_data()
{
    // room is how many bytes are freed after the disk is filled, and lines is how many rows are
    // written.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("lines");

    // No room at all, so the very first bytes fail.
    QTest::newRow("full before") << 0 << 3;
    // Each line is tens of bytes, so 2000 of them pass the 8192 bytes left, and the write fails
    // part way through.
    QTest::newRow("full while writing") << 8192 << 2000;
}

void TestResultsUnit::exportToFullDiskKeepsTheOlderFile()
{
    QFETCH(int, room);
    QFETCH(int, lines);
    // disk is the path of a small file system for this test.
    VESK_RUN_ON_SMALL_DISK(disk);
    const QString target = disk + "/scores.csv";
    // The older export is written before the disk fills, so it has room.
    writeFile(target, "an older export\r\n");
    FillDisk(disk);
    // Shrinking the filler gives back about room bytes.
    QVERIFY(QFile::resize(disk + "/filler", QFileInfo(disk + "/filler").size() - room));
    QString text;
    for (int i = 0; i < lines; ++i)
        text += CsvLine({today(), QStringLiteral("pic animals %1.vesk").arg(i), "03:07", "12", "11", "1"});

    try {
        WriteExportFile(target, text);
        QFAIL("an export to a full disk succeeded");
    } catch (const VeskError &error) {
        QCOMPARE(error.message(), "Cannot create file \"" + target + "\". " + noSpace());
    }
    // The older export is still there, byte for byte.
    QCOMPARE(readFile(target), QByteArray("an older export\r\n"));
    // Only the filler and the older export remain; no temporary file is left behind.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"filler", "scores.csv"}));
}

VESK_GUI_TEST_MAIN(TestResultsUnit)
#include "tst_resultsunit.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"
#include "PlayerUnit.h"
#include "ProgressUnit.h"
#include "ProgressView.h"
#include "ReadingAids.h"
#include "RegistryUnit.h"
#include "ResultsUnit.h"
#include "TimeChart.h"
#include "VeskProgram.h"
#include "VeskUnit.h"
#include "support/GuiTestMain.h"
#include "support/ProgramFixture.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <cmath>
#include <limits>
#include <memory>

// Lets QTest data columns and QFETCH carry a ColourScheme, used in
// chartIsDrawnInTheSchemesInk_data.
Q_DECLARE_METATYPE(ColourScheme)

using Kind = ScriptedDialogs::Kind;

namespace {

// The same UTC reference as the fixture games; DayMillis is one day in milliseconds.
const QDateTime Monday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);
constexpr qint64 DayMillis = 24 * 60 * 60 * 1000;

const QString NoGames = "No games yet. Play a game and your progress appears here.";
const QString Saved = "The file has been saved successfully.";

// Rows of the type combo box. Row 0 is every type, and each later row is the GameType one below
// it, which chartsAndTablesPerType checks against GameTypeCaption.
enum ComboRow { AllTypes = 0, Pictures, OneWord, FiveWords, Synonyms };

double at(int day)
{
    return double(Monday.addDays(day).toMSecsSinceEpoch());
}

// The date and time a game of the fixture shows: it ended `day` days after
// Monday, in local time.
QString shownDate(int day)
{
    // Uses the same formatter as the view, so the expected rows follow the test machine's locale
    // and time zone.
    return PlayedAtText(Monday.addDays(day));
}

// A game that ended `day` days after Monday and took one minute and five
// seconds.
AttemptSummary game(GameType type, const QString &file, int day, int right, int wrong, qint64 medianMillis,
                    bool finished = true)
{
    AttemptSummary attempt;
    // The id depends only on the day, so games on one day must be given their own ids, as
    // gamesMinutesApartGetTimesOfDay does.
    attempt.id = QString("id-%1").arg(day);
    attempt.type = type;
    attempt.gameFile = file;
    attempt.lines = right + wrong;
    attempt.right = right;
    attempt.wrong = wrong;
    attempt.steps = right + wrong;
    attempt.endedAt = Monday.addDays(day);
    attempt.startedAt = attempt.endedAt.addSecs(-65);
    attempt.finished = finished;
    attempt.medianMillis = medianMillis;
    return attempt;
}

// Three One Word games, a Synonyms game, and a Pictures game left before
// its first answer; two One Word questions answered wrong.
ProgressData fixture()
{
    ProgressData data;
    // Success rates by day: 50, 100, 90, none and 75. The Pictures game on day 3 has no answers,
    // so it makes no chart point.
    data.attempts = {game(GameType::OneWord, "one space 1.vesk", 0, 5, 5, 2000),
                     game(GameType::Synonyms, "syn verbs 1.vesk", 1, 4, 0, 1500),
                     game(GameType::OneWord, "one space 1.vesk", 2, 9, 1, 3000),
                     game(GameType::Pictures, "pic animals 1.vesk", 3, 0, 0, 0, false),
                     game(GameType::OneWord, "one space 1.vesk", 4, 3, 1, 1000)};
    // Played without aids, and with two; the others' aids were not recorded.
    data.attempts[1].aids = QString();
    // Shown as "200 %, high contrast" in the table and quoted in the CSV.
    data.attempts[3].aids = QStringLiteral("size-200 high-contrast");
    // "sun" and "run" were never answered wrong, so the hardest table holds only "moon" (3 of 4),
    // then "star" (1 of 3).
    data.questions = {{GameType::OneWord, "one space 1.vesk", 2, 1, "sun", 0, 3},
                      {GameType::OneWord, "one space 1.vesk", 7, 1, "star", 1, 3},
                      {GameType::OneWord, "one space 1.vesk", 4, 1, "moon", 3, 4},
                      {GameType::Synonyms, "syn verbs 1.vesk", 3, 1, "run", 0, 1}};
    return data;
}

QStringList rowsOf(const QTableWidget *table)
{
    // Each row becomes its cell texts joined by '|', with an empty text for a missing item, so a
    // whole row compares as one string.
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column) ? table->item(row, column)->text() : QString());
        rows.append(cells.join('|'));
    }
    return rows;
}

QList<double> yValues(const ChartLine *line)
{
    QList<double> values;
    for (const QPointF &point : line->points)
        values.append(point.y());
    return values;
}

QList<double> xValues(const ChartLine *line)
{
    QList<double> values;
    for (const QPointF &point : line->points)
        values.append(point.x());
    return values;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as "(missing)", so a comparison failure shows that the
    // file is absent rather than empty.
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

// A press of a movie button and the command it queues.
void press(TClickFlash *button, Qt::MouseButton mouseButton = Qt::LeftButton)
{
    // (50, 50) lies inside the 100 × 100 movie buttons. processEvents after both the press and the
    // release lets the queued command run before the caller checks.
    QTest::mousePress(button, mouseButton, Qt::NoModifier, QPoint(50, 50));
    QCoreApplication::processEvents();
    QTest::mouseRelease(button, mouseButton, Qt::NoModifier, QPoint(50, 50));
    QCoreApplication::processEvents();
}

} // namespace

class TestProgressUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // The view.
    void chartsAndTablesPerType_data();
    void chartsAndTablesPerType();
    void bestAndAverageLinesSpanTheChart();
    void aidsStandBesideTheAnswersInView();
    void emptyHistory();
    void anotherPlayerStartsWithAllTypes();
    void everyControlHasAnAccessibleName();

    // The chart's drawing.
    void valueAxisEndsAtARoundValue_data();
    void valueAxisEndsAtARoundValue();
    void risingValuesAreDrawnRising();
    void chartIsDrawnInTheSchemesInk_data();
    void chartIsDrawnInTheSchemesInk();
    void timeLabelsFollowTheSpan_data();
    void timeLabelsFollowTheSpan();
    void gamesMinutesApartGetTimesOfDay();

    // The progress window.
    void exportsTheWholeHistory_data();
    void exportsTheWholeHistory();
    void unwritableExportReachesTheErrorHandler();

    // The results window's Progress button.
    void progressButtonFitsTheGap();
    void progressButtonOpensTheShownPlayersProgress();
    void programGivesProgressItsMovie();

private:
    ScriptedDialogs &dialogs() { return m_fixture->dialogs; }
    QList<Kind> boxKinds() const;

    // The scripted dialogs record every box; m_exports is a temporary folder for export targets,
    // removed after each test.
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_exports;
};

void TestProgressUnit::init()
{
    m_fixture = std::make_unique<ProgramFixture>();
    m_exports = std::make_unique<QTemporaryDir>();
    QVERIFY(m_exports->isValid());
    // Routes the application's dialogs to the scripted ones, so boxes raised from event-loop
    // handlers, the error handler among them, are recorded. cleanup unsets them before the fixture
    // that owns them is destroyed.
    static_cast<VeskApplication *>(QCoreApplication::instance())->setDialogs(&m_fixture->dialogs);
}

void TestProgressUnit::cleanup()
{
    static_cast<VeskApplication *>(QCoreApplication::instance())->setDialogs(nullptr);
    m_exports.reset();
    m_fixture.reset();
}

QList<Kind> TestProgressUnit::boxKinds() const
{
    QList<Kind> kinds;
    // The kinds of the boxes shown so far, in the order they appeared.
    for (const ScriptedDialogs::Box &box : std::as_const(m_fixture->dialogs.boxes))
        kinds.append(box.kind);
    return kinds;
}

void TestProgressUnit::chartsAndTablesPerType_data()
{
    QTest::addColumn<int>("comboRow");
    QTest::addColumn<QList<double>>("pointDays");
    QTest::addColumn<QList<double>>("rates");
    QTest::addColumn<QList<double>>("seconds");
    QTest::addColumn<QString>("successTitle");
    QTest::addColumn<QString>("paceTitle");
    QTest::addColumn<QStringList>("lastGames");
    QTest::addColumn<QStringList>("hardest");
    QTest::addColumn<QString>("hardestHeading");

    // The middle part shared by every One Word row; the date goes before it and the counts after
    // it.
    const QString oneWord = "|One Word|one space 1.vesk|";
    // The Synonyms game's aids are an empty string, which shows as "none".
    const QString synonyms = shownDate(1) + "|Synonyms|syn verbs 1.vesk|4|0|01:05|finished|none";
    const QString pictures = shownDate(3) + "|Pictures|pic animals 1.vesk|0|0|01:05|left|200 %, high contrast";
    const QStringList hardOnes{"one space 1.vesk|4|moon|3 of 4", "one space 1.vesk|7|star|1 of 3"};
    const QString mostOften = "Questions answered wrong most often";

    // The Pictures game has no point, leaving four. The success average 78.75 shows as 78, cut
    // rather than rounded, while the pace average 1.875 shows as 1.9. Last games run newest first
    // and include the Pictures game.
    QTest::newRow("all game types") << int(AllTypes) << QList<double>{0, 1, 2, 4} << QList<double>{50, 100, 90, 75}
                                    << QList<double>{2, 1.5, 3, 1} << "Success rate: Best 100% \u00b7 Average 78%"
                                    << "Seconds per answer: Quickest 1.0 s \u00b7 Average 1.9 s"
                                    << QStringList{shownDate(4) + oneWord + "3|1|01:05|finished|not recorded", pictures,
                                                   shownDate(2) + oneWord + "9|1|01:05|finished|not recorded", synonyms,
                                                   shownDate(0) + oneWord + "5|5|01:05|finished|not recorded"}
                                    << hardOnes << mostOften;
    // One Word only: (50 + 90 + 75) / 3 = 71.67 shows as 71, and (2 + 3 + 1) / 3 shows as 2.0.
    QTest::newRow("three games of one type") << int(OneWord) << QList<double>{0, 2, 4} << QList<double>{50, 90, 75}
                                             << QList<double>{2, 3, 1} << "Success rate: Best 90% \u00b7 Average 71%"
                                             << "Seconds per answer: Quickest 1.0 s \u00b7 Average 2.0 s"
                                             << QStringList{shownDate(4) + oneWord + "3|1|01:05|finished|not recorded",
                                                            shownDate(2) + oneWord + "9|1|01:05|finished|not recorded",
                                                            shownDate(0) + oneWord + "5|5|01:05|finished|not recorded"}
                                             << hardOnes << mostOften;
    // One game with nothing wrong: the hardest table is empty and its heading turns into a
    // sentence.
    QTest::newRow("one game, nothing wrong")
        << int(Synonyms) << QList<double>{1} << QList<double>{100} << QList<double>{1.5}
        << "Success rate: Best 100% \u00b7 Average 100%"
        << "Seconds per answer: Quickest 1.5 s \u00b7 Average 1.5 s" << QStringList{synonyms} << QStringList()
        << "No question answered wrong yet.";
    // A game left before its first answer has no point: no empty axes.
    QTest::newRow("a game without answers")
        << int(Pictures) << QList<double>() << QList<double>() << QList<double>() << QString() << QString()
        << QStringList{pictures} << QStringList() << "No question answered wrong yet.";
}

void TestProgressUnit::chartsAndTablesPerType()
{
    QFETCH(int, comboRow);
    QFETCH(QList<double>, pointDays);
    QFETCH(QList<double>, rates);
    QFETCH(QList<double>, seconds);
    QFETCH(QString, successTitle);
    QFETCH(QString, paceTitle);
    QFETCH(QStringList, lastGames);
    QFETCH(QStringList, hardest);
    QFETCH(QString, hardestHeading);

    ProgressView view;
    view.setProgress("Anna", fixture());
    view.show();
    // Changing the row re-filters the view; the caption check confirms the mapping from row to
    // type.
    view.TypeCombo->setCurrentIndex(comboRow);
    QCOMPARE(view.TypeCombo->currentText(),
             comboRow == AllTypes ? "All game types" : GameTypeCaption(GameType(comboRow - 1)));

    QVERIFY(!view.EmptyLabel->isVisible());
    // Both charts show only when the chosen type has at least one point.
    const bool charted = !pointDays.isEmpty();
    QCOMPARE(view.SuccessChart.view->isVisible(), charted);
    QCOMPARE(view.PaceChart.view->isVisible(), charted);
    if (charted) {
        QList<double> times;
        for (const double day : std::as_const(pointDays))
            times.append(at(int(day)));
        QCOMPARE(xValues(view.SuccessChart.games), times);
        QCOMPARE(yValues(view.SuccessChart.games), rates);
        QCOMPARE(xValues(view.PaceChart.games), times);
        QCOMPARE(yValues(view.PaceChart.games), seconds);
        // A single game has no line to draw: only its marker shows it.
        QVERIFY(view.SuccessChart.games->markers && view.PaceChart.games->markers);
        QCOMPARE(view.SuccessChart.view->title(), successTitle);
        QCOMPARE(view.PaceChart.view->title(), paceTitle);
    }
    QCOMPARE(rowsOf(view.LastGamesTable), lastGames);
    QVERIFY(view.LastGamesTable->isVisible());
    QCOMPARE(rowsOf(view.HardestTable), hardest);
    // The hardest table hides when no question was answered wrong.
    QCOMPARE(view.HardestTable->isVisible(), !hardest.isEmpty());
    QCOMPARE(view.HardestLabel->text(), hardestHeading);
}

// The best and the average cross the whole time axis, which holds every
// game; a single game gets a day on either side rather than an empty span.
void TestProgressUnit::bestAndAverageLinesSpanTheChart()
{
    ProgressView view;
    view.setProgress("Anna", fixture());
    for (const int row : {int(OneWord), int(Synonyms)}) {
        view.TypeCombo->setCurrentIndex(row);
        for (const ProgressView::Chart *chart : {&view.SuccessChart, &view.PaceChart}) {
            const double from = chart->view->timeFrom();
            const double to = chart->view->timeTo();
            const QList<double> times = xValues(chart->games);
            // Strict comparisons: the time axis reaches past the first and the last game.
            QVERIFY(from < *std::min_element(times.begin(), times.end()));
            QVERIFY(to > *std::max_element(times.begin(), times.end()));
            // Best and average are each two-point horizontal lines from the axis start to its end.
            QCOMPARE(xValues(chart->best), QList<double>({from, to}));
            QCOMPARE(xValues(chart->average), QList<double>({from, to}));
        }
        // The single Synonyms game on day 1 gets an axis that starts exactly one day before it.
        if (row == Synonyms)
            QCOMPARE(view.SuccessChart.view->timeFrom(),
                     double(Monday.addDays(1).addMSecs(-DayMillis).toMSecsSinceEpoch()));
    }
    view.TypeCombo->setCurrentIndex(OneWord);
    QCOMPARE(yValues(view.SuccessChart.best), QList<double>({90, 90}));
    // One Word: the success average is 215/3. The pace best is the quickest 1 s, and the pace
    // average is (2 + 3 + 1) / 3 = 2.
    QCOMPARE(yValues(view.SuccessChart.average), QList<double>({215.0 / 3, 215.0 / 3}));
    QCOMPARE(yValues(view.PaceChart.best), QList<double>({1, 1}));
    QCOMPARE(yValues(view.PaceChart.average), QList<double>({2, 2}));
    // The success axis ends at exactly 100, and the pace axis reaches at least the slowest game's
    // 3 s.
    QCOMPARE(view.SuccessChart.view->valueAxis().top, 100.0);
    QVERIFY(view.PaceChart.view->valueAxis().top >= 3.0);
}

// The aids follow the right and wrong answers they go with, the table
// needs no scrolling sideways, and a text longer than its column wraps
// there, its row growing to show it whole; the tooltip holds it too.
void TestProgressUnit::aidsStandBesideTheAnswersInView()
{
    ProgressData data = fixture();
    // The oldest game, on day 0, which sits in the table's last row.
    data.attempts[0].aids = QStringLiteral("size-150 high-contrast font:Andika wide-spacing read-aloud");
    TProgressForm form(m_fixture->services);
    form.ShowProgress("Anna", data);
    QCoreApplication::processEvents();
    const QTableWidget *table = form.View->LastGamesTable;
    const QHeaderView *header = table->horizontalHeader();
    // Aids is the last column by index, and it also sits right after Wrong on screen.
    const int aids = table->columnCount() - 1;
    QCOMPARE(table->horizontalHeaderItem(aids)->text(), "Aids");
    QCOMPARE(table->horizontalHeaderItem(4)->text(), "Wrong");
    QCOMPARE(header->visualIndex(aids), header->visualIndex(4) + 1);
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY(header->sectionSize(aids) > 0);
    // Newest first: day 4 is row 0 and the day 3 Pictures game is row 1.
    const QTableWidgetItem *aided = table->item(1, aids); // the Pictures game, second newest
    QCOMPARE(aided->text(), "200 %, high contrast");
    QCOMPARE(aided->toolTip(), aided->text());

    // The row is found by its content, so the check does not depend on the row's position.
    const int row = table->row(table->findItems(QStringLiteral("Andika"), Qt::MatchContains).value(0));
    QVERIFY(row >= 0);
    const QString allAids = table->item(row, aids)->text();
    QCOMPARE(allAids, "150 %, high contrast, Andika, wide spacing, read aloud");
    // The text is wider than its column, so it has to wrap; the row is then at least two lines
    // high.
    QVERIFY(table->fontMetrics().horizontalAdvance(allAids) > header->sectionSize(aids));
    QVERIFY(table->wordWrap());
    QVERIFY(table->rowHeight(row) >= 2 * table->fontMetrics().lineSpacing());

    // A narrower window gives the aids less room, and their row grows.
    const int wide = table->rowHeight(row);
    // With no horizontal scrolling, a window 250 pixels narrower leaves the aids column less room.
    form.resize(form.width() - 250, form.height());
    QCoreApplication::processEvents();
    QVERIFY2(table->rowHeight(row) > wide, qPrintable(QStringLiteral("%1 %2").arg(wide).arg(table->rowHeight(row))));
}

void TestProgressUnit::emptyHistory()
{
    TProgressForm form(m_fixture->services);
    form.ShowProgress("Bob", ProgressData());
    const ProgressView &view = *form.View;
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), "VESK Voda Progress for Bob");
    QVERIFY(view.EmptyLabel->isVisible());
    QCOMPARE(view.EmptyLabel->text(), NoGames);
    // With no games, none of the charts or tables show.
    for (QWidget *part : std::initializer_list<QWidget *>{view.SuccessChart.view, view.PaceChart.view,
                                                          view.LastGamesTable, view.HardestTable})
        QVERIFY(!part->isVisible());
    // Nothing can be chosen or exported without games.
    QVERIFY(!view.TypeCombo->isEnabled());
    QVERIFY(!form.ExportButton->isEnabled());

    // A player with games, but none of the chosen type.
    form.ShowProgress("Anna", fixture());
    QVERIFY(!view.EmptyLabel->isVisible());
    QVERIFY(form.ExportButton->isEnabled());
    // Five Words has no games here. The empty text names the type, and the combo stays enabled so
    // another type can be chosen.
    view.TypeCombo->setCurrentIndex(FiveWords);
    QVERIFY(view.EmptyLabel->isVisible());
    QCOMPARE(view.EmptyLabel->text(), "No Five Words games yet. Play one and your progress appears here.");
    QVERIFY(!view.SuccessChart.view->isVisible());
    QVERIFY(!view.LastGamesTable->isVisible());
    QVERIFY(view.TypeCombo->isVisible() && view.TypeCombo->isEnabled());
}

void TestProgressUnit::anotherPlayerStartsWithAllTypes()
{
    ProgressView view;
    view.setProgress("Anna", fixture());
    // Synonyms leaves one row. Setting another player's data returns the filter to every type,
    // showing all five rows.
    view.TypeCombo->setCurrentIndex(Synonyms);
    QCOMPARE(view.LastGamesTable->rowCount(), 1);
    view.setProgress("Bob", fixture());
    QCOMPARE(view.TypeCombo->currentIndex(), int(AllTypes));
    QCOMPARE(view.LastGamesTable->rowCount(), 5);
    QCOMPARE(view.player(), "Bob");
}

void TestProgressUnit::everyControlHasAnAccessibleName()
{
    TProgressForm form(m_fixture->services);
    form.ShowProgress("Anna", fixture());
    const QList<QWidget *> controls{form.View->TypeCombo,      form.View->SuccessChart.view, form.View->PaceChart.view,
                                    form.View->LastGamesTable, form.View->HardestTable,      form.ExportButton};
    QStringList names;
    for (const QWidget *control : controls)
        names.append(control->accessibleName());
    QCOMPARE(names,
             QStringList({"Game type", "Success rate chart", "Pace chart", "Last games",
                          "Questions answered wrong most often", "Export History"}));
    // The description reads "<chart> of N games. <summary>"; for Synonyms it says "1 game", in the
    // singular.
    QCOMPARE(form.View->SuccessChart.view->accessibleDescription(),
             "Success rate of 4 games. Best 100% \u00b7 Average 78%");
    form.View->TypeCombo->setCurrentIndex(Synonyms);
    QCOMPARE(form.View->PaceChart.view->accessibleDescription(),
             "Seconds per answer of 1 game. Quickest 1.5 s \u00b7 Average 1.5 s");
    // One combo row for each game type, plus the row for every type.
    QCOMPARE(form.View->TypeCombo->count(), 1 + GameTypeCount);
}

void TestProgressUnit::valueAxisEndsAtARoundValue_data()
{
    QTest::addColumn<double>("ceiling");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    // Five steps, as the charts ask for.
    QTest::newRow("success rate") << 100.0 << 100.0 << 20.0;
    QTest::newRow("round step already") << 1.0 << 1.0 << 0.2;
    QTest::newRow("between 2 and 5") << 7.0 << 8.0 << 2.0;
    QTest::newRow("between 5 and 10") << 3.0 << 3.0 << 1.0;
    QTest::newRow("fraction") << 0.3 << 0.3 << 0.1;
    QTest::newRow("large") << 1234.0 << 1500.0 << 500.0;
    // Zero, NaN and infinity all fall back to a top of 1 with a step of 1.
    QTest::newRow("nothing to show") << 0.0 << 1.0 << 1.0;
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 1.0;
    QTest::newRow("endless") << std::numeric_limits<double>::infinity() << 1.0 << 1.0;
}

void TestProgressUnit::valueAxisEndsAtARoundValue()
{
    QFETCH(double, ceiling);
    QFETCH(double, top);
    QFETCH(double, step);
    const ValueAxis axis = NiceValueAxis(ceiling, 5);
    QCOMPARE(axis.top, top);
    QCOMPARE(axis.step, step);
    // A non-finite ceiling cannot be reached, so it is exempt from the top check.
    QVERIFY(axis.top >= ceiling || !std::isfinite(ceiling));
    // Labels from 0 to the top, one a step.
    const QList<double> labels = axis.labelledValues();
    QCOMPARE(labels.first(), 0.0);
    QCOMPARE(labels.last(), top);
    // One label per step plus the 0: 8 / 2 + 1 = 5 labels for a top of 8.
    QCOMPARE(labels.size(), qRound(top / step) + 1);
}

// A line from nothing at the start to the top at the end is drawn from the
// lower left to the upper right of the plot, and a marker shows each point.
void TestProgressUnit::risingValuesAreDrawnRising()
{
    const QColor red(255, 0, 0);
    // The argument is the format of the value labels, here whole numbers.
    TimeChart chart(QStringLiteral("%.0f"));
    chart.resize(400, 300);
    ChartLine *line = chart.addLine(QStringLiteral("Rising"), QPen(red, 3));
    line->points = {{1000, 0}, {2000, 50}};
    line->markers = true;
    // The points sit at both ends of the time range, and the ceiling equals the higher value.
    chart.setTimeRange(1000, 2000);
    chart.setValueCeiling(50);
    const QImage image = chart.grab().toImage();

    // The mean height of the line's pixels in the left and the right quarter.
    auto meanRow = [&](int fromColumn, int toColumn) {
        double rows = 0;
        int count = 0;
        for (int x = fromColumn; x < toColumn; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // Loose thresholds so that antialiased edge pixels of the red pen still count.
                if (pixel.red() > 220 && pixel.green() < 40 && pixel.blue() < 40) {
                    rows += y;
                    ++count;
                }
            }
        }
        // -1 marks a strip with no red pixel, which the check after the calls rejects.
        return count ? rows / count : -1.0;
    };
    // Columns 0 to 99 are the left quarter of the 400-pixel width. The right strip stops at 360,
    // short of the chart's right edge.
    const double left = meanRow(0, 100);
    const double right = meanRow(300, 360);
    QVERIFY2(left > 0 && right > 0, "the line is drawn on both sides");
    // Image rows grow downward, so a rising line sits at least 100 rows lower on the left than on
    // the right.
    QVERIFY2(left > right + 100, qPrintable(QStringLiteral("left %1, right %2").arg(left).arg(right)));
}

void TestProgressUnit::chartIsDrawnInTheSchemesInk_data()
{
    QTest::addColumn<ColourScheme>("scheme");
    QTest::addColumn<bool>("ownColours"); // navy title and line, dark labels

    QTest::newRow("the program's colours") << ColourScheme::Program << true;
    QTest::newRow("high contrast") << ColourScheme::HighContrast << false;
}

// Under high contrast the chart's title, labels and lines are white on
// black: none is left in the program's navy or dark grey, which cannot be
// read there.
void TestProgressUnit::chartIsDrawnInTheSchemesInk()
{
    QFETCH(ColourScheme, scheme);
    QFETCH(bool, ownColours);

    const QColor navy(0, 0, 128);
    // The scheme must be in force before the chart is built. It is set back to the program's
    // colours right after the grab, so other tests start from those.
    ApplyColourScheme(scheme);
    TimeChart chart(QStringLiteral("%.0f"));
    chart.resize(400, 300);
    chart.setTitle(QStringLiteral("Success rate"));
    ChartLine *line = chart.addLine(QStringLiteral("Each game"), QPen(navy, 3));
    line->points = {{1000, 10}, {2000, 40}};
    chart.setTimeRange(1000, 2000);
    chart.setValueCeiling(50);
    const QImage image = chart.grab().toImage();
    ApplyColourScheme(ColourScheme::Program);

    int navyPixels = 0;
    int whitePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only exact navy counts, so the check finds pixels drawn fully in navy.
            navyPixels += pixel == navy;
            whitePixels += pixel == QColor(Qt::white);
        }
    }
    if (ownColours) {
        QVERIFY(navyPixels > 100);
    } else {
        QCOMPARE(navyPixels, 0);
        QVERIFY2(whitePixels > 100, qPrintable(QString::number(whitePixels)));
        // A pixel on the left edge, halfway down, shows the black background.
        QCOMPARE(image.pixelColor(1, image.height() / 2), QColor(Qt::black));
    }
}

void TestProgressUnit::timeLabelsFollowTheSpan_data()
{
    QTest::addColumn<QDateTime>("from"); // local time
    QTest::addColumn<QDateTime>("to");
    // The most ticks the axis may carry.
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("labels");
    const QDate sunday(2026, 12, 13);
    const auto at = [](const QDate &day, int hour, int minute, int second = 0) {
        return QDateTime(day, QTime(hour, minute, second));
    };
    // A 20-minute span with room for 5 gets 5-minute steps. Forty seconds get 10-second steps
    // shown with seconds.
    QTest::newRow("minutes apart") << at(sunday, 15, 0) << at(sunday, 15, 20) << 5
                                   << QStringList{"15:00", "15:05", "15:10", "15:15", "15:20"};
    QTest::newRow("seconds apart") << at(sunday, 15, 0) << at(sunday, 15, 0, 40) << 5
                                   << QStringList{"15:00:00", "15:00:10", "15:00:20", "15:00:30", "15:00:40"};
    // Only the round times inside the span are labelled, even when that gives fewer labels than
    // allowed.
    QTest::newRow("round times inside") << at(sunday, 15, 0, 10) << at(sunday, 15, 12, 40) << 5
                                        << QStringList{"15:05", "15:10"};
    // A span under a day keeps times of day, even across midnight.
    QTest::newRow("over midnight within a day")
        << at(sunday, 22, 0) << at(sunday.addDays(1), 4, 0) << 4 << QStringList{"22:00", "00:00", "02:00", "04:00"};
    // Midnight of 7 December lies before the 09:00 start, so the first day label is 8 Dec.
    QTest::newRow("days") << at(QDate(2026, 12, 7), 9, 0) << at(QDate(2026, 12, 12), 18, 0) << 5
                          << QStringList{"8 Dec", "9 Dec", "10 Dec", "11 Dec", "12 Dec"};
    // Two-week steps fall on Mondays; the next one, 21 Dec, lies after the 20 December end.
    QTest::newRow("every other Monday") << at(QDate(2026, 11, 1), 0, 0) << at(QDate(2026, 12, 20), 0, 0) << 5
                                        << QStringList{"9 Nov", "23 Nov", "7 Dec"};
    // Six-month steps on January and July; five-year steps follow for longer spans.
    QTest::newRow("months beyond a year") << at(QDate(2025, 1, 15), 8, 0) << at(QDate(2026, 12, 10), 8, 0) << 5
                                          << QStringList{"Jul 2025", "Jan 2026", "Jul 2026"};
    QTest::newRow("years") << at(QDate(2010, 3, 1), 8, 0) << at(QDate(2026, 12, 10), 8, 0) << 5
                           << QStringList{"2015", "2020", "2025"};
    QTest::newRow("room for one") << at(sunday, 15, 0) << at(sunday, 15, 20) << 1 << QStringList{"15:00"};
    // A span of zero length gets no labels.
    QTest::newRow("no span") << at(sunday, 15, 0) << at(sunday, 15, 0) << 5 << QStringList();
}

// The labels tell the games apart at the span shown: never the same label
// twice, each at a round time inside the axis.
void TestProgressUnit::timeLabelsFollowTheSpan()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, most);
    QFETCH(QStringList, labels);
    const QList<TimeTick> ticks = TimeAxisTicks(double(from.toMSecsSinceEpoch()), double(to.toMSecsSinceEpoch()), most);
    QStringList shown;
    for (const TimeTick &tick : ticks) {
        // Every tick lies within the span, its ends included.
        QVERIFY(tick.millis >= double(from.toMSecsSinceEpoch()) && tick.millis <= double(to.toMSecsSinceEpoch()));
        shown << tick.label;
    }
    QCOMPARE(shown, labels);
}

// Games minutes apart were labelled "13 Dec 15:00" at every tick.
void TestProgressUnit::gamesMinutesApartGetTimesOfDay()
{
    ProgressData data;
    // Four games in local time, at 0, 4, 9 and 13 minutes past 15:00:20, stored in UTC as saved
    // games are.
    const QDateTime first(QDate(2026, 12, 13), QTime(15, 0, 20));
    for (const int minutes : {0, 4, 9, 13}) {
        AttemptSummary attempt = game(GameType::OneWord, "one space 1.vesk", 0, 5, 5, 2000);
        // Each game needs its own id, since game() builds ids from the day alone and all four
        // share day 0.
        attempt.id = QString("id-%1").arg(minutes);
        attempt.endedAt = first.addSecs(60 * minutes).toUTC();
        attempt.startedAt = attempt.endedAt.addSecs(-65);
        data.attempts.append(attempt);
    }
    ProgressView view;
    view.resize(900, 700);
    view.setProgress("Anna", data);
    view.show();
    for (const ProgressView::Chart *chart : {&view.SuccessChart, &view.PaceChart}) {
        // Grabbing lays out and paints the chart at this size, so shownTimeTicks gives the labels
        // actually drawn.
        chart->view->grab();
        QStringList labels;
        for (const TimeTick &tick : chart->view->shownTimeTicks()) {
            QVERIFY(tick.millis > chart->view->timeFrom() && tick.millis < chart->view->timeTo());
            labels << tick.label;
        }
        QVERIFY2(labels.size() >= 2, qPrintable(labels.join(" / ")));
        // removeDuplicates returns the number it removed, so 0 means every label differs.
        QCOMPARE(labels.removeDuplicates(), 0);
        for (const QString &label : std::as_const(labels))
            QVERIFY2(QTime::fromString(label, "HH:mm").isValid(), qPrintable(label));
        // The first and the last game lie inside the axis.
        const QList<double> times = xValues(chart->games);
        QVERIFY(chart->view->timeFrom() < times.first() && times.last() < chart->view->timeTo());
    }
}

void TestProgressUnit::exportsTheWholeHistory_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QList<bool>>("confirmAnswers");
    QTest::addColumn<QList<Kind>>("boxes");
    QTest::addColumn<bool>("written");

    // A new file gets the save dialog and then the success box. An existing file adds a
    // confirmation; answering No skips the save and its box, and the old content stays.
    QTest::newRow("new file") << false << QList<bool>() << QList<Kind>{Kind::SaveFile, Kind::Information} << true;
    QTest::newRow("existing file, Yes") << true << QList<bool>{true}
                                        << QList<Kind>{Kind::SaveFile, Kind::Confirm, Kind::Information} << true;
    QTest::newRow("existing file, No") << true << QList<bool>{false} << QList<Kind>{Kind::SaveFile, Kind::Confirm}
                                       << false;
}

// Export History saves every game of the player, whatever type is chosen,
// through the same save flow as the results window's exports.
void TestProgressUnit::exportsTheWholeHistory()
{
    QFETCH(bool, fileExists);
    QFETCH(QList<bool>, confirmAnswers);
    QFETCH(QList<Kind>, boxes);
    QFETCH(bool, written);

    const QString target = m_exports->filePath("history.csv");
    const QByteArray old = "an older export\r\n";
    if (fileExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    TProgressForm form(m_fixture->services);
    // The '/' in the player's name becomes '-' in the proposed file name.
    form.ShowProgress("Jo/Ann", fixture());
    // Only Synonyms is chosen, yet the export holds all five games.
    form.View->TypeCombo->setCurrentIndex(Synonyms);
    // Answers are taken in order: the save dialog returns the target, and any confirmation gets
    // the row's answer.
    dialogs().saveAnswers = {target};
    dialogs().confirmAnswers = confirmAnswers;
    QTest::mouseClick(form.ExportButton, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(boxKinds(), boxes);
    const SaveFileRequest &request = dialogs().saveRequests.first();
    QCOMPARE(request.title, "VESK Voda Export History");
    QCOMPARE(request.filter, "CSV (Comma delimited)(*.csv)");
    QCOMPARE(request.defaultSuffix, "csv");
    // The proposed name joins the player and today's short date, with each '/' turned into '-'.
    QCOMPARE(request.proposedName, "VESK History for Jo-Ann " + TodayShortDate().replace('/', '-') + ".csv");
    if (boxes.contains(Kind::Information))
        QCOMPARE(dialogs().boxes.last().text, Saved);
    // The file lists games oldest first, unlike the table, which is newest first.
    const QByteArray history = "Date,Game Type,Game,Right,Wrong,Time,Ended,Aids\r\n" + shownDate(0).toUtf8()
        + ",One Word,one space 1.vesk,5,5,01:05,finished,not recorded\r\n" + shownDate(1).toUtf8()
        + ",Synonyms,syn verbs 1.vesk,4,0,01:05,finished,none\r\n" + shownDate(2).toUtf8()
        + ",One Word,one space 1.vesk,9,1,01:05,finished,not recorded\r\n" + shownDate(3).toUtf8()
        + ",Pictures,pic animals 1.vesk,0,0,01:05,left,\"200 %, high contrast\"\r\n" + shownDate(4).toUtf8()
        + ",One Word,one space 1.vesk,3,1,01:05,finished,not recorded\r\n";
    // A declined overwrite leaves the old file as it was, byte for byte.
    QCOMPARE(readFile(target), written ? history : old);
}

// The button's command runs from the event loop, so a failed save reaches
// the general error handler instead of escaping through the button.
void TestProgressUnit::unwritableExportReachesTheErrorHandler()
{
    TProgressForm form(m_fixture->services);
    form.ShowProgress("Anna", fixture());
    // The subfolder does not exist, so the file cannot be created.
    const QString target = m_exports->filePath("missing/history.csv");
    dialogs().saveAnswers = {target};
    // The space key presses the button as a mouse click does.
    QTest::keyClick(form.ExportButton, Qt::Key_Space);
    QCoreApplication::processEvents();

    // The save dialog, then an error message instead of the success box, and the form stays open.
    QCOMPARE(boxKinds(), QList<Kind>({Kind::SaveFile, Kind::Message}));
    QVERIFY2(dialogs().boxes.last().text.startsWith("Cannot create file \"" + target + "\". "),
             qPrintable(dialogs().boxes.last().text));
    QVERIFY(form.isVisible());
}

// Progress takes the middle of the free space between Export Results and
// Export Totals; everything else keeps the place it had, and so does the
// window its size.
void TestProgressUnit::progressButtonFitsTheGap()
{
    // The results window has a fixed size: its minimum and maximum both equal 602 × 727.
    TResultsForm results(m_fixture->services);
    results.ShowFor("Anna");
    QCOMPARE(results.size(), QSize(602, 727));
    QCOMPARE(results.minimumSize(), QSize(602, 727));
    QCOMPARE(results.maximumSize(), QSize(602, 727));

    // Geometry is in the window's coordinates. Progress, at x 144 to 243, is centred on 194, the
    // middle of the gap between Export Results (ending at 132) and Export Totals (starting at
    // 256).
    const QList<std::pair<const char *, QRect>> places{
        {"Panel1", {0, 0, 602, 369}},
        {"AveragesStringGrid", {1, 377, 600, 176}},
        {"ResultsClickFlash", {32, 600, 100, 100}},
        {"TotalsClickFlash", {256, 600, 100, 100}},
        {"CloseClickFlash", {472, 600, 100, 100}},
        {"ProgressClickFlash", {144, 600, 100, 100}},
    };
    for (const auto &[name, geometry] : places)
        QCOMPARE(results.findChild<QWidget *>(name)->geometry(), geometry);
    // The scores grid fills Panel1 one pixel in from its left and top.
    QCOMPARE(results.ScoresStringGrid->geometry(), QRect(1, 1, 600, 368));
    QCOMPARE(results.ScoresStringGrid->parentWidget(), results.Panel1);
    const QList<std::pair<const char *, QPoint>> labels{{"ResultsLabel", {72, 560}},
                                                        {"Label1", {40, 704}},
                                                        {"Label2", {264, 704}},
                                                        {"Label3", {504, 704}}};
    for (const auto &[name, position] : labels)
        QCOMPARE(results.findChild<QWidget *>(name)->pos(), position);

    TClickFlash *progress = results.ProgressClickFlash;
    QCOMPARE(progress->accessibleName(), "Progress");
    auto *caption = results.findChild<QLabel *>("Label4");
    QVERIFY(caption);
    QCOMPARE(caption->text(), "Progress");
    QCOMPARE(caption->y(), 704);
    // The caption is centred under the button within one pixel and lies wholly inside the window.
    QVERIFY(qAbs(caption->geometry().center().x() - progress->geometry().center().x()) <= 1);
    QVERIFY(results.rect().contains(caption->geometry()));

    // Neither the button nor its caption covers any other control.
    for (const QWidget *added : std::initializer_list<const QWidget *>{progress, caption}) {
        // Every direct child widget is checked, except separate windows, which share no space with
        // the controls.
        for (const QObject *child : results.children()) {
            const auto *other = qobject_cast<const QWidget *>(child);
            if (!other || other == progress || other == caption || other->isWindow())
                continue;
            QVERIFY2(!added->geometry().intersects(other->geometry()),
                     qPrintable(added->objectName() + " covers " + other->objectName()));
        }
    }
}

void TestProgressUnit::progressButtonOpensTheShownPlayersProgress()
{
    TResultsForm results(m_fixture->services);
    results.ShowFor("Anna");
    // The progress window does not exist until the button is first pressed.
    QVERIFY(!results.ProgressForm);
    // A right press opens it too.
    press(results.ProgressClickFlash, Qt::RightButton);

    TProgressForm *progress = results.ProgressForm;
    QVERIFY(progress);
    QVERIFY(progress->isVisible() && progress->isWindow());
    // A separate non-modal window, so the results window stays shown and usable.
    QCOMPARE(progress->windowModality(), Qt::NonModal);
    QCOMPARE(progress->windowTitle(), "VESK Voda Progress for Anna");
    QCOMPARE(progress->View->player(), "Anna");
    // An empty hive has no history.
    QVERIFY(progress->View->EmptyLabel->isVisible());
    QCOMPARE(progress->View->EmptyLabel->text(), NoGames);
    QVERIFY(results.isVisible());

    // Another player's results: the same window, now for that player.
    press(results.CloseClickFlash);
    results.ShowFor("Bob");
    press(results.ProgressClickFlash);
    QCOMPARE(results.ProgressForm, progress);
    QCOMPARE(results.findChildren<TProgressForm *>().size(), 1);
    QCOMPARE(progress->windowTitle(), "VESK Voda Progress for Bob");
    QVERIFY(dialogs().boxes.isEmpty());
}

// Start-up gives Progress its movie with the results window's other
// buttons, and View Scores then Progress opens the player's progress.
void TestProgressUnit::programGivesProgressItsMovie()
{
    VeskProgram program;
    // The whole program is built on the fixture's services.
    QVERIFY(program.create(m_fixture->services));
    program.mainWindow()->show();
    QCoreApplication::processEvents();
    TPlayerForm *player = program.playerWindow();
    // A press in the New Player zone creates the name edit.
    QTest::mousePress(player->IntroClickFlash, Qt::LeftButton, {}, QPoint(20, 50));
    QCoreApplication::processEvents();
    player->NewPlayerEdit->insert("anna");
    // Return stores "Anna" and makes her the current player.
    QTest::keyClick(player->NewPlayerEdit, Qt::Key_Return);
    QCoreApplication::processEvents();

    TResultsForm *results = program.resultsWindow();
    // At start-up the Progress button gets its movie from the program folder, and the movie is
    // playing.
    QCOMPARE(results->ProgressClickFlash->Movie(), m_fixture->path("flash/progress.swf"));
    QVERIFY(results->ProgressClickFlash->moviePlaying());
    // The main window's Scores button opens the results window for the current player.
    press(program.mainWindow()->ScoresClickFlash);
    QVERIFY(results->isVisible());
    press(results->ProgressClickFlash);
    QVERIFY(results->ProgressForm && results->ProgressForm->isVisible());
    QCOMPARE(results->ProgressForm->windowTitle(), "VESK Voda Progress for Anna");
    // No box appears anywhere along the way.
    QVERIFY(dialogs().boxes.isEmpty());
}

VESK_GUI_TEST_MAIN(TestProgressUnit)
#include "tst_progressunit.moc"

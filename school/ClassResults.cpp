// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassResults.h"

#include "AidsUsed.h"
#include "RegistryUnit.h"
#include "ResultsExport.h"

#include <QHash>
#include <algorithm>
#include <cmath>

ClassPeriod PeriodOf(PeriodChoice choice, const QDate &today, const QDate &first, const QDate &last)
{
    switch (choice) {
    case PeriodChoice::ThisWeek:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Wednesday (3) this steps back
        // 2 days to Monday. Both open periods leave the end invalid.
        return {today.addDays(1 - today.dayOfWeek()).startOfDay(), {}};
    case PeriodChoice::ThisMonth:
        return {QDate(today.year(), today.month(), 1).startOfDay(), {}};
    case PeriodChoice::All:
        return {};
    case PeriodChoice::Dates:
        // The end is the start of the day after last, and it is exclusive, so the whole last day
        // counts. An invalid date leaves that side open.
        return {first.isValid() ? first.startOfDay() : QDateTime(),
                last.isValid() ? last.addDays(1).startOfDay() : QDateTime()};
    }
    return {};
}

QString PeriodText(const ClassPeriod &period, const QDate &today, const QLocale &locale)
{
    // The end is exclusive: the last day counted is the one before it. An
    // open end is today, the day the period is read.
    const QDate last = period.to.isValid() ? period.to.toLocalTime().addMSecs(-1).date() : today;
    const QString to = ShortDateText(last, locale);
    if (!period.from.isValid())
        return QStringLiteral("from the first game to %1").arg(to);
    return QStringLiteral("%1 to %2").arg(ShortDateText(period.from.toLocalTime().date(), locale), to);
}

namespace {

std::optional<double> rateOf(qint64 right, qint64 wrong)
{
    // No answers give no rate instead of dividing by zero; 3 right and 1 wrong give 75.
    if (right + wrong == 0)
        return std::nullopt;
    return 100.0 * double(right) / double(right + wrong);
}

} // namespace

AidsSeen AidsOf(const PupilTypeRow &row)
{
    return {row.games, row.aidedGames, row.unrecordedGames, row.aids};
}

void AddAids(AidsSeen &sum, const AidsSeen &more)
{
    sum.games += more.games;
    sum.aided += more.aided;
    sum.unrecorded += more.unrecorded;
    sum.aids = MergedAids({sum.aids, more.aids});
}

ClassOverview BuildOverview(const QVector<PupilTypeRow> &rows)
{
    ClassOverview overview;
    // A new overview row starts whenever the player or account differs from the row before, so
    // each pupil's rows must be consecutive to make one row.
    for (const PupilTypeRow &row : rows) {
        const ClassPupil pupil{row.player, row.account};
        if (overview.pupils.isEmpty() || !(overview.pupils.last().pupil == pupil))
            overview.pupils.append({pupil, {}});
        // A row without a type has still created the pupil's row above. This is how members
        // without games appear, with empty cells.
        if (!row.type)
            continue;
        OverviewRow &pupilRow = overview.pupils.last();
        // The cell is assigned, not added, so each pupil and type takes its figures from one row,
        // while the aids add up across the pupil's types.
        pupilRow.cells[size_t(*row.type)] = {row.games, row.right, row.wrong, rateOf(row.right, row.wrong)};
        AddAids(pupilRow.aids, AidsOf(row));
    }
    for (const OverviewRow &row : std::as_const(overview.pupils))
        AddAids(overview.average.aids, row.aids);
    // Per type, the average sums all pupils' games and right and wrong answers, but its rate is
    // the plain mean of the pupils who have one. 90 % over 100 games and 50 % over 2 games give 70
    // %, not about 89 %.
    for (int type = 0; type < GameTypeCount; ++type) {
        OverviewCell &mean = overview.average.cells[size_t(type)];
        double rates = 0;
        int rated = 0;
        for (const OverviewRow &row : overview.pupils) {
            const OverviewCell &cell = row.cells[size_t(type)];
            mean.games += cell.games;
            mean.right += cell.right;
            mean.wrong += cell.wrong;
            if (cell.rate) {
                rates += *cell.rate;
                ++rated;
            }
        }
        // When no pupil has a rate for the type, the mean stays empty, which BandOf gives as None.
        if (rated > 0)
            mean.rate = rates / rated;
    }
    return overview;
}

RateBand BandOf(std::optional<double> rate)
{
    // The bands are half-open: 80 and up is High, 50 up to below 80 is Middle, and below 50 is
    // Low, so 79.9 is Middle.
    if (!rate)
        return RateBand::None;
    if (*rate >= HighRateFrom)
        return RateBand::High;
    return *rate >= MiddleRateFrom ? RateBand::Middle : RateBand::Low;
}

namespace {

QString percent(double rate)
{
    return QString::number(qRound(rate)) + u'%';
}

QString gamesText(qint64 games)
{
    return games == 1 ? QStringLiteral("1 game") : QStringLiteral("%1 games").arg(games);
}

} // namespace

QString CellText(const OverviewCell &cell)
{
    if (cell.games == 0)
        return QStringLiteral("no games");
    // Games without any counted answer leave the rate empty, so a dash stands before the game
    // count.
    if (!cell.rate)
        return QStringLiteral("– · %1").arg(gamesText(cell.games));
    return QStringLiteral("%1 · %2").arg(percent(*cell.rate), gamesText(cell.games));
}

QString AidsCellText(const AidsSeen &aids)
{
    if (aids.games == 0)
        return {};
    // When every game came from the older program nothing is known about aids, so no counts are
    // shown.
    if (aids.unrecorded == aids.games)
        return QStringLiteral("not recorded");
    // With 5 games, 2 aided and 1 unrecorded this reads "2 of 5 games: " and the aids, followed by
    // " · 1 not recorded".
    const QString used = aids.aided == 0
        ? QStringLiteral("none")
        : QStringLiteral("%1 of %2: %3").arg(aids.aided).arg(gamesText(aids.games), AidsText(aids.aids));
    if (aids.unrecorded == 0)
        return used;
    return QStringLiteral("%1 · %2 not recorded").arg(used).arg(aids.unrecorded);
}

QString AidsDescription(const AidsSeen &aids)
{
    if (aids.games == 0)
        return QStringLiteral("No games.");
    QString text = aids.aided == 0 ? QStringLiteral("No game was played with aids.")
                                   : QStringLiteral("Played with aids: %1 of %2 (%3).")
                                         .arg(aids.aided)
                                         .arg(gamesText(aids.games), AidsText(aids.aids));
    if (aids.unrecorded > 0)
        text += QStringLiteral(" Aids not recorded: %1, sent by an older version of the program.")
                    .arg(gamesText(aids.unrecorded));
    return text;
}

namespace {

// Starts the class window's exports: without it a spreadsheet reads the
// UTF-8 of the names as the system's legacy encoding.
const QString ByteOrderMark = QStringLiteral("\uFEFF");

QStringList csvCells(const OverviewRow &row, const QString &player, const QString &account)
{
    QStringList cells{player, account};
    // Each type adds two cells in the array's type order, which is the order the header names
    // them: the rate with one decimal (empty without a rate), then the games.
    for (const OverviewCell &cell : row.cells)
        cells << (cell.rate ? QString::number(*cell.rate, 'f', 1) : QString()) << QString::number(cell.games);
    return cells << AidsCellText(row.aids);
}

} // namespace

QString ClassAverageCaption()
{
    return QStringLiteral("Mean of the pupils' rates");
}

QString OverviewCsv(const ClassOverview &overview)
{
    QStringList header{QStringLiteral("Player"), QStringLiteral("Account")};
    for (int type = 0; type < GameTypeCount; ++type) {
        const QString caption = GameTypeCaption(GameType(type));
        header << caption + QStringLiteral(" success %") << caption + QStringLiteral(" games");
    }
    header << QStringLiteral("Aids");
    QString text = ByteOrderMark + CsvLine(header);
    for (const OverviewRow &row : overview.pupils)
        text += CsvLine(csvCells(row, row.pupil.player, row.pupil.account));
    text += CsvLine(csvCells(overview.average, ClassAverageCaption(), QString()));
    return text;
}

bool NearGuessing(const HardQuestion &question)
{
    // With k = 4 choices guessing is 0.25, so a facility up to 0.35 counts as near guessing. A
    // question whose choices are unknown (0) never does.
    return question.choices > 0 && question.facility <= question.guessing + GuessingMargin;
}

bool EnoughToFlagChoices(const HardQuestion &question)
{
    return question.pupils >= MinFirstAttemptsToFlagChoices;
}

bool ChoicesFixedByLine(GameType type)
{
    switch (type) {
    case GameType::Pictures:
    case GameType::Synonyms:
    case GameType::PhraseStyle:
        return true;
    case GameType::OneWord:
    case GameType::FiveWords:
    case GameType::EmotiveWord:
        break;
    }
    return false;
}

void AddUnpickedChoices(HardQuestion &question, const QStringList &offered)
{
    // Captions are compared exactly. An offered caption that is already present, picked or not, is
    // left alone.
    for (const QString &caption : offered) {
        const bool shown = std::any_of(question.choiceShares.cbegin(), question.choiceShares.cend(),
                                       [&](const ChoiceShare &choice) { return choice.caption == caption; });
        if (!shown)
            question.choiceShares.append({caption, false, 0, 0, {}});
    }
}

QStringList HardQuestionNotes(const HardQuestion &question, bool ofTheClass)
{
    QStringList notes;
    if (!ofTheClass)
        return notes;
    if (NearGuessing(question))
        notes << QStringLiteral("near guessing");
    if (!EnoughToFlagChoices(question))
        notes << QStringLiteral("too few first attempts (%1) to flag choices").arg(question.pupils);
    if (question.likelyMiskeyed)
        notes << QStringLiteral("the stronger pupils prefer a wrong choice: check the game file");
    if (question.unusedChoices > 0)
        notes << QStringLiteral("%1 of %2 choices never picked").arg(question.unusedChoices).arg(question.choices);
    return notes;
}

namespace {

using PupilKey = QPair<QString, QString>;

PupilKey keyOf(const PupilFirstAnswer &answer)
{
    return {answer.player, answer.account};
}

// The pupils whose share of right first answers is at or above the median.
QSet<PupilKey> strongerHalf(const QVector<PupilFirstAnswer> &answers)
{
    // Tallies the right first answers and all first answers per player and account. Each tally
    // holds at least one answer, so its divisor is never zero.
    QHash<PupilKey, QPair<int, int>> tally; // right, answered
    for (const PupilFirstAnswer &answer : answers) {
        auto &counts = tally[keyOf(answer)];
        counts.first += answer.right ? 1 : 0;
        counts.second += 1;
    }
    QVector<double> strengths;
    for (const auto &counts : std::as_const(tally))
        strengths.append(double(counts.first) / counts.second);
    QSet<PupilKey> strong;
    if (strengths.isEmpty())
        return strong;
    std::sort(strengths.begin(), strengths.end());
    // Takes the element at size / 2 of the sorted strengths, the upper middle one for an even
    // count. 0.2, 0.5, 0.7 and 0.9 give 0.7, making two of four stronger; 0.2, 0.5 and 0.9 give
    // 0.5, making two of three stronger.
    const double median = strengths[strengths.size() / 2];
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        if (double(it->first) / it->second >= median)
            strong.insert(it.key());
    }
    return strong;
}

bool sameQuestion(const PupilFirstAnswer &a, const PupilFirstAnswer &b)
{
    return a.type == b.type && a.gameFile == b.gameFile && a.line == b.line && a.point == b.point;
}

HardQuestion questionOf(const PupilFirstAnswer *begin, const PupilFirstAnswer *end, const QSet<PupilKey> &strong)
{
    HardQuestion question;
    question.type = begin->type;
    question.gameFile = begin->gameFile;
    question.line = begin->line;
    question.point = begin->point;
    QHash<QString, int> strongPicks;
    // The mis-key check below weighs the stronger pupils' picks against the first answer's right
    // caption, even where pupils were shown different right answers.
    QString rightCaption = begin->rightCaption;
    for (const PupilFirstAnswer *answer = begin; answer != end; ++answer) {
        // k is the largest number of boxes any pupil was offered, and each answer in the run
        // counts as one pupil.
        question.choices = std::max(question.choices, answer->choices);
        ++question.pupils;
        question.right += answer->right ? 1 : 0;
        auto share = std::find_if(question.choiceShares.begin(), question.choiceShares.end(),
                                  [&](const ChoiceShare &choice) { return choice.caption == answer->caption; });
        // Shares keep the order in which their captions first appear; a new share starts at zero
        // picks.
        if (share == question.choiceShares.end()) {
            question.choiceShares.append({answer->caption, answer->right, 0, 0, {}});
            share = question.choiceShares.end() - 1;
        }
        ++share->picks;
        share->players.append(answer->player);
        if (!question.rightCaptions.contains(answer->rightCaption))
            question.rightCaptions.append(answer->rightCaption);
        if (strong.contains(keyOf(*answer)))
            ++strongPicks[answer->caption];
    }
    // The run is never empty, so pupils is at least 1. With 6 of 24 right the facility is 0.25.
    question.facility = double(question.right) / question.pupils;
    question.guessing = question.choices > 0 ? 1.0 / question.choices : 0;
    for (ChoiceShare &choice : question.choiceShares) {
        choice.share = double(choice.picks) / question.pupils;
        choice.players.sort(Qt::CaseInsensitive);
    }
    // A right answer nobody picked is shown all the same: it comes first.
    AddUnpickedChoices(question, question.rightCaptions);
    // Rightness is set again from the full list of right captions, so a caption that was right for
    // one pupil's blank counts as right on every line.
    for (ChoiceShare &choice : question.choiceShares)
        choice.right = question.rightCaptions.contains(choice.caption);
    // Right choices sort before wrong ones, and each group by picks, most first. The sort is
    // stable, so equal picks keep their first-appearance order.
    std::stable_sort(question.choiceShares.begin(), question.choiceShares.end(),
                     [](const ChoiceShare &a, const ChoiceShare &b) {
                         return std::make_pair(!a.right, -a.picks) < std::make_pair(!b.right, -b.picks);
                     });
    if (!EnoughToFlagChoices(question))
        return question;
    const int strongRight = strongPicks.value(rightCaption);
    // The flag rises when any wrong caption got more strong picks than the right one. 5 strong
    // picks of the right caption against 7 for a wrong one raise it; a tie does not.
    for (auto it = strongPicks.cbegin(); it != strongPicks.cend(); ++it) {
        if (it.key() != rightCaption && it.value() > strongRight)
            question.likelyMiskeyed = true;
    }
    // Only where every pupil saw the same boxes does k minus the picked shares count the boxes
    // nobody picked. Right answers added at zero picks are not counted as picked.
    if (ChoicesFixedByLine(question.type)) {
        const auto picked = std::count_if(question.choiceShares.cbegin(), question.choiceShares.cend(),
                                          [](const ChoiceShare &choice) { return choice.picks > 0; });
        question.unusedChoices = std::max(0, question.choices - int(picked));
    }
    return question;
}

} // namespace

QVector<HardQuestion> RankHardQuestions(const QVector<PupilFirstAnswer> &answers)
{
    // Sorting by type, file, line and point brings each question's answers together, so each run
    // found below is one question.
    QVector<PupilFirstAnswer> sorted = answers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PupilFirstAnswer &a, const PupilFirstAnswer &b) {
        return std::tie(a.type, a.gameFile, a.line, a.point) < std::tie(b.type, b.gameFile, b.line, b.point);
    });
    // The stronger half is taken over all the answers, across every question, not per question.
    const QSet<PupilKey> strong = strongerHalf(sorted);
    QVector<HardQuestion> questions;
    for (auto begin = sorted.cbegin(); begin != sorted.cend();) {
        // end is the first answer of a different question. begin always matches itself, so every
        // run holds at least one answer.
        auto end =
            std::find_if(begin, sorted.cend(), [&](const PupilFirstAnswer &a) { return !sameQuestion(*begin, a); });
        questions.append(questionOf(&*begin, &*begin + (end - begin), strong));
        begin = end;
    }
    // Within a type and game file the lowest facility comes first. Among equal facilities, more
    // pupils come first through the negated count, then line and point decide; at 0.4, 30 pupils
    // rank above 25.
    std::stable_sort(questions.begin(), questions.end(), [](const HardQuestion &a, const HardQuestion &b) {
        return std::make_tuple(a.type, a.gameFile, a.facility, -a.pupils, a.line, a.point)
            < std::make_tuple(b.type, b.gameFile, b.facility, -b.pupils, b.line, b.point);
    });
    return questions;
}

QVector<HardQuestion> MissedQuestions(const QVector<PupilFirstAnswer> &answers, const ClassPupil &pupil)
{
    QVector<PupilFirstAnswer> missed;
    // Only this pupil's wrong first answers are kept, so every question found has a facility of 0.
    for (const PupilFirstAnswer &answer : answers) {
        if (!answer.right && answer.player == pupil.player && answer.account == pupil.account)
            missed.append(answer);
    }
    QVector<HardQuestion> questions = RankHardQuestions(missed);
    // The flags compare pupils, which one pupil's answers cannot do, so they are cleared whatever
    // the ranking set.
    for (HardQuestion &question : questions) {
        question.likelyMiskeyed = false;
        question.unusedChoices = 0;
    }
    return questions;
}

QString HardQuestionsCsv(const QVector<HardQuestion> &questions, const QStringList &questionTexts)
{
    QString text = ByteOrderMark
        + CsvLine({QStringLiteral("Game type"), QStringLiteral("Game file"), QStringLiteral("Line"),
                   QStringLiteral("Point"), QStringLiteral("Facility %"), QStringLiteral("Pupils"),
                   QStringLiteral("Choices"), QStringLiteral("Guessing %"), QStringLiteral("Likely mis-keyed"),
                   QStringLiteral("Unused choices"), QStringLiteral("Choice"), QStringLiteral("Right"),
                   QStringLiteral("Share %"), QStringLiteral("Picked by"), QStringLiteral("Question")});
    for (int index = 0; index < questions.size(); ++index) {
        const HardQuestion &question = questions[index];
        // Each choice gets its own CSV line. questionTexts.value gives an empty text where the
        // list is shorter than the questions.
        for (const ChoiceShare &choice : question.choiceShares) {
            // Facility, guessing and share are held from 0 to 1 and written as per cent with one
            // decimal, so 0.25 becomes 25.0.
            text += CsvLine({GameTypeCaption(question.type), question.gameFile, QString::number(question.line),
                             QString::number(question.point), QString::number(100 * question.facility, 'f', 1),
                             QString::number(question.pupils), QString::number(question.choices),
                             QString::number(100 * question.guessing, 'f', 1),
                             question.likelyMiskeyed ? QStringLiteral("yes") : QStringLiteral("no"),
                             QString::number(question.unusedChoices), choice.caption,
                             choice.right ? QStringLiteral("yes") : QStringLiteral("no"),
                             QString::number(100 * choice.share, 'f', 1), choice.players.join(QStringLiteral("; ")),
                             questionTexts.value(index)});
        }
    }
    return text;
}

void SortPupils(QVector<OverviewRow> &pupils, int column, Qt::SortOrder order)
{
    const bool descending = order == Qt::DescendingOrder;
    // The player order is set first, so every later stable sort keeps it among ties.
    std::stable_sort(pupils.begin(), pupils.end(), [](const OverviewRow &a, const OverviewRow &b) {
        return std::tie(a.pupil.player, a.pupil.account) < std::tie(b.pupil.player, b.pupil.account);
    });
    // Column 0 or below sorts by player only, and reversing that list gives the descending order.
    if (column <= 0) {
        if (descending)
            std::reverse(pupils.begin(), pupils.end());
        return;
    }
    if (column == AidsColumn) {
        std::stable_sort(pupils.begin(), pupils.end(), [&](const OverviewRow &a, const OverviewRow &b) {
            return descending ? a.aids.aided > b.aids.aided : a.aids.aided < b.aids.aided;
        });
        return;
    }
    // Column 1 is the first game type; a column past the last type falls back to the last type's
    // rates.
    const size_t type = size_t(std::min(column - 1, GameTypeCount - 1));
    std::stable_sort(pupils.begin(), pupils.end(), [&](const OverviewRow &a, const OverviewRow &b) {
        const std::optional<double> &x = a.cells[type].rate;
        const std::optional<double> &y = b.cells[type].rate;
        // A pupil with a rate goes before one without in either direction, and two without compare
        // equal. Pupils without a rate therefore end last, in player order.
        if (!x || !y)
            return x.has_value() && !y.has_value();
        return descending ? *x > *y : *x < *y;
    });
}

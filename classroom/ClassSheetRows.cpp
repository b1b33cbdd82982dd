// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClassSheetRows.h"

#include <algorithm>

QString PupilCaption(const ClassPupil &pupil)
{
    return QStringLiteral("%1 (%2)").arg(pupil.player, pupil.account);
}

QVector<ClassPupil> PupilsByName(const ClassOverview &overview)
{
    QVector<ClassPupil> pupils;
    for (const OverviewRow &row : overview.pupils)
        pupils.append(row.pupil);
    std::sort(pupils.begin(), pupils.end(), [](const ClassPupil &a, const ClassPupil &b) {
        // Compared by QString's operator<, so by UTF-16 code units and not by locale. "Ben" sorts
        // before "anna", since 'B' is 66 and 'a' is 97. Pupils with the same player are ordered by
        // account.
        return std::tie(a.player, a.account) < std::tie(b.player, b.account);
    });
    return pupils;
}

QString PercentText(double share)
{
    // Rounded to whole percents: 2/3 gives 66.67, which rounds to 67, and 0.005 gives 0.5, which
    // qRound rounds up to 1%.
    return QString::number(qRound(100 * share)) + u'%';
}

QVector<GameFileRow> GameFileRows(const QVector<HardQuestion> &questions)
{
    QVector<GameFileRow> rows;
    for (int index = 0; index < questions.size(); ++index) {
        const HardQuestion &question = questions[index];
        const QString caption = QStringLiteral("%1: %2").arg(GameTypeCaption(question.type), question.gameFile);
        // Only consecutive questions share a row. Files a, a, b, a give rows a [0, 1], b [2] and a
        // [3]. The caption holds the game type as well, so one file under two types gets two rows.
        if (rows.isEmpty() || rows.last().caption != caption)
            rows.append({caption, {}});
        rows.last().questions.append(index);
    }
    return rows;
}

namespace {

QString placeText(const HardQuestion &question)
{
    return QStringLiteral("Line %1, point %2").arg(question.line).arg(question.point);
}

} // namespace

QStringList QuestionRowTexts(const HardQuestion &question, const std::optional<ShownQuestion> &shown, bool ofTheClass)
{
    // The + binds tighter than ?:, so the note is added only to the place text, never to the shown
    // text.
    const QString questionText = shown ? shown->text
                                       : placeText(question)
            + QStringLiteral(" (the game file on this machine does not hold it: missing, or changed since)");
    // Empty when no choices are known, where choices is zero or below.
    const QString guessingLine = question.choices > 0
        ? QStringLiteral("%1 (1 of %2)").arg(PercentText(question.guessing)).arg(question.choices)
        : QString();
    // Five texts, in the sheet's column order; ChoiceRowTexts gives the same five.
    return {questionText, PercentText(question.facility), QString::number(question.pupils), guessingLine,
            HardQuestionNotes(question, ofTheClass).join(QStringLiteral("; "))};
}

QString QuestionRowToolTip(const HardQuestion &question, const std::optional<ShownQuestion> &shown)
{
    QString tip = QStringLiteral("%1 of \"%2\"").arg(placeText(question), question.gameFile);
    if (shown)
        tip = shown->text + u'\n' + tip;
    if (!ChoicesFixedByLine(question.type))
        tip += QStringLiteral("\nThe wrong choices were drawn anew for each pupil: those picked are listed.");
    else if (!shown)
        tip += QStringLiteral("\nThe choices nobody picked are not known without the game file.");
    return tip;
}

QStringList ChoiceRowTexts(const ChoiceShare &choice)
{
    // The fourth text is left empty, where a question's row has its guessing line, so choice rows
    // line up under the question rows.
    return {(choice.right ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + choice.caption, PercentText(choice.share),
            QString::number(choice.picks), QString(), choice.players.join(QStringLiteral(", "))};
}

QVector<HardQuestion> QuestionsChosen(const QVector<HardQuestion> &shown, const QSet<int> &chosen)
{
    QVector<HardQuestion> questions;
    for (int index = 0; index < shown.size(); ++index) {
        // Walking the shown list rather than the set gives the shown order. For chosen {4, 1} the
        // result is shown[1], then shown[4]; an index with no question behind it adds nothing.
        if (chosen.contains(index))
            questions.append(shown[index]);
    }
    return questions;
}

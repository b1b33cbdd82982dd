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
        return std::tie(a.player, a.account) < std::tie(b.player, b.account);
    });
    return pupils;
}

QString PercentText(double share)
{
    return QString::number(qRound(100 * share)) + u'%';
}

QVector<GameFileRow> GameFileRows(const QVector<HardQuestion> &questions)
{
    QVector<GameFileRow> rows;
    for (int index = 0; index < questions.size(); ++index) {
        const HardQuestion &question = questions[index];
        const QString caption = QStringLiteral("%1: %2").arg(GameTypeCaption(question.type), question.gameFile);
        if (rows.isEmpty() || rows.last().caption != caption)
            rows.append({caption, {}});
        rows.last().questions.append(index);
    }
    return rows;
}

QStringList QuestionRowTexts(const HardQuestion &question, bool ofTheClass)
{
    const QString guessingLine = question.choices > 0
        ? QStringLiteral("%1 (1 of %2)").arg(PercentText(question.guessing)).arg(question.choices)
        : QString();
    return {QStringLiteral("Line %1, point %2").arg(question.line).arg(question.point), PercentText(question.facility),
            QString::number(question.pupils), guessingLine,
            HardQuestionNotes(question, ofTheClass).join(QStringLiteral("; "))};
}

QStringList ChoiceRowTexts(const ChoiceShare &choice)
{
    return {(choice.right ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + choice.caption, PercentText(choice.share),
            QString::number(choice.picks), QString(), choice.players.join(QStringLiteral(", "))};
}

QVector<HardQuestion> QuestionsChosen(const QVector<HardQuestion> &shown, const QSet<int> &chosen)
{
    QVector<HardQuestion> questions;
    for (int index = 0; index < shown.size(); ++index) {
        if (chosen.contains(index))
            questions.append(shown[index]);
    }
    return questions;
}

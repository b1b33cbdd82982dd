// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Plays a generated 1,000-line game of each type against a view that shows
// nothing and prints how long an answer click takes until the next question
// is built (99th percentile). Then times starting a game on a generated
// 100,000-line file up to its first question.
#include "GameView.h"
#include "VodaEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class SilentView : public GameView
{
public:
    GameType type = GameType::Pictures;
    GameType activeGameType() const override { return type; }
    void ClearChoices() override {}
    void ClearCounters() override {}
    void ShowStartHint() override {}
    void setInstruction(GameType, const QString &) override {}
    void setQuestionText(GameType, const QString &) override {}
    void applyMarks(GameType, const TextMarks &) override {}
    void setChoiceCaption(int, const QString &) override {}
    void showPicture(const QImage &) override {}
    void hidePicture() override {}
    void showCounters(const QString &, const QString &, const QString &) override {}
    void startClock() override {}
    void stopClock() override {}
    void showMessage(const QString &text) override { qFatal("unexpected message: %s", qPrintable(text)); }
    void GameOver() override {}
};

// A word of letters only, different for each n (digits would be trimmed off).
QString word(int n)
{
    QString text = QStringLiteral("w");
    do {
        text += QChar(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return text;
}

// Fields first..first+count-1 of a generated line, joined by "|".
QString words(int seed, int count)
{
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << word((seed * 31 + i * 7) % 997);
    return fields.join(u'|');
}

QString questionLine(GameType type, int line)
{
    switch (type) {
    case GameType::Pictures:
        return QStringLiteral("picture.jpg|") + words(line, 8);
    case GameType::OneWord:
        return words(line, 20);
    case GameType::FiveWords:
        return words(line, 60);
    case GameType::Synonyms:
        return word(line) + u'|' + words(line + 1, 4) + QStringLiteral("|The ") + word(line) + QStringLiteral(" was here.");
    case GameType::EmotiveWord:
        return QStringLiteral("furious|") + words(line, 40);
    case GameType::PhraseStyle: {
        QStringList fields;
        for (int i = 0; i < 13; ++i)
            fields << QStringLiteral("phrase %1 of line %2").arg(i).arg(line);
        return fields.join(u'|');
    }
    }
    return QString();
}

QString writeGameFile(const QTemporaryDir &dir, const QString &name, GameType type, int lines)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int line = 0; line < lines; ++line)
        file.write(questionLine(type, line).toUtf8() + "\r\n");
    return path;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString pictures = dir.path() + QStringLiteral("/exams/pictures/images");
    QDir().mkpath(pictures);
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    }
    if (!picture.save(pictures + QStringLiteral("/picture.jpg"), "JPEG", 90))
        qFatal("cannot write the picture");

    QStringList wordList{QStringLiteral("HEAD")};
    for (int n = 0; n < 3000; ++n)
        wordList << QStringLiteral("entry") + word(n);
    wordList << QStringLiteral("TAIL1") << QStringLiteral("TAIL2");

    SilentView view;
    VodaEngine engine(view);
    engine.ProgramFolder = dir.path();
    engine.WordList = wordList;

    std::printf("answer click to the next question built, 1,000-line games (target well under 4 ms):\n");
    for (int type = 0; type < GameTypeCount; ++type) {
        view.type = GameType(type);
        engine.NewGame(writeGameFile(dir, QStringLiteral("game%1.vesk").arg(type), view.type, 1000));
        std::vector<double> buildingClicks;
        QElapsedTimer timer;
        while (engine.GameRunning) {
            const int line = engine.data().LineIndex;
            timer.start();
            engine.AnswerClicked(1);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (engine.data().LineIndex != line || !engine.GameRunning)
                buildingClicks.push_back(ms);
        }
        std::printf("  %-13s p99 %.3f ms, median %.3f ms, max %.3f ms (%zu questions)\n",
                    qPrintable(GameTypeCaption(GameType(type)) + u':'), percentile(buildingClicks, 0.99),
                    percentile(buildingClicks, 0.5), percentile(buildingClicks, 1.0), buildingClicks.size());
    }

    view.type = GameType::FiveWords;
    const QString big = writeGameFile(dir, QStringLiteral("big.vesk"), view.type, 100000);
    std::vector<double> starts;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        engine.NewGame(big);
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!engine.GameRunning || engine.data().LineCount != 100000)
            qFatal("the big game did not start");
    }
    std::printf("start of a 100,000-line game (%lld bytes) to its first question: median %.1f ms, max %.1f ms "
                "(target < 150 ms)\n",
                static_cast<long long>(QFile(big).size()), percentile(starts, 0.5), percentile(starts, 1.0));
    return 0;
}

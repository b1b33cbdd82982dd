// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "MovieTable.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>

// Checks the window-to-button-movie table: how many movies each window lists, that no button
// appears twice, that every listed file exists under the content folder, and which movies start-up
// loads.
class TestMovieTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyButtonOnceWithAShippedMovie_data();
    void everyButtonOnceWithAShippedMovie();
    void otherWindowsHaveNone();
    void startUpMoviesAreTheMainWindowsAndTheIntro();
};

// Each row pairs a window's object name with the exact number of button movies it must list, so
// adding or removing a button in a window means changing its count here.
void TestMovieTable::everyButtonOnceWithAShippedMovie_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("buttons");

    QTest::newRow("main") << QStringLiteral("VESKForm") << 5;
    QTest::newRow("About") << QStringLiteral("AboutForm") << 3;
    QTest::newRow("results") << QStringLiteral("ResultsForm") << 4;
}

void TestMovieTable::everyButtonOnceWithAShippedMovie()
{
    QFETCH(QString, window);
    QFETCH(int, buttons);

    const QVector<ButtonMovie> movies = MoviesOfWindow(window);
    QCOMPARE(movies.size(), buttons);
    // Collects button names already seen, so a button listed twice in one window fails on its
    // second appearance.
    QSet<QString> seen;
    for (const ButtonMovie &movie : movies) {
        QVERIFY2(!seen.contains(movie.button), qPrintable(movie.button + QStringLiteral(" twice")));
        seen.insert(movie.button);
        // The file is appended to the content folder with no separator in between, so each table
        // entry has to carry its own leading slash for the path to name a real file.
        QVERIFY2(QFileInfo(QStringLiteral(VESK_CONTENT_DIR) + movie.file).isFile(), qPrintable(movie.file));
    }
}

// "veskform" differs from a listed window only in case, and the empty name stands for no window at
// all; all three must give an empty list.
void TestMovieTable::otherWindowsHaveNone()
{
    // The player window loads its intro itself; names match exactly.
    for (const char *window : {"PlayerForm", "veskform", ""})
        QVERIFY2(MoviesOfWindow(QLatin1String(window)).isEmpty(), window);
}

// The expected list is the main window's movies in table order with the intro last; QCOMPARE on
// string lists checks that order as well as the contents.
void TestMovieTable::startUpMoviesAreTheMainWindowsAndTheIntro()
{
    const QString folder = QStringLiteral(VESK_CONTENT_DIR);
    QStringList expected;
    for (const ButtonMovie &movie : MoviesOfWindow(QStringLiteral("VESKForm")))
        expected.append(folder + movie.file);
    expected.append(folder + QStringLiteral("/flash/intro.swf"));

    const QStringList movies = StartUpMovies(folder);
    QCOMPARE(movies, expected);
    for (const QString &movie : movies)
        QVERIFY2(QFileInfo(movie).isFile(), qPrintable(movie));
}

QTEST_GUILESS_MAIN(TestMovieTable)
#include "tst_movietable.moc"

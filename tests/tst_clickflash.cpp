// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"
#include "MovieFrames.h"
#include "MoviePreload.h"
#include "support/GuiTestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>

class TestClickFlash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyMouseButtonReportsAPress_data();
    void everyMouseButtonReportsAPress();
    void keyboardAndScreenReaderPress();
    void movieFromContentWhateverTheExtension();
    void missingOrBrokenMovieStillShowsAFace();

    // The movie's frames.
    void framesLoopBackToTheFirst();
    void movieCutShortKeepsPlaying();
    void preloadedMovieIsTheSameMovie();
    void buttonPlaysItsPreloadedMovie();
};

namespace {

const QString StartGameMovie = QStringLiteral(VESK_CONTENT_DIR "/flash/startgame.swf");
// The start-game movie's frames, each shown for 100 ms.
constexpr int StartGameFrames = 10;

} // namespace

void TestClickFlash::everyMouseButtonReportsAPress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestClickFlash::everyMouseButtonReportsAPress()
{
    QFETCH(Qt::MouseButton, button);
    TClickFlash flash;
    flash.resize(100, 100);
    flash.show();
    QSignalSpy presses(&flash, &TClickFlash::MouseDown);
    QTest::mouseClick(&flash, button, Qt::ShiftModifier, QPoint(30, 40));
    QCoreApplication::processEvents();
    QCOMPARE(presses.count(), 1); // the release adds nothing
    QCOMPARE(presses.at(0).at(0).value<Qt::MouseButton>(), button);
    QCOMPARE(presses.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(presses.at(0).at(2).toPoint(), QPoint(30, 40));
}

void TestClickFlash::keyboardAndScreenReaderPress()
{
    TClickFlash flash;
    flash.setCaption(QStringLiteral("Start Game"));
    flash.resize(100, 100);
    flash.show();
    QSignalSpy presses(&flash, &TClickFlash::MouseDown);

    QTest::keyClick(&flash, Qt::Key_Space);
    QCoreApplication::processEvents();
    QTest::keyClick(&flash, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(presses.count(), 2);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&flash);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Start Game"));
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // A screen reader's press is animated: it lands when the button comes up.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(presses.wait(2000));
    QCOMPARE(presses.count(), 3);
    QCOMPARE(presses.last().at(0).value<Qt::MouseButton>(), Qt::LeftButton);
}

void TestClickFlash::movieFromContentWhateverTheExtension()
{
    TClickFlash flash;
    flash.setMovie(QStringLiteral(VESK_CONTENT_DIR "/flash/startgame.swf"));
    QVERIFY(flash.moviePlaying());
    QCOMPARE(flash.Movie(), QStringLiteral(VESK_CONTENT_DIR "/flash/startgame.swf"));
}

void TestClickFlash::missingOrBrokenMovieStillShowsAFace()
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.swf"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("FWS\x0a not a picture");
    file.close();

    for (const QString &movie : {dir.filePath(QStringLiteral("missing.swf")), broken}) {
        TClickFlash flash;
        flash.setCaption(QStringLiteral("Exit Program"));
        flash.setMovie(movie);
        flash.resize(100, 100);
        QVERIFY(!flash.moviePlaying());
        // The face is drawn (not left blank) and still takes presses.
        const QImage face = flash.grab().toImage();
        QVERIFY(face.pixelColor(50, 10) != face.pixelColor(50, 50)
                || face.pixelColor(3, 50) != face.pixelColor(50, 50));
        flash.show();
        QSignalSpy presses(&flash, &TClickFlash::MouseDown);
        QTest::mousePress(&flash, Qt::LeftButton, {}, QPoint(50, 50));
        QCoreApplication::processEvents();
        QCOMPARE(presses.count(), 1);
    }
}

// Every frame is decoded in turn, and after the last the movie starts again
// with the first, for ever.
void TestClickFlash::framesLoopBackToTheFirst()
{
    MovieFrames movie(StartGameMovie);
    QVERIFY(movie.isValid());
    QCOMPARE(movie.delay(), 100);
    const QImage first = movie.frame();
    for (int lap = 0; lap < 2; ++lap) {
        for (int frame = 1; frame < StartGameFrames; ++frame) {
            movie.advance();
            QVERIFY2(movie.frame() != first, qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
        movie.advance();
        QCOMPARE(movie.frame(), first);
    }
}

// A file cut short after its first frames plays what it has, then starts
// again; it neither stops on an empty frame nor fails.
void TestClickFlash::movieCutShortKeepsPlaying()
{
    QFile whole(StartGameMovie);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.swf"));
    QFile file(cut);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.readAll().left(int(whole.size() / 3)));
    file.close();

    MovieFrames movie(cut);
    QVERIFY(movie.isValid());
    const QImage first = movie.frame();
    bool firstAgain = false;
    for (int frame = 1; frame <= StartGameFrames && !firstAgain; ++frame) {
        movie.advance();
        QVERIFY(movie.isValid());
        QCOMPARE(movie.frame().size(), first.size());
        firstAgain = movie.frame() == first;
    }
    QVERIFY(firstAgain);
}

// Decoded on the second thread, the movie is the one a button would open
// itself, and it plays on from the thread that takes it. Each movie is
// taken once; a movie not asked for is opened by the button.
void TestClickFlash::preloadedMovieIsTheSameMovie()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const QString other = QStringLiteral(VESK_CONTENT_DIR "/flash/exit.swf");
    MoviePreload preload({StartGameMovie, other});
    std::unique_ptr<MovieFrames> taken = preload.take(StartGameMovie);
    QVERIFY(taken);
    MovieFrames opened(StartGameMovie);
    QCOMPARE(taken->frame(), opened.frame());
    for (int frame = 0; frame < StartGameFrames + 1; ++frame) {
        taken->advance();
        opened.advance();
        QCOMPARE(taken->frame(), opened.frame());
    }
    QVERIFY(!preload.take(StartGameMovie));
    QVERIFY(!preload.take(QStringLiteral(VESK_CONTENT_DIR "/flash/help.swf")));
    QVERIFY(preload.take(other));
}

void TestClickFlash::buttonPlaysItsPreloadedMovie()
{
    MoviePreload preload({StartGameMovie});
    TClickFlash flash;
    flash.resize(100, 100);
    flash.setMovie(StartGameMovie, &preload);
    QVERIFY(flash.moviePlaying());
    QCOMPARE(flash.Movie(), StartGameMovie);
    QVERIFY(!preload.take(StartGameMovie));
    const QImage first = flash.grab().toImage();
    flash.show();
    QTRY_VERIFY(flash.grab().toImage() != first);
}

VESK_GUI_TEST_MAIN(TestClickFlash)
#include "tst_clickflash.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QAbstractButton>
#include <QTimer>

#include <memory>

class MovieFrames;
class MoviePreload;

// A command button drawn by a looping animation (the "movie"). Every mouse
// press, whatever the button, is reported with its button, modifiers and
// position, as soon as the press itself has been handled; the movie goes on
// playing. Keyboard users press it with Space or Enter and screen readers
// through its press action; those report a left press at the centre. Without a usable movie it still shows a face with
// its caption, so the command stays reachable.
class TClickFlash : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Movie READ Movie WRITE setMovie)

public:
    explicit TClickFlash(QWidget *parent = nullptr);
    ~TClickFlash() override;

    QString Movie() const { return m_movieFile; }
    // Takes the movie from preload where start-up decoded it ahead.
    void setMovie(const QString &fileName, MoviePreload *preload = nullptr);
    // True when the movie file could be decoded.
    bool moviePlaying() const;

    // The caption names the button for assistive technology and on its
    // fallback face.
    void setCaption(const QString &caption);

    QSize sizeHint() const override { return QSize(100, 100); }

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The movie plays only while the button is on screen.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void playWhileVisible();
    void showNextFrame();
    void reportKeyboardPress();
    void reportPress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void paintFallbackFace(QPainter &painter);

    QString m_movieFile;
    std::unique_ptr<MovieFrames> m_frames;
    QTimer m_frameTimer;
};

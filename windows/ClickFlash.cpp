// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace {

// The format of a movie file, taken from its content whatever its extension.
// Knowing it up front spares loading and asking every image format plugin;
// an unknown start is left for Qt to probe.
QByteArray movieFormat(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(12);
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith("\x89PNG"))
        return "png";
    return {};
}

} // namespace

TClickFlash::TClickFlash(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Keyboard and accessibility presses arrive as clicks; mouse presses do not
    // (mousePressEvent reports them itself), so nothing is reported twice.
    connect(this, &QAbstractButton::clicked, this, &TClickFlash::reportKeyboardPress);
}

void TClickFlash::setMovie(const QString &fileName)
{
    m_movieFile = fileName;
    delete m_movie;
    m_movie = new QMovie(fileName, movieFormat(fileName), this);
    // Frames are decoded as they are shown rather than all kept: a large
    // movie would otherwise hold every frame in memory.
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    // Loop for ever, whatever loop count the file asks for; a file that
    // decodes no frame at all is not retried.
    connect(m_movie, &QMovie::finished, this, [this] {
        if (!m_movie->currentPixmap().isNull())
            playWhileVisible();
    });
    playWhileVisible();
    update();
}

void TClickFlash::playWhileVisible()
{
    if (!moviePlaying())
        return;
    if (isVisible() && m_movie->state() != QMovie::Running)
        m_movie->start();
    else if (!isVisible() && m_movie->state() == QMovie::Running)
        m_movie->stop();
}

void TClickFlash::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    playWhileVisible();
}

void TClickFlash::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    playWhileVisible();
}

bool TClickFlash::moviePlaying() const
{
    return m_movie && m_movie->isValid();
}

void TClickFlash::setCaption(const QString &caption)
{
    setText(caption);
    setAccessibleName(caption);
    setToolTip(caption);
}

void TClickFlash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!moviePlaying()) {
        paintFallbackFace(painter);
        return;
    }
    const QPixmap frame = m_movie->currentPixmap();
    const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, frame);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void TClickFlash::paintFallbackFace(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 70, 64), hasFocus() ? 3 : 1));
    painter.setBrush(QColor(234, 220, 214));
    painter.drawRoundedRect(rect().adjusted(2, 2, -3, -3), 12, 12);
    painter.setPen(QColor(40, 30, 90));
    painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text());
}

void TClickFlash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    reportPress(event->button(), event->modifiers(), event->position().toPoint());
}

void TClickFlash::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept(); // the press already did the work
}

void TClickFlash::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TClickFlash::reportKeyboardPress()
{
    reportPress(Qt::LeftButton, QApplication::keyboardModifiers(), rect().center());
}

void TClickFlash::reportPress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    // The command runs once the input event has been delivered: an error it
    // raises then reaches the application's error handler straight from the
    // event loop, not through the toolkit's input handling.
    QMetaObject::invokeMethod(
        this, [this, button, modifiers, position] { Q_EMIT MouseDown(button, modifiers, position); },
        Qt::QueuedConnection);
}

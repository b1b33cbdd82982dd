// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

TClickFlash::TClickFlash(QWidget *parent) : QAbstractButton(parent)
{
    // Strong focus lets both Tab and a click give it focus, so that Return, Enter and Space reach
    // the button.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Keyboard and accessibility presses arrive as clicks; mouse presses do not
    // (mousePressEvent reports them itself), so nothing is reported twice.
    connect(this, &QAbstractButton::clicked, this, &TClickFlash::reportKeyboardPress);
}

void TClickFlash::setMovie(const QString &fileName)
{
    m_movieFile = fileName;
    // The old movie goes with its connections, so only the new movie repaints the button or
    // restarts itself.
    delete m_movie;
    // The format is taken from the file's content, whatever its extension.
    m_movie = new QMovie(fileName, QByteArray(), this);
    // Every decoded frame is kept, so the restart at each end replays frames without decoding the
    // file again.
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    // Loop for ever, whatever loop count the file asks for.
    connect(m_movie, &QMovie::finished, m_movie, &QMovie::start);
    // A missing or unreadable file leaves the movie invalid; paintEvent then draws the caption on
    // the plain face instead.
    if (m_movie->isValid())
        m_movie->start();
    update();
}

bool TClickFlash::moviePlaying() const
{
    // Reports whether the movie can be shown, not whether it is running right now.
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
    // The frame is scaled to fit and centred: a 200×100 frame in a 300×300 button is shown at
    // 300×150, at (0, 75).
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
    // The plain face shows focus through a thicker border; over a movie, a dotted frame shows it.
    painter.setPen(QPen(QColor(90, 70, 64), hasFocus() ? 3 : 1));
    painter.setBrush(QColor(234, 220, 214));
    painter.drawRoundedRect(rect().adjusted(2, 2, -3, -3), 12, 12);
    painter.setPen(QColor(40, 30, 90));
    painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text());
}

void TClickFlash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TClickFlash::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept(); // the press already did the work
}

void TClickFlash::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The base class handles Space but not these keys; click() emits clicked, which reaches
        // reportKeyboardPress.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TClickFlash::reportKeyboardPress()
{
    // A keyboard press counts as a left-button press at the centre, with the modifiers held at
    // that moment.
    Q_EMIT MouseDown(Qt::LeftButton, QApplication::keyboardModifiers(), rect().center());
}

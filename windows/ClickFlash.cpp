// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ClickFlash.h"

#include "KeyboardAccess.h"
#include "MovieFrames.h"
#include "MoviePreload.h"
#include "ReadingAids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The picture with light and dark swapped and every hue kept: each pixel's
// channels move together so that its lightest and darkest ones trade
// places, the green of a button staying green while its white ground turns
// black.
QImage LightnessInverted(const QImage &picture)
{
    QImage inverted = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < inverted.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(inverted.scanLine(y));
        for (int x = 0; x < inverted.width(); ++x, ++pixel) {
            const int red = qRed(*pixel), green = qGreen(*pixel), blue = qBlue(*pixel);
            const int shift = 255 - std::max({red, green, blue}) - std::min({red, green, blue});
            *pixel = qRgba(red + shift, green + shift, blue + shift, qAlpha(*pixel));
        }
    }
    return inverted;
}

} // namespace

TClickFlash::TClickFlash(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Keyboard and accessibility presses arrive as clicks; mouse presses do not
    // (mousePressEvent reports them itself), so nothing is reported twice.
    connect(this, &QAbstractButton::clicked, this, &TClickFlash::reportKeyboardPress);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &TClickFlash::showNextFrame);
}

TClickFlash::~TClickFlash() = default;

void TClickFlash::setMovie(const QString &fileName, MoviePreload *preload)
{
    m_movieFile = fileName;
    m_frameTimer.stop();
    m_frames = preload ? preload->take(fileName) : nullptr;
    if (!m_frames)
        m_frames = std::make_unique<MovieFrames>(fileName);
    // The movie loops for ever, whatever loop count the file asks for.
    playWhileVisible();
    update();
}

void TClickFlash::playWhileVisible()
{
    if (!moviePlaying())
        return;
    if (isVisible() && !m_frameTimer.isActive())
        m_frameTimer.start(m_frames->delay());
    else if (!isVisible())
        m_frameTimer.stop();
}

void TClickFlash::showNextFrame()
{
    m_frames->advance();
    update();
    playWhileVisible();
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
    return m_frames && m_frames->isValid();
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
    const QImage &frame = m_frames->frame();
    const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pictures' light grounds would be the brightest things on a black
    // window.
    painter.drawImage(target, ColourSchemeInForce() == ColourScheme::HighContrast ? LightnessInverted(frame) : frame);
    if (hasFocus())
        PaintFocusRing(painter, rect());
}

void TClickFlash::paintFallbackFace(QPainter &painter)
{
    const bool highContrast = ColourSchemeInForce() == ColourScheme::HighContrast;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(highContrast ? QColor(Qt::white) : QColor(90, 70, 64), highContrast ? 2 : 1));
    painter.setBrush(highContrast ? QColor(Qt::black) : QColor(234, 220, 214));
    painter.drawRoundedRect(rect().adjusted(2, 2, -3, -3), 12, 12);
    painter.setPen(highContrast ? QColor(Qt::white) : QColor(40, 30, 90));
    painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text());
    if (hasFocus())
        PaintFocusRing(painter, rect());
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
        // A held key presses once, as Space does.
        if (!event->isAutoRepeat())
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

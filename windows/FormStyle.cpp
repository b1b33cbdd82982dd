// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "FormStyle.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>

namespace {

// Draws rows as the style does, at a height of its own.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    // Keeps the width the style asks for and replaces only the height, so each row is m_height
    // pixels whatever its font or content.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

QFont PixelFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont TimesFont(int pixelSize, bool bold)
{
    return PixelFont(QStringLiteral("Times New Roman"), pixelSize, bold);
}

void SetBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Base as well as Window, since list and edit widgets fill with Base.
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    // Without this a child widget leaves its background unpainted and the parent's colour shows
    // through.
    widget->setAutoFillBackground(true);
}

void SetRowHeight(QAbstractItemView *view, int height)
{
    // Parented to the view, the delegate is deleted with it.
    view->setItemDelegate(new FixedHeightDelegate(height, view));
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void MakeFixedDialogWindow(QWidget *window, int width, int height, bool stayOnTop)
{
    // The title hint alone, with CustomizeWindowHint, gives a title bar with no system menu or
    // buttons.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    window->setFixedSize(width, height);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Places the window's top left so its middle meets the available area's centre: 400 by 300
        // on an area from 0,0 to 1919,1039, centred at 959,519, lands at 759,369.
        window->move(available.center() - QPoint(width / 2, height / 2));
    }
}

QLabel *PlaceLabel(QWidget *parent, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

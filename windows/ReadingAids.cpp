// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ReadingAids.h"

#include "FormStyle.h"

#include <QApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const char *const ProgramFontProperty = "vezezudeProgramFont";

const QString HighContrastSheet = QStringLiteral(R"(
QWidget { background-color: black; color: white; }
QAbstractScrollArea, QLineEdit, QComboBox { background-color: black; color: white; border: 2px solid white; }
QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:selected { background-color: yellow; color: black; }
QTabBar::tab { background-color: black; color: white; border: 2px solid white; padding: 0 6px; }
QTabBar::tab:selected { background-color: yellow; color: black; }
QPushButton { background-color: black; color: white; border: 2px solid white; padding: 2px 8px; }
QPushButton:pressed { background-color: yellow; color: black; }
QPushButton:disabled, QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled { color: #c0c0c0; }
QCheckBox::indicator, QRadioButton::indicator { background-color: black; border: 2px solid white; width: 14px; height: 14px; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked { background-color: yellow; }
QToolTip { background-color: black; color: yellow; border: 2px solid yellow; }
*:focus { border: 3px solid yellow; }
)");

// The game type tabs paint themselves in light colours of their own, so
// their captions stay black in every scheme.
const QString TabCaptions = QStringLiteral("QTabBar { color: black; }\n");

QString desktopSheet(const QPalette &desktop)
{
    auto colour = [&desktop](QPalette::ColorRole role) { return desktop.color(role).name(); };
    return QStringLiteral("QWidget { background-color: %1; color: %2; }\n"
                          "QAbstractScrollArea, QLineEdit { background-color: %3; color: %4; }\n"
                          "QAbstractItemView::item:selected { background-color: %5; color: %6; }\n")
        .arg(colour(QPalette::Window), colour(QPalette::WindowText), colour(QPalette::Base), colour(QPalette::Text),
             colour(QPalette::Highlight), colour(QPalette::HighlightedText));
}

QTextDocument *documentOf(QWidget *textBox)
{
    if (auto *box = qobject_cast<QTextEdit *>(textBox))
        return box->document();
    return nullptr;
}

// Gives every paragraph of a document the line height of the reading aids
// and left alignment, again whenever the text changes: the window replaces
// a document's text, and with it its paragraphs, at every question.
class LineSpacer : public QObject
{
public:
    LineSpacer(QTextDocument *document, int lineHeightPercent)
        : QObject(document), m_document(document), m_lineHeightPercent(lineHeightPercent)
    {
        connect(document, &QTextDocument::contentsChange, this, &LineSpacer::space);
        space();
    }

    void setLineHeight(int percent)
    {
        m_lineHeightPercent = percent;
        space();
    }

private:
    void space()
    {
        if (m_spacing)
            return;
        m_spacing = true;
        QTextBlockFormat format;
        format.setLineHeight(m_lineHeightPercent, QTextBlockFormat::ProportionalHeight);
        format.setAlignment(Qt::AlignLeft);
        QTextCursor cursor(m_document);
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(format);
        m_spacing = false;
    }

    QTextDocument *m_document;
    int m_lineHeightPercent;
    bool m_spacing = false;
};

void spaceLines(QWidget *textBox, int lineHeightPercent)
{
    QTextDocument *document = documentOf(textBox);
    if (!document)
        return;
    LineSpacer *spacer = nullptr;
    for (QObject *child : document->children()) {
        if ((spacer = dynamic_cast<LineSpacer *>(child)))
            break;
    }
    if (spacer)
        spacer->setLineHeight(lineHeightPercent);
    else if (lineHeightPercent != 100)
        new LineSpacer(document, lineHeightPercent);
}

} // namespace

QString ColourSchemeStyleSheet(ColourScheme scheme, const QPalette &desktop)
{
    switch (scheme) {
    case ColourScheme::Program:
        break;
    case ColourScheme::HighContrast:
        return HighContrastSheet + TabCaptions;
    case ColourScheme::Desktop:
        return desktopSheet(desktop) + TabCaptions;
    }
    return {};
}

namespace {
ColourScheme inForce = ColourScheme::Program;
} // namespace

ColourScheme ColourSchemeInForce()
{
    return inForce;
}

void ApplyColourScheme(ColourScheme scheme)
{
    // A pupil who never chooses a scheme changes nothing of the program.
    if (scheme == inForce)
        return;
    inForce = scheme;
    // Under a style sheet a part whose font is not its own gets the
    // application's font rather than its window's. Every window's own font
    // is the same, so the application takes it while a sheet is in force.
    static const QFont desktopFont = QApplication::font();
    QApplication::setFont(scheme == ColourScheme::Program ? desktopFont : TimesFont(16));
    // The windows never set the application's palette, so it is still the
    // one the desktop gave.
    qApp->setStyleSheet(ColourSchemeStyleSheet(scheme, QGuiApplication::palette()));
}

void ApplyReadingAids(QWidget *textBox, const PlayerSettings &settings)
{
    if (!textBox->property(ProgramFontProperty).isValid())
        textBox->setProperty(ProgramFontProperty, textBox->font());
    QFont font = textBox->property(ProgramFontProperty).value<QFont>();
    if (!settings.readingFont.isEmpty())
        font.setFamilies({settings.readingFont});
    if (settings.wideSpacing) {
        font.setLetterSpacing(QFont::PercentageSpacing, WideLetterSpacingPercent);
        font.setWordSpacing(qreal(QFontInfo(font).pixelSize()) * WideWordSpacingPercent / 100);
    }
    textBox->setFont(font);
    spaceLines(textBox, settings.wideSpacing ? WideLineHeightPercent : 100);
}

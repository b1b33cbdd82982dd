// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AboutUnit.h"

#include "ClickFlash.h"
#include "FormStyle.h"
#include "KeyboardAccess.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {

// Each paragraph break in this text becomes its own block in Memo1, and buildLayout centres every
// block, so each paragraph is centred separately.
const QString Description =
    QStringLiteral("VESK Voda helps pupils practise for the VESK reading examination.\n\n"
                   "The examination asks a pupil to read closely: to name what a picture shows, "
                   "to find the word missing from a sentence or a story, to recognise a word that "
                   "means the same as another, to spot the word a writer uses to stir feelings, "
                   "and to hear which phrase keeps to the style of a paragraph.\n\n"
                   "Each game here is a short run of such questions. The program counts right and "
                   "wrong answers and the time taken, and keeps the best result of every game for "
                   "each player, so that pupils and teachers can see progress over time.");

// The version entries shown, in order, with the label each is shown under.
struct VersionLine
{
    const char *entry;
    const char *label;
};
// The lines appear in this order, each as its label followed by the value stored under its entry,
// so "CompanyName" is shown as "Author". An entry with no value or an empty one is skipped, so the
// memo can show fewer than three lines.
constexpr VersionLine VersionLines[] = {
    {"CompanyName", "Author"},
    {"FileVersion", "FileVersion"},
    {"Contact", "Contact"},
};

// The parent owns the frame, so callers can drop the returned pointer, as buildLayout does.
QFrame *placeFrame(QWidget *parent, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

// Every movie button is a 100 by 100 square with its top left corner at (x, y).
TClickFlash *placeMovieButton(QWidget *parent, const QString &name, int x, int y)
{
    auto *button = new TClickFlash(parent);
    button->setObjectName(name);
    button->setGeometry(x, y, 100, 100);
    return button;
}

} // namespace

// The layout is built once here; the version lines are filled in later, at each showing, by
// FormShow.
TAboutForm::TAboutForm(VersionResource version, QWidget *parent) : QWidget(parent), m_version(std::move(version))
{
    setObjectName(QStringLiteral("AboutForm"));
    buildLayout();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::buildLayout()
{
    setWindowTitle(QStringLiteral("About VESK Voda"));
    // The two frames fit this size: 8 + 537 = 545 across, within 552, and 430 + 139 = 569 down,
    // within 577.
    MakeFixedDialogWindow(this, 552, 577, true);
    CloseOnEscape(this);
    // Set before the children are made so that they inherit this font unless they set their own,
    // as the heading and VersionMemo do.
    setFont(TimesFont(16));

    // The upper frame surrounds the heading, the version lines and the description; the lower one
    // holds the Website and Close buttons.
    placeFrame(this, QRect(8, 0, 537, 417));
    placeFrame(this, QRect(8, 430, 537, 139));

    QLabel *heading = PlaceLabel(this, QStringLiteral("VESK Voda"), 170, 15);
    heading->setFont(TimesFont(37));
    // The label is resized after the font change, so that its box fits the larger text.
    heading->adjustSize();
    SetTextColour(heading, VeskColours::Navy);

    VersionMemo = new QPlainTextEdit(this);
    VersionMemo->setObjectName(QStringLiteral("VersionMemo"));
    VersionMemo->setAccessibleName(QStringLiteral("Version"));
    VersionMemo->setGeometry(170, 56, 311, 105);
    VersionMemo->setFrameShape(QFrame::NoFrame);
    VersionMemo->setReadOnly(true);
    VersionMemo->setFont(TimesFont(16, true));

    Memo1 = new QTextEdit(this); // a plain text box cannot centre its lines
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("About the program"));
    Memo1->setGeometry(18, 168, 511, 249);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(Description);
    // This must follow setPlainText, which replaces the document's blocks; the merge gives every
    // block centred alignment and keeps the rest of each block's format.
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    LogoClickFlash = placeMovieButton(this, QStringLiteral("LogoClickFlash"), 24, 24);
    // The logo is kept out of keyboard focus and, unlike the other two buttons, gets no handler
    // below.
    LogoClickFlash->setFocusPolicy(Qt::NoFocus);
    LogoClickFlash->setCaption(QStringLiteral("VESK Voda"));
    WebsiteClickFlash = placeMovieButton(this, QStringLiteral("WebsiteClickFlash"), 40, 440);
    WebsiteClickFlash->setCaption(QStringLiteral("Visit Website"));
    // Each caption sits 100 pixels below its button's top, just under the square: 440 + 100 = 540.
    PlaceLabel(this, QStringLiteral("Visit Website"), 40, 540);
    CloseClickFlash = placeMovieButton(this, QStringLiteral("CloseClickFlash"), 416, 440);
    CloseClickFlash->setCaption(QStringLiteral("Close"));
    PlaceLabel(this, QStringLiteral("Close"), 448, 540);

    // Both buttons act on MouseDown, that is, on the press rather than on release.
    connect(WebsiteClickFlash, &TClickFlash::MouseDown, this, &TAboutForm::WebsiteClickFlashMouseDown);
    connect(CloseClickFlash, &TClickFlash::MouseDown, this, &TAboutForm::CloseClickFlashMouseDown);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handler, so the colours and the version lines are in place as
    // the window appears.
    FormShow();
    QWidget::showEvent(event);
}

void TAboutForm::FormShow()
{
    SetBackground(this, VeskColours::Window);
    SetBackground(VersionMemo, VeskColours::Window);
    SetBackground(Memo1, VeskColours::List);
    // The memo is cleared first, so that repeated showings do not add the lines again.
    VersionMemo->clear();
    // An empty resource gives a single message, with the backgrounds already set.
    if (m_version.isEmpty()) {
        VersionMemo->appendPlainText(QStringLiteral("No version information found"));
        return;
    }
    for (const VersionLine &line : VersionLines) {
        // The key is the fixed string-file-info path followed by the entry name, for example
        // ending in "FileVersion".
        const std::optional<QString> value =
            m_version.value(QStringLiteral("\\StringFileInfo\\040904E4\\") + QLatin1String(line.entry));
        if (value && !value->isEmpty())
            VersionMemo->appendPlainText(QLatin1String(line.label) + QStringLiteral(":  ") + *value);
    }
}

void TAboutForm::WebsiteClickFlashMouseDown()
{
    QDesktopServices::openUrl(QUrl(VeskWebsite));
}

void TAboutForm::CloseClickFlashMouseDown()
{
    close();
}

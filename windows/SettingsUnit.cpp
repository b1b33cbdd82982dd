// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "SettingsUnit.h"

#include "MainWindowKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fonts drawn for readers who find letters hard to tell apart: Andika with
// letters that are never mirror images of each other, OpenDyslexic with
// weighted bottoms, and a plain sans serif for those who read it best.
const char *const EasyReadingFonts[] = {"Andika", "OpenDyslexic", "Liberation Sans"};

const std::pair<ColourScheme, const char *> SchemeCaptions[] = {
    {ColourScheme::Program, "The program's colours"},
    {ColourScheme::HighContrast, "High contrast"},
    {ColourScheme::Desktop, "The desktop's colours"},
};

void selectData(QComboBox *box, const QVariant &data)
{
    const int index = box->findData(data);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// A box wide enough for its longest choice with room to spare: the frames
// that a colour scheme draws, and faces drawn at another size, take some.
void giveRoom(QComboBox *box)
{
    int longest = 0;
    for (int item = 0; item < box->count(); ++item)
        longest = std::max(longest, int(box->itemText(item).size()));
    box->setMinimumContentsLength(longest + 4);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

// A note below a control, hidden until there is something to tell.
QLabel *newNote(QWidget *parent, const char *name)
{
    auto *note = new QLabel(parent);
    note->setObjectName(QLatin1String(name));
    note->setWordWrap(true);
    note->hide();
    return note;
}

void showNote(QLabel *note, QWidget *control, const QString &text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
    // A screen reader tells it with the control.
    control->setAccessibleDescription(text);
}

QSize sizeAt(int percent, const QSize &window)
{
    return window * (percent / 100.0);
}

bool fits(int percent, const QSize &window, const QSize &screen)
{
    const QSize needed = sizeAt(percent, window);
    return needed.width() <= screen.width() && needed.height() <= screen.height();
}

QString pixels(const QSize &size)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("%1 \u00d7 %2").arg(english.toString(size.width()), english.toString(size.height()));
}

} // namespace

int LargestFittingSize(const QSize &window, const QSize &screen)
{
    int largest = 0;
    for (int percent : SizePercents) {
        if (fits(percent, window, screen))
            largest = percent;
    }
    return largest;
}

QString SizeFitNote(int percent, const QSize &window, const QSize &screen)
{
    if (fits(percent, window, screen))
        return {};
    const QString tooLarge = QStringLiteral("At %1 % the program needs %2 pixels, more than this screen's %3.")
                                 .arg(QString::number(percent), pixels(sizeAt(percent, window)), pixels(screen));
    const int largest = LargestFittingSize(window, screen);
    return largest == 0 ? tooLarge + QStringLiteral(" No size fits it whole.")
                        : tooLarge + QStringLiteral(" The largest size that fits is %1 %.").arg(largest);
}

QStringList ReadingFontChoices()
{
    QStringList choices{QString()};
    const QStringList installed = QFontDatabase::families();
    for (const char *family : EasyReadingFonts) {
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive))
            choices.append(QLatin1String(family));
    }
    return choices;
}

TSettingsForm::TSettingsForm(const QString &player, const PlayerSettings &settings, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings of %1").arg(player));

    SizeBox = new QComboBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    for (int percent : SizePercents)
        SizeBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    SizeNote = newNote(this, "SizeNote");
    FitNote = newNote(this, "FitNote");
    connect(SizeBox, &QComboBox::currentIndexChanged, this, &TSettingsForm::showFit);

    ColoursBox = new QComboBox(this);
    ColoursBox->setObjectName(QStringLiteral("ColoursBox"));
    for (const auto &[scheme, caption] : SchemeCaptions)
        ColoursBox->addItem(QLatin1String(caption), int(scheme));

    FontBox = new QComboBox(this);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    QStringList fonts = ReadingFontChoices();
    // A font the machine no longer has stays chosen, so that OK keeps it.
    if (!fonts.contains(settings.readingFont, Qt::CaseInsensitive))
        fonts.append(settings.readingFont);
    for (const QString &family : std::as_const(fonts)) {
        FontBox->addItem(family.isEmpty() ? QStringLiteral("The program's font") : family, family);
        if (!family.isEmpty())
            FontBox->setItemData(FontBox->count() - 1, QFont(family), Qt::FontRole);
    }

    SpacingBox = new QCheckBox(QStringLiteral("&Wider spacing of letters, words and lines"), this);
    SpacingBox->setObjectName(QStringLiteral("SpacingBox"));

    ReadAloudBox = new QCheckBox(QStringLiteral("Read each question's instruction &aloud (%1 says it again)")
                                     .arg(MainWindowKeys::SayInstruction.toString(QKeySequence::NativeText)),
                                 this);
    ReadAloudBox->setObjectName(QStringLiteral("ReadAloudBox"));
    ReadAloudNote = newNote(this, "ReadAloudNote");

    for (QComboBox *box : {SizeBox, ColoursBox, FontBox})
        giveRoom(box);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Size:"), SizeBox);
    form->addRow(SizeNote);
    form->addRow(FitNote);
    form->addRow(QStringLiteral("&Colours:"), ColoursBox);
    form->addRow(QStringLiteral("&Reading font:"), FontBox);
    form->addRow(SpacingBox);
    form->addRow(ReadAloudBox);
    form->addRow(ReadAloudNote);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showSettings(settings);
}

void TSettingsForm::showSettings(const PlayerSettings &settings)
{
    selectData(SizeBox, settings.sizePercent);
    selectData(ColoursBox, int(settings.colours));
    selectData(FontBox, settings.readingFont);
    SpacingBox->setChecked(settings.wideSpacing);
    ReadAloudBox->setChecked(settings.readAloud);
}

void TSettingsForm::holdSize(const QString &why)
{
    SizeBox->setEnabled(false);
    SizeNote->setText(why);
    SizeNote->show();
}

void TSettingsForm::showScreenRoom(const QSize &window, const QSize &screen)
{
    m_window = window;
    m_screen = screen;
    showFit();
}

void TSettingsForm::showFit()
{
    // A pupil may still choose a size that does not fit: a window can be
    // moved to see its parts, and another screen may be used later.
    if (m_window.isValid())
        showNote(FitNote, SizeBox, SizeFitNote(SizeBox->currentData().toInt(), m_window, m_screen));
}

void TSettingsForm::holdReadAloud(const QString &why)
{
    // The choice stays as it was, so that OK keeps it for when speech is
    // installed.
    ReadAloudBox->setEnabled(false);
    showNote(ReadAloudNote, ReadAloudBox, why);
}

PlayerSettings TSettingsForm::chosen() const
{
    PlayerSettings settings;
    settings.sizePercent = SizeBox->currentData().toInt();
    settings.colours = ColourScheme(ColoursBox->currentData().toInt());
    settings.readingFont = FontBox->currentData().toString();
    settings.wideSpacing = SpacingBox->isChecked();
    settings.readAloud = ReadAloudBox->isChecked();
    return settings;
}

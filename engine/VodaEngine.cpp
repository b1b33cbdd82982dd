// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "VodaEngine.h"

#include "ChoiceOrder.h"
#include "ContentChecks.h"
#include "GameFolders.h"
#include "JpegImage.h"
#include "TextMarks.h"
#include "VeskError.h"

#include <QFileInfo>

#include <array>

namespace {

const QString PicturesInstruction = QStringLiteral("Look at the picture. Then read the words below it.\n"
                                                   "Click on the word that tells what the picture is.");
const QString OneWordInstruction = QStringLiteral("Click on the word that best fits the sentence.");
const QString FiveWordsInstruction =
    QStringLiteral("The story below has some blank spaces, where words have been left out. Read the story and "
                   "click on the word that has been left out. The place where the word is to fit is underlined "
                   "in blue.");
const QString SynonymsInstruction =
    QStringLiteral("Read the sentence below. Look at the blue underlined word. Click on the word that means the "
                   "same, or nearly the same, as the underlined word.");
const QString EmotiveWordInstruction =
    QStringLiteral("In the text below, the writer has included a word that is supposed to express emotions of "
                   "the persons. It is called an emotive word. Click on the word below that provides such an "
                   "emotive function.");
const QString PhraseStyleInstruction =
    QStringLiteral("The text below is written in a specific literary style. \n"
                   "One of the phrases in blue agrees with the style of the paragraph. Click on the line below "
                   "that best suits the style of the text.");

// The instructions in the order of the game types.
const QString *const Instructions[GameTypeCount] = {&PicturesInstruction,    &OneWordInstruction,
                                                    &FiveWordsInstruction,   &SynonymsInstruction,
                                                    &EmotiveWordInstruction, &PhraseStyleInstruction};

// The words of the instructions that name the marks' blue, and what each
// says where the marks are not blue.
const std::pair<QLatin1String, QLatin1String> ColourWords[] = {
    {QLatin1String("underlined in blue"), QLatin1String("underlined")},
    {QLatin1String("blue underlined"), QLatin1String("underlined")},
    {QLatin1String("phrases in blue"), QLatin1String("underlined phrases")},
};

// Answer boxes shown by the game types with eight and with four choices.
constexpr int EightChoices = 8;
constexpr int FourChoices = 4;
// Phrase Style shows the phrases of a choice point in the boxes 1, 5 and 9.
constexpr std::array<int, PhrasesPerChoicePoint> StyleBoxes = {1, 5, 9};

// Fields first..last, each after one blank, and one blank at the end.
QString SpacedText(const TFields &fields, int first, int last)
{
    QString text;
    for (int index = first; index <= last; ++index) {
        text += u' ';
        text += fields[index];
    }
    text += u' ';
    return text;
}

// The first slot of a Phrase Style choice point (1..3).
int FirstSlotOf(int choicePoint)
{
    return PhrasesPerChoicePoint * (choicePoint - 1) + 1;
}

} // namespace

QString InstructionOf(GameType type, MarkColour marks)
{
    QString instruction = *Instructions[int(type)];
    if (marks != MarkColour::Blue) {
        for (const auto &[blue, plain] : ColourWords)
            instruction.replace(blue, plain);
    }
    return instruction;
}

VodaEngine::VodaEngine(GameView &view, RandomGenerator::SeedSource seedSource, AttemptClock attemptClock)
    : m_view(view), m_random(std::move(seedSource)), m_attempt(std::move(attemptClock))
{}

void VodaEngine::NewGame(const QString &gameFilePath)
{
    leaveAttempt();
    ++m_currentStep;
    GameRunning = true;
    AnswerCount = 0;
    // Emptied first, so a file that fails to load leaves no lines of the
    // previous game behind.
    m_gameText = GameText();
    GameFileName = gameFilePath;
    try {
        m_gameText = GameText::fromFile(gameFilePath);
    } catch (const VeskError &error) {
        endWithMessage(error.message());
        return;
    }
    const QString fileName = QFileInfo(gameFilePath).fileName();
    m_view.showGameFileName(fileName);
    if (m_gameText.lineCount() == 0) {
        endWithFileFault(QStringLiteral("The game file has no questions."));
        return;
    }
    m_attempt.start(m_view.activeGameType(), fileName, m_gameText.lineCount());
    BuildStep(0);
}

void VodaEngine::BuildStep(int lineIndex)
{
    m_view.ClearChoices();
    m_captions.fill(QString());
    m_questionText.clear();
    setTagsToSlotNumbers();
    if (lineIndex >= m_gameText.lineCount()) {
        m_view.hidePicture();
        endGame();
        return;
    }
    TFields fields = SplitFields(m_gameText.line(lineIndex));
    m_data.LineIndex = lineIndex;
    if (lineIndex == 0) {
        m_data.LineCount = m_gameText.lineCount();
        m_data.RightCount = 0;
        m_data.WrongCount = 0;
        m_data.Seconds = 0;
        m_view.startClock();
        m_view.ClearCounters();
    }

    const GameType type = m_view.activeGameType();
    // Checked before any picking loop runs: with too few candidates the
    // loops would never end.
    const QString fault = LineFault(type, fields, WordList);
    if (!fault.isEmpty()) {
        endWithFileFault(QStringLiteral("Line %1: %2").arg(lineIndex + 1).arg(fault));
        return;
    }
    switch (type) {
    case GameType::Pictures:
        buildPictures(fields);
        break;
    case GameType::OneWord:
        buildOneWord(fields);
        break;
    case GameType::FiveWords:
        buildFiveWords(fields);
        break;
    case GameType::Synonyms:
        buildSynonyms(fields);
        break;
    case GameType::EmotiveWord:
        buildEmotiveWord(fields);
        break;
    case GameType::PhraseStyle:
        buildPhraseStyle(fields);
        break;
    }
    if (GameRunning)
        m_view.questionShown();
}

void VodaEngine::buildPictures(const TFields &fields)
{
    m_view.setInstruction(GameType::Pictures, InstructionOf(GameType::Pictures, Marks));
    m_data.PictureName = fields[0];
    for (int slot = 1; slot <= EightChoices; ++slot)
        m_data.Choices[slot] = TrimToLetters(fields[slot]);
    // Never reseeded: the first Pictures game of a run always shows the
    // same order.
    ShuffleChoices(m_data, EightChoices, RotateSlot, m_random);
    m_data.RightBox = FindTag(m_data, 1);
    showChoices(EightChoices);
    // The choices are up, so after a picture failure the game can go on;
    // the line's own check is then skipped.
    if (!showPictureOf(m_data.PictureName))
        return;
    if (!fields[PicturesCheckField].isEmpty())
        m_view.showMessage(FileErrorMessage(GameFileName));
}

void VodaEngine::buildOneWord(TFields &fields)
{
    m_view.setInstruction(GameType::OneWord, InstructionOf(GameType::OneWord, Marks));
    m_random.Reseed();
    // The sentence's first word (field 0) is never asked.
    int blanked = 0;
    do {
        blanked = m_random.RandomFrom(1, fields.count);
        m_data.Choices[1] = TrimToLetters(fields[blanked]);
    } while (m_data.Choices[1].size() < MinBlankWordLength);
    fields.set(blanked, BlankText);
    drawWrongChoices(2, 1 + OneWordWrongChoices);
    ShuffleChoices(m_data, EightChoices, RotateSlot, m_random);
    m_data.RightBox = FindTag(m_data, 1);
    showChoices(EightChoices);
    m_questionText = SpacedText(fields, 0, fields.count - 1);
    m_view.setQuestionText(GameType::OneWord, m_questionText);
    m_data.SubStep = 1;
}

void VodaEngine::buildFiveWords(TFields &fields)
{
    m_view.setInstruction(GameType::FiveWords, InstructionOf(GameType::FiveWords, Marks));
    clearTags();
    m_random.Reseed();
    // Each answer is tagged with its field number, so that sorting by tag
    // puts the answers in the order of their blanks.
    for (int slot = 1; slot <= BlanksPerStory; ++slot) {
        for (;;) {
            const int field = m_random.RandomFrom(0, fields.count);
            const QString word = TrimToLetters(fields[field]);
            // A blanked field trims to "_" and is refused by its length.
            if (word.size() < MinBlankWordLength || isPlaced(word, slot - 1))
                continue;
            m_data.Choices[slot] = word;
            m_data.ChoiceTags[slot] = field;
            fields.set(field, BlankText);
            break;
        }
    }
    SortBlanks(m_data);
    for (int slot = 1; slot <= BlanksPerStory; ++slot)
        m_data.ChoiceTags[slot] = slot;
    const int lastWrongSlot = BlanksPerStory + FiveWordsWrongChoices;
    drawWrongChoices(BlanksPerStory + 1, lastWrongSlot);
    for (int slot = BlanksPerStory + 1; slot <= lastWrongSlot; ++slot)
        m_data.ChoiceTags[slot] = slot;
    ShuffleChoices(m_data, EightChoices, RotateSlot, m_random);
    showChoices(EightChoices);
    m_questionText = SpacedText(fields, 0, fields.count - 1);
    m_view.setQuestionText(GameType::FiveWords, m_questionText);
    m_data.RightBox = FindTag(m_data, 1);
    m_data.SubStep = 1;
    BlankPos = 0;
    m_view.applyMarks(GameType::FiveWords, MarkBlank(GameType::FiveWords, m_questionText, m_data.SubStep, BlankPos));
}

void VodaEngine::buildSynonyms(const TFields &fields)
{
    m_view.setInstruction(GameType::Synonyms, InstructionOf(GameType::Synonyms, Marks));
    m_random.Reseed();
    for (int slot = 1; slot <= FourChoices; ++slot)
        m_data.Choices[slot] = fields[slot];
    ShuffleChoices(m_data, FourChoices, RotateSlot, m_random);
    showChoices(FourChoices);
    m_questionText = fields[SynonymsSentenceField];
    m_view.setQuestionText(GameType::Synonyms, m_questionText);
    m_data.RightBox = FindTag(m_data, 1);
    m_data.SubStep = 1;
    m_view.applyMarks(GameType::Synonyms, UnderlinePhrase(GameType::Synonyms, m_questionText, fields[0]));
}

void VodaEngine::buildEmotiveWord(const TFields &fields)
{
    m_view.setInstruction(GameType::EmotiveWord, InstructionOf(GameType::EmotiveWord, Marks));
    clearTags();
    m_data.Choices[1] = fields[0];
    m_data.ChoiceTags[1] = 1;
    m_random.Reseed();
    for (int slot = 2; slot <= 1 + EmotiveWrongChoices; ++slot) {
        for (;;) {
            const int field = m_random.RandomFrom(1, fields.count);
            const QString word = TrimToLetters(fields[field]);
            if (word.size() < MinEmotiveChoiceLength || isPlaced(word, slot - 1))
                continue;
            m_data.Choices[slot] = word;
            m_data.ChoiceTags[slot] = field + 1;
            break;
        }
    }
    ShuffleChoices(m_data, FourChoices, RotateSlot, m_random);
    showChoices(FourChoices);
    m_questionText = SpacedText(fields, 1, fields.count - 1);
    m_view.setQuestionText(GameType::EmotiveWord, m_questionText);
    m_data.RightBox = FindTag(m_data, 1);
    m_data.SubStep = 1;
}

void VodaEngine::buildPhraseStyle(const TFields &fields)
{
    m_view.setInstruction(GameType::PhraseStyle, InstructionOf(GameType::PhraseStyle, Marks));
    // Slots 1-3, 4-6 and 7-9 take the phrases of fields 1-3, 5-7 and 9-11;
    // the right phrase of each choice point carries tag 1, 4 or 7.
    for (int point = 1; point <= ChoicePointsPerText; ++point) {
        for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase)
            m_data.Choices[FirstSlotOf(point) + phrase] = fields[StylePhraseField(point, phrase)];
    }
    ShuffleStyleGroups(m_data, m_random);
    // The tags of slots 1..3 now take the position (1..3) of the right
    // phrase of each choice point; each lookup sees the tags set before it.
    for (int point = 1; point <= ChoicePointsPerText; ++point) {
        const int firstSlot = FirstSlotOf(point);
        m_data.ChoiceTags[point] = FindTag(m_data, firstSlot) - (firstSlot - 1);
    }

    StylePhrases shown;
    for (int slot = 1; slot <= StylePhraseCount; ++slot)
        shown[size_t(slot - 1)] = m_data.Choices[slot];
    m_questionText = StyleText(fields, shown);
    m_view.setQuestionText(GameType::PhraseStyle, m_questionText);
    m_data.RightBox = m_data.ChoiceTags[1];
    m_data.SubStep = 1;
    showStyleChoicePoint(1, {});
}

void VodaEngine::setTagsToSlotNumbers()
{
    for (int slot = 1; slot <= ChoiceSlotCount; ++slot)
        m_data.ChoiceTags[slot] = slot;
}

void VodaEngine::clearTags()
{
    for (int slot = 1; slot <= ChoiceSlotCount; ++slot)
        m_data.ChoiceTags[slot] = 0;
}

// Draws word list entries into the slots, refusing any equal to a choice
// already placed. LineFault has made sure that enough different entries
// exist, so the loop ends.
void VodaEngine::drawWrongChoices(int firstSlot, int lastSlot)
{
    const int end = DrawableEntryEnd(int(WordList.size()));
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        QString entry;
        do {
            entry = WordList.at(m_random.RandomFrom(FirstDrawableEntry, end));
        } while (isPlaced(entry, slot - 1));
        m_data.Choices[slot] = entry;
    }
}

bool VodaEngine::isPlaced(const QString &choice, int slotsFilled) const
{
    for (int slot = 1; slot <= slotsFilled; ++slot) {
        if (m_data.Choices[slot] == choice)
            return true;
    }
    return false;
}

void VodaEngine::showChoices(int count)
{
    for (int box = 1; box <= count; ++box)
        showCaption(box, m_data.Choices[box]);
}

// Shows the picture, or reports why it cannot be shown and leaves the
// picture box as it was.
bool VodaEngine::showPictureOf(const QString &pictureName)
{
    if (const QString fault = PictureNameFault(pictureName); !fault.isEmpty()) {
        m_view.showMessage(
            QStringLiteral("There is an error in line %1 of file: \n%2\n%3.")
                .arg(QString::number(m_data.LineIndex + 1), GameFileName, fault.front().toUpper() + fault.mid(1)));
        return false;
    }
    QImage picture;
    try {
        // A game of the school's or the user's games folder has its pictures
        // there, beside it.
        const QString root = GamesRootOf(GameFileName).value_or(ProgramFolder);
        picture = LoadJpegFile(PictureFilePath(root, pictureName));
    } catch (const VeskError &error) {
        m_view.showMessage(error.message());
        return false;
    }
    m_view.showPicture(picture);
    return true;
}

// Underlines the phrases of a choice point (after the given marks, which
// clear the previous point's) and shows them in boxes 1, 5 and 9.
void VodaEngine::showStyleChoicePoint(int choicePoint, TextMarks marks)
{
    const int firstSlot = FirstSlotOf(choicePoint);
    for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase)
        marks += UnderlinePhrase(GameType::PhraseStyle, m_questionText, m_data.Choices[firstSlot + phrase]);
    m_view.applyMarks(GameType::PhraseStyle, marks);
    for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase)
        showCaption(StyleBoxes[size_t(phrase)], m_data.Choices[firstSlot + phrase]);
}

void VodaEngine::AnswerClicked(int box, StepToken step)
{
    if (!GameRunning || step != m_currentStep)
        return;
    ++m_currentStep;
    ++AnswerCount;
    const GameType type = m_view.activeGameType();
    const bool right = box == rightBox(type);
    recordAnswer(type, box, right);
    if (right)
        ++m_data.RightCount;
    else
        ++m_data.WrongCount;
    m_view.showCounters(stepText(type), QString::number(m_data.RightCount), QString::number(m_data.WrongCount));
    m_view.answerJudged(right);
    moveOn(type);
}

void VodaEngine::showCaption(int box, const QString &caption)
{
    m_captions[size_t(box)] = caption;
    m_view.setChoiceCaption(box, caption);
}

// The box that holds the right answer, or 0 when none does.
int VodaEngine::rightBox(GameType type) const
{
    if (type != GameType::PhraseStyle)
        return m_data.RightBox;
    // Phrase Style keeps the position (1..3) of the right phrase.
    const int position = m_data.RightBox;
    return position >= 1 && position <= PhrasesPerChoicePoint ? StyleBoxes[size_t(position - 1)] : 0;
}

void VodaEngine::recordAnswer(GameType type, int box, bool right)
{
    AttemptAnswer answer;
    answer.line = m_data.LineIndex + 1;
    const bool severalSteps = type == GameType::FiveWords || type == GameType::PhraseStyle;
    answer.point = severalSteps ? m_data.SubStep : 1;
    answer.caption = m_captions.at(size_t(box));
    answer.rightCaption = m_captions.at(size_t(rightBox(type)));
    switch (type) {
    case GameType::Synonyms:
    case GameType::EmotiveWord:
        answer.choices = FourChoices;
        break;
    case GameType::PhraseStyle:
        answer.choices = PhrasesPerChoicePoint;
        break;
    default:
        answer.choices = EightChoices;
        break;
    }
    answer.right = right;
    m_attempt.answered(std::move(answer));
}

void VodaEngine::leaveAttempt()
{
    if (const std::optional<Attempt> attempt = m_attempt.end(false, m_data.RightCount, m_data.WrongCount))
        m_view.keepLeftAttempt(*attempt);
}

QString VodaEngine::stepText(GameType type) const
{
    int stepsPerLine = 1;
    if (type == GameType::FiveWords)
        stepsPerLine = BlanksPerStory;
    else if (type == GameType::PhraseStyle)
        stepsPerLine = ChoicePointsPerText;
    const int answered = stepsPerLine == 1 ? m_data.LineIndex + 1 : stepsPerLine * m_data.LineIndex + m_data.SubStep;
    return QString::number(answered) + u'/' + QString::number(stepsPerLine * m_data.LineCount);
}

void VodaEngine::moveOn(GameType type)
{
    const int nextLine = m_data.LineIndex + 1;
    if (type == GameType::FiveWords && m_data.SubStep < BlanksPerStory) {
        // The eight boxes keep their words for all five blanks.
        ++m_data.SubStep;
        m_data.RightBox = FindTag(m_data, m_data.SubStep);
        m_view.applyMarks(GameType::FiveWords,
                          MarkBlank(GameType::FiveWords, m_questionText, m_data.SubStep, BlankPos));
        m_view.questionShown();
        return;
    }
    if (type == GameType::PhraseStyle && m_data.SubStep < ChoicePointsPerText) {
        ++m_data.SubStep;
        m_data.RightBox = m_data.ChoiceTags[m_data.SubStep];
        showStyleChoicePoint(m_data.SubStep, ClearStyleMarks(m_questionText));
        m_view.questionShown();
        return;
    }
    BuildStep(nextLine);
}

QString VodaEngine::GameTimerTimer()
{
    ++m_data.Seconds;
    return ClockText(m_data.Seconds);
}

void VodaEngine::AbandonGame()
{
    leaveAttempt();
    ++m_currentStep;
    GameRunning = false;
    m_view.stopClock();
}

void VodaEngine::endGame()
{
    GameRunning = false;
    m_view.stopClock();
    const std::optional<Attempt> attempt = m_attempt.end(true, m_data.RightCount, m_data.WrongCount);
    m_view.GameOver(attempt.value_or(Attempt()));
}

// Ends a game whose file cannot be played on, recording no result.
void VodaEngine::endWithFileFault(const QString &problem)
{
    endWithMessage(FileErrorMessage(GameFileName) + u'\n' + problem);
}

// Ends a game that cannot go on, recording no result (its attempt is kept as
// left), and leaves the window as it is between games: no question, no counters, the start hint. The clock
// stops before the message so the box does not keep it counting.
void VodaEngine::endWithMessage(const QString &message)
{
    leaveAttempt();
    GameRunning = false;
    m_view.stopClock();
    m_view.showMessage(message);
    m_view.ClearChoices();
    m_view.ClearCounters();
    m_view.hidePicture();
    m_view.ShowStartHint();
}

QString ClockText(int seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "GameFolders.h"
#include "ReadAloud.h"
#include "SpokenText.h"
#include "VodaEngine.h"
#include "WordList.h"
#include "support/FakeGameView.h"
#include "support/GameTypeRows.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// Whether word stands in text as a whole word, in any case.
bool holdsWord(const QString &text, const QString &word)
{
    // The word is trimmed and regex-escaped so punctuation in a caption matches literally; each
    // side then needs the text's start or end or a non-word character, so "cat" is found in "the
    // cat." but not in "category" or "cats".
    const QRegularExpression whole(QStringLiteral("(^|\\W)%1($|\\W)").arg(QRegularExpression::escape(word.trimmed())),
                                   QRegularExpression::CaseInsensitiveOption);
    // The emptiness test runs first, so a blank caption never counts as said, even though its
    // pattern would match almost any text.
    return !word.trimmed().isEmpty() && whole.match(text).hasMatch();
}

// A view that works out, as the main window does, what the read-aloud aid
// says each time a question is on screen.
class ReadAloudView : public FakeGameView
{
public:
    // The view is built before the engine it reports on, so it keeps a reference to the caller's
    // pointer; the test sets that pointer once the engine exists, before any question can be
    // shown.
    explicit ReadAloudView(const VodaEngine *&engine) : m_engine(engine) {}

    // One record per question shown: the instruction on screen, what is said with the question
    // text allowed and without it, and the non-empty answer captions at that moment.
    struct Said
    {
        QString instruction;
        QString withText;
        QString instructionOnly;
        QStringList captions;
    };
    QVector<Said> said;

    // A new question text starts an empty set of marks, so the marks of the previous question
    // never reach what is said for this one.
    void setQuestionText(GameType type, const QString &text) override
    {
        FakeGameView::setQuestionText(type, text);
        m_marks.clear();
    }
    // Marks for one text may come in several calls; they are added together so ReadAloudText sees
    // every mark applied since the text was set.
    void applyMarks(GameType type, const TextMarks &marks) override
    {
        FakeGameView::applyMarks(type, marks);
        m_marks += marks;
    }
    // Works out what is said both ways from the current type's instruction and text, the gathered
    // marks and the engine's current choices; it relies on the base view having stored the
    // instruction, text and captions first.
    void questionShown() override
    {
        FakeGameView::questionShown();
        QStringList choices;
        for (const QString &choice : m_engine->data().Choices)
            choices << choice;
        const QString instruction = instructions[size_t(activeType)];
        const QString text = questionTexts[size_t(activeType)];
        Said now{instruction,
                 ReadAloudText(instruction, text, m_marks, choices, true),
                 ReadAloudText(instruction, text, m_marks, choices, false),
                 {}};
        // Empty captions are left out, since there is no word in them to look for.
        for (const QString &caption : captions) {
            if (!caption.isEmpty())
                now.captions << caption;
        }
        said << now;
    }

private:
    const VodaEngine *&m_engine;
    TextMarks m_marks;
};

} // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatIsSaid_data();
    void whatIsSaid();
    void noChoiceIsEverSaid_data();
    void noChoiceIsEverSaid();
};

// Each row gives ReadAloudText's inputs and the exact sentence expected for the instruction "Read
// the text": a full stop is added after the instruction, the text follows only when allowed and
// not blank, any choice in it becomes "choice" whole-word and in any case, underlines are
// announced, and blanks are said as words.
void TestReadAloud::whatIsSaid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextMarks>("marks");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("textAllowed");
    QTest::addColumn<QString>("expected");

    const QString sentence = QStringLiteral("The cat sat on the mat.");
    QTest::newRow("the instruction alone unless the machine allows the text")
        << sentence << TextMarks() << QStringList{"dog", "cow"} << false << "Read the text.";
    QTest::newRow("no text: the instruction alone")
        << "  " << TextMarks() << QStringList{"dog"} << true << "Read the text.";
    QTest::newRow("text allowed, no choice in it")
        << sentence << TextMarks() << QStringList{"dog", "cow"} << true << "Read the text. The cat sat on the mat.";
    QTest::newRow("a choice in the text is not said")
        << sentence << TextMarks() << QStringList{"dog", "mat"} << true << "Read the text. The cat sat on the choice.";
    QTest::newRow("in any case, every time") << "Cat and cat and CAT." << TextMarks() << QStringList{"cat"} << true
                                             << "Read the text. choice and choice and choice.";
    QTest::newRow("only whole words") << "A category of cats." << TextMarks() << QStringList{"cat"} << true
                                      << "Read the text. A category of cats.";
    const QString tale = QStringLiteral("Once upon a time a king ruled the land.");
    // "Once upon a time" and "a king" are underlined and announced around "choice"; "the land" is
    // a choice too but not underlined, so it becomes plain "choice", giving "ruled choice.".
    QTest::newRow("underlined phrases that are choices")
        << tale
        << (UnderlinePhrase(GameType::PhraseStyle, tale, "Once upon a time")
            + UnderlinePhrase(GameType::PhraseStyle, tale, "a king"))
        << QStringList{"Once upon a time", "a king", "the land"} << true
        << "Read the text. underlined: choice, end underlined, underlined: choice, end underlined, ruled choice.";
    const QString story = "The " + BlankText + " sat on the " + BlankText + ".";
    int blankPos = 0;
    // The story holds two blanks; the expected sentence says one as "blank" and the other as
    // "gap". blankPos is only the out argument MarkBlank needs.
    QTest::newRow("blanks are said as blanks")
        << story << MarkBlank(GameType::FiveWords, story, 1, blankPos) << QStringList{"cat", "mat"} << true
        << "Read the text. The blank sat on the gap.";
    QTest::newRow("empty choices hide nothing")
        << sentence << TextMarks() << QStringList{"", " "} << true << "Read the text. The cat sat on the mat.";
}

void TestReadAloud::whatIsSaid()
{
    QFETCH(QString, text);
    QFETCH(TextMarks, marks);
    QFETCH(QStringList, choices);
    QFETCH(bool, textAllowed);
    QFETCH(QString, expected);

    QCOMPARE(ReadAloudText(QStringLiteral("Read the text"), text, marks, choices, textAllowed), expected);
}

void TestReadAloud::noChoiceIsEverSaid_data()
{
    // One row per game type, giving the tab column fetched below.
    AddGameTypeRows();
}

// Every question of every shipped game of a type, with the text allowed
// and without: what is said holds the instruction and, after it, none of
// the captions the boxes show.
void TestReadAloud::noChoiceIsEverSaid()
{
    QFETCH(int, tab);
    const QString content = QStringLiteral(VESK_CONTENT_DIR);
    const VodaEngine *playing = nullptr;
    ReadAloudView view(playing);
    view.activeType = GameType(tab);
    // A seed source that counts up from 1 makes every run draw the same questions.
    VodaEngine engine(view, [seed = 0u]() mutable { return ++seed; });
    playing = &engine;
    engine.ProgramFolder = content;
    engine.WordList = ReadWordList(WordListFilePath(content));

    const QDir games(content + GameTypeFolder(GameType(tab)));
    const QStringList files = games.entryList({QStringLiteral("*.vesk")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        engine.NewGame(games.filePath(file));
        // Always answering with box 1 plays each game to its end whether right or wrong, so every
        // question of the game is shown and recorded.
        while (engine.GameRunning)
            engine.AnswerClicked(1);
        // Any message the engine shows means a game file could not be played through; the messages
        // are printed when this fails.
        QVERIFY2(view.messages.isEmpty(), qPrintable(view.messages.join(u'\n')));
    }
    // More records than files: at least one game shows more than one question.
    QVERIFY(view.said.size() > files.size());
    for (const ReadAloudView::Said &said : std::as_const(view.said)) {
        // With the text not allowed exactly the spoken instruction is said; with it allowed that
        // instruction is the prefix, and only what follows it is searched for captions.
        const QString instruction = SpokenSentence(said.instruction);
        QCOMPARE(said.instructionOnly, instruction);
        QVERIFY(said.withText.startsWith(instruction));
        const QString afterInstruction = said.withText.mid(instruction.size());
        for (const QString &caption : said.captions)
            QVERIFY2(!holdsWord(afterInstruction, caption), qPrintable(caption + u'|' + afterInstruction));
    }
}

QTEST_GUILESS_MAIN(TestReadAloud)
#include "tst_readaloud.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "ContentChecker.h"

#include "ContentChecks.h"
#include "ContentFile.h"
#include "Fields.h"
#include "GameText.h"
#include "JpegImage.h"
#include "TextDecoding.h"
#include "TextMarks.h"
#include "VeskError.h"
#include "WordList.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// A path below the program folder as the engine builds it from an empty
// folder ("/exams/words.txt"), without its leading "/".
QString relativeTo(const QString &pathBelowEmptyFolder)
{
    // Drops only the first character, so the path given must begin with "/".
    return pathBelowEmptyFolder.mid(1);
}

QString counted(int count, const char *singular, const char *plural)
{
    // Only a count of exactly 1 takes the singular: "1 file", "0 files", "3 files".
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? singular : plural);
}

// The line, counted from 1, of the byte at offset, with line breaks counted
// as the game file reader counts them (CR LF, LF or CR).
int lineOfByte(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = bytes.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')))
            ++line;
    }
    return line;
}

QVector<LineProblem> emptyFields(const TFields &fields, const QVector<int> &mustHoldText)
{
    QVector<LineProblem> problems;
    // Only the fields listed are tested; a field left out of mustHoldText may be empty without a
    // problem.
    for (const int field : mustHoldText) {
        if (fields[field].isEmpty())
            problems.append({field, QStringLiteral("field %1 is empty").arg(field)});
    }
    return problems;
}

QVector<int> fieldRange(int first, int last)
{
    QVector<int> range;
    for (int field = first; field <= last; ++field)
        range << field;
    return range;
}

QString fieldCountProblem(const QString &whatIsNeeded, int needed, int count)
{
    // For example "a picture and eight answer words need 9 fields, the line has 4".
    return QStringLiteral("%1 need %2 fields, the line has %3").arg(whatIsNeeded).arg(needed).arg(count);
}

// Choices of one question that the pupil would see twice: the first field
// of each repeated choice is named with its twin, and the problem stands at
// the twin. shown gives the text a field is shown as; empty choices are
// reported on their own.
template<typename Shown>
QVector<LineProblem> sameChoices(const TFields &fields, const QVector<int> &choiceFields, Shown shown)
{
    QVector<LineProblem> problems;
    // Each choice reports at most one twin, the first later one. With A, B, A, A in fields 1 to 4,
    // it reports "fields 1 and 3" at field 3, then "fields 3 and 4" at field 4.
    for (int i = 0; i < choiceFields.size(); ++i) {
        const QString choice = shown(fields[choiceFields[i]]);
        // An empty choice stops the inner loop at once, so blanks are never paired with each other
        // here.
        for (int j = i + 1; j < choiceFields.size() && !choice.isEmpty(); ++j) {
            if (shown(fields[choiceFields[j]]) == choice) {
                problems.append({choiceFields[j],
                                 QStringLiteral("fields %1 and %2 show the same choice \"%3\"")
                                     .arg(choiceFields[i])
                                     .arg(choiceFields[j])
                                     .arg(choice)});
                break;
            }
        }
    }
    return problems;
}

QString asWritten(const QString &field)
{
    return field;
}

QVector<LineProblem> fiveWordsProblems(const TFields &fields)
{
    QVector<LineProblem> problems;
    // Stops at MaxFields, because fields past it are never read.
    for (int field = 0; field < std::min(fields.count, MaxFields); ++field) {
        if (fields[field].contains(BlankText))
            problems.append({field,
                             QStringLiteral("field %1 holds \"%2\", which the game would take for a blank")
                                 .arg(field)
                                 .arg(BlankText)});
    }
    return problems;
}

QVector<LineProblem> synonymsProblems(const TFields &fields)
{
    const int needed = SynonymsSentenceField + 1;
    // With too few fields, only this whole-line problem is given and the other checks are skipped.
    if (fields.count < needed)
        return {{WholeLine,
                 fieldCountProblem(QStringLiteral("the word to underline, four choices and the sentence"), needed,
                                   fields.count)}};
    QVector<LineProblem> problems = emptyFields(fields, fieldRange(0, SynonymsSentenceField));
    const QString &word = fields[0];
    const QString &sentence = fields[SynonymsSentenceField];
    // The underline test runs only when both word and sentence hold text; emptyFields has already
    // reported whichever is empty.
    if (!word.isEmpty() && !sentence.isEmpty() && UnderlinePhrase(GameType::Synonyms, sentence, word).isEmpty())
        problems.append({0,
                         QStringLiteral("\"%1\" (field 0) is not a whole word of the sentence with the same "
                                        "capitals, so nothing would be underlined")
                             .arg(word)});
    problems << sameChoices(fields, fieldRange(1, SynonymsChoices), asWritten);
    return problems;
}

QVector<LineProblem> emotiveWordProblems(const TFields &fields)
{
    const QString &emotiveWord = fields[0];
    // Without an emotive word, nothing else can be compared, so only the empty field is reported.
    if (emotiveWord.isEmpty())
        return emptyFields(fields, {0});
    QVector<LineProblem> problems;
    bool inPassage = false;
    QStringList otherCapitals;
    QVector<int> otherCapitalsFields;
    for (int field = 1; field < std::min(fields.count, MaxFields); ++field) {
        const QString word = TrimToLetters(fields[field]);
        // The passage counts as holding the word only when a trimmed field equals it exactly,
        // capitals included.
        inPassage = inPassage || word == emotiveWord;
        // Such a word is a wrong choice the builder may offer beside the right one.
        if (word != emotiveWord && word.size() >= MinEmotiveChoiceLength
            && word.compare(emotiveWord, Qt::CaseInsensitive) == 0 && !otherCapitals.contains(word)) {
            otherCapitals << word;
            otherCapitalsFields << field;
        }
    }
    if (!inPassage)
        problems.append(
            {0, QStringLiteral("the emotive word \"%1\" (field 0) is not a word of the passage").arg(emotiveWord)});
    for (int i = 0; i < otherCapitals.size(); ++i)
        problems.append({otherCapitalsFields[i],
                         QStringLiteral("the passage holds \"%1\", which differs from the emotive word only in its "
                                        "capitals and may be offered as a wrong choice")
                             .arg(otherCapitals[i])});
    return problems;
}

using PhraseOrder = std::array<int, PhrasesPerChoicePoint>;

// The orders in which the builder may show the phrases of a choice point:
// all six.
QVector<PhraseOrder> allPhraseOrders()
{
    QVector<PhraseOrder> orders;
    PhraseOrder order = {0, 1, 2};
    // Starting from the sorted order {0, 1, 2}, std::next_permutation walks through the other five
    // orders in lexicographic order and then returns false.
    do {
        orders << order;
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

// Each phrase is underlined where it is first found in the shown text, which
// depends on the shuffled order of all three choice points; so every order is
// tried. Gives the phrase fields found earlier than their own place in any
// order. Phrases that are empty or repeated at their own choice point are
// reported on their own and skipped here.
QVector<int> phrasesFoundEarlier(const TFields &fields, const QVector<int> &skipped)
{
    const QVector<PhraseOrder> orders = allPhraseOrders();
    QVector<int> found;
    // 6 × 6 × 6 = 216 shuffles are tried, one for each combination of orders at the three choice
    // points.
    for (const PhraseOrder &first : orders) {
        for (const PhraseOrder &second : orders) {
            for (const PhraseOrder &third : orders) {
                const std::array<PhraseOrder, ChoicePointsPerText> order = {first, second, third};
                StylePhrases shown;
                std::array<int, StylePhraseCount> phraseFields{};
                for (int point = 1; point <= ChoicePointsPerText; ++point) {
                    for (int place = 0; place < PhrasesPerChoicePoint; ++place) {
                        // Phrases are laid out point by point: point 2, place 0 goes to slot 3.
                        const size_t slot = size_t(PhrasesPerChoicePoint * (point - 1) + place);
                        phraseFields[slot] = StylePhraseField(point, order[size_t(point - 1)][size_t(place)]);
                        shown[slot] = fields[phraseFields[slot]];
                    }
                }
                std::array<int, StylePhraseCount> starts{};
                // StyleText fills starts with the offset where each slot's phrase actually stands
                // in the shown text, which is what the first match is compared against.
                const QString text = StyleText(fields, shown, &starts);
                for (size_t slot = 0; slot < shown.size(); ++slot) {
                    const int field = phraseFields[slot];
                    // A field already found is not tested again, so each field appears at most
                    // once in the result.
                    if (skipped.contains(field) || found.contains(field))
                        continue;
                    const TextMarks mark = UnderlinePhrase(GameType::PhraseStyle, text, shown[slot]);
                    if (mark.isEmpty() || mark.first().start != starts[slot])
                        found << field;
                }
            }
        }
    }
    // Sorting puts the problems in field order, whichever shuffle happened to reveal each one
    // first.
    std::sort(found.begin(), found.end());
    return found;
}

QVector<LineProblem> phraseStyleProblems(const TFields &fields)
{
    if (fields.count < StyleFieldCount)
        return {{WholeLine,
                 fieldCountProblem(QStringLiteral("the text, three choice points of three phrases and "
                                                  "the closing text"),
                                   StyleFieldCount, fields.count)}};
    QVector<LineProblem> problems;
    QVector<int> skipped;
    // Empty and repeated phrases are reported once per choice point and kept out of the shuffle
    // test, where they would only raise more problems about the same fields.
    for (int point = 1; point <= ChoicePointsPerText; ++point) {
        QVector<int> phrases;
        for (int phrase = 0; phrase < PhrasesPerChoicePoint; ++phrase)
            phrases << StylePhraseField(point, phrase);
        problems << emptyFields(fields, phrases);
        problems << sameChoices(fields, phrases, asWritten);
        for (const int field : phrases) {
            const QString &phrase = fields[field];
            // The count includes the phrase itself, so when two phrases are equal both fields are
            // skipped.
            if (phrase.isEmpty()
                || std::count_if(phrases.begin(), phrases.end(), [&](int other) { return fields[other] == phrase; })
                    > 1)
                skipped << field;
        }
    }
    for (const int field : phrasesFoundEarlier(fields, skipped))
        problems.append({field,
                         QStringLiteral("the phrase \"%1\" (field %2) can be found earlier in the text than "
                                        "its own place, so the wrong words would be underlined")
                             .arg(fields[field])
                             .arg(field)});
    return problems;
}

} // namespace

QString ContentProblem::toString() const
{
    if (line == 0)
        return file + QStringLiteral(": ") + text;
    return file + u':' + QString::number(line) + QStringLiteral(": ") + text;
}

QString ContentReport::summary() const
{
    // For example "Checked 3 files, 120 lines: 2 problems." or "Checked 1 file, 0 lines: no
    // problems."
    const QString found =
        problems.isEmpty() ? QStringLiteral("no problems") : counted(int(problems.size()), "problem", "problems");
    return QStringLiteral("Checked %1, %2: %3.")
        .arg(counted(files, "file", "files"), counted(lines, "line", "lines"), found);
}

ContentChecker::ContentChecker(const QString &programFolder) : m_folder(QDir::cleanPath(programFolder))
{
    const QFileInfo folder(m_folder);
    QString reason;
    // Reasons are tested in order: missing, not a folder, then not readable or not enterable,
    // since a folder needs both rights for its files to be listed and read.
    if (!folder.exists())
        reason = QStringLiteral("it does not exist.");
    else if (!folder.isDir())
        reason = QStringLiteral("it is not a folder.");
    else if (!folder.isReadable() || !folder.isExecutable())
        reason = QStringLiteral("permission denied.");
    if (!reason.isEmpty())
        throw VeskError(QStringLiteral("Cannot read the program folder \"%1\": %2").arg(programFolder, reason));

    const QString wordList = relativeTo(WordListFilePath(QString()));
    // Whether the word list exists is kept apart from whether it could be read, because the report
    // counts a found file even when reading it failed.
    m_wordListFound = QFileInfo(path(wordList)).isFile();
    // readText still returns the bytes of a file with a non-text byte, so such a word list is
    // loaded and its problem is reported as well.
    if (const std::optional<QByteArray> bytes = readText(wordList, m_wordListProblems))
        m_wordList = WordListFromBytes(*bytes);
}

ContentChecker ContentChecker::forGamesFolder(const QString &root) const
{
    // The copy keeps the word list, and with it the same judgement of each line, but looks for
    // games below root.
    ContentChecker checker = *this;
    checker.m_folder = QDir::cleanPath(root);
    // In this mode, check() skips the word list and the sample game and reports full paths, since
    // the folder is not the program's own.
    checker.m_gamesFolderOnly = true;
    return checker;
}

ContentReport ContentChecker::check() const
{
    ContentReport report;
    if (!m_gamesFolderOnly) {
        // The word list is counted as a checked file only when it exists.
        report.files = m_wordListFound ? 1 : 0;
        report.problems = m_wordListProblems;
        const QString sample = relativeTo(SampleGameFilePath(QString()));
        if (!QFileInfo::exists(path(sample)))
            report.problems.append({sample, 0,
                                    QStringLiteral("the sample game file is missing, so the program reports an "
                                                   "installation problem and closes")});
    }
    // Each game type is visited in turn by casting its index, from 0 to GameTypeCount - 1.
    for (int index = 0; index < GameTypeCount; ++index) {
        const GameType type = GameType(index);
        const QString folder = relativeTo(GameTypeFolder(type));
        for (const QString &name : GameFileNames(path(folder)))
            checkGameFile(type, folder + u'/' + name, report);
    }
    if (m_gamesFolderOnly) {
        // Problems are gathered with relative paths and made full only here at the end.
        for (ContentProblem &problem : report.problems)
            problem.file = path(problem.file);
    }
    return report;
}

void ContentChecker::checkGameFile(GameType type, const QString &relativePath, ContentReport &report) const
{
    // A file is counted as checked even when it cannot be read.
    ++report.files;
    QVector<ContentProblem> problems;
    if (const std::optional<QByteArray> bytes = readText(relativePath, problems)) {
        const GameText text = GameText::fromBytes(*bytes);
        if (text.lineCount() == 0)
            problems.append({relativePath, 0, QStringLiteral("the file has no question lines")});
        report.lines += text.lineCount();
        for (int index = 0; index < text.lineCount(); ++index) {
            for (const QString &problem : lineProblems(type, text, index))
                problems.append({relativePath, index + 1, problem});
        }
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ContentProblem &a, const ContentProblem &b) { return a.line < b.line; });
    report.problems += problems;
}

QStringList ContentChecker::lineProblems(GameType type, const GameText &text, int index) const
{
    QStringList texts;
    // Only the texts are kept; the fields they point at are dropped.
    for (const LineProblem &problem : lineProblemsAtFields(type, text, index))
        texts << problem.text;
    return texts;
}

QVector<LineProblem> ContentChecker::lineProblemsAtFields(GameType type, const GameText &text, int index) const
{
    QVector<LineProblem> problems;
    const int writtenLength = text.writtenLength(index);
    if (writtenLength > MaxLineLength)
        problems.append({WholeLine,
                         QStringLiteral("the line is %1 characters long; only the first %2 are read")
                             .arg(writtenLength)
                             .arg(MaxLineLength)});
    const QString line = text.line(index);
    // One more field than there are separators: "a|b|c" has 3 fields.
    const int fieldsWritten = int(line.count(u'|')) + 1;
    if (fieldsWritten > MaxFields)
        problems.append(
            {WholeLine,
             QStringLiteral("the line has %1 fields; only the first %2 are read").arg(fieldsWritten).arg(MaxFields)});

    const TFields fields = SplitFields(line);
    const QString fault = LineFault(type, fields, m_wordList);
    if (!fault.isEmpty())
        problems.append({LineFaultField(type), fault});
    switch (type) {
    case GameType::Pictures:
        problems << picturesProblems(fields);
        break;
    case GameType::FiveWords:
        problems << fiveWordsProblems(fields);
        break;
    case GameType::Synonyms:
        problems << synonymsProblems(fields);
        break;
    case GameType::EmotiveWord:
        problems << emotiveWordProblems(fields);
        break;
    case GameType::PhraseStyle:
        problems << phraseStyleProblems(fields);
        break;
    // This type has no checks beyond the general ones above.
    case GameType::OneWord:
        break;
    }
    return problems;
}

QVector<LineProblem> ContentChecker::picturesProblems(const TFields &fields) const
{
    QVector<LineProblem> problems;
    const int needed = 1 + PicturesAnswerWords;
    // A short line gets one whole-line problem instead of a report for each missing word, but the
    // picture and check-field tests below still run.
    if (fields.count < needed)
        problems.append({WholeLine,
                         fieldCountProblem(QStringLiteral("a picture and eight answer words"), needed, fields.count)
                             + QStringLiteral(", so answer boxes would stay empty")});
    else
        problems << emptyFields(fields, fieldRange(0, PicturesAnswerWords));
    const QString &picture = fields[0];
    // The picture file is opened only when its name passes and is not empty; an empty name has
    // already been reported by emptyFields.
    if (const QString fault = PictureNameFault(picture); !fault.isEmpty()) {
        problems.append({0, fault});
    } else if (!picture.isEmpty()) {
        if (const QString fault = pictureFault(picture); !fault.isEmpty())
            problems.append({0, fault});
    }
    if (!fields[PicturesCheckField].isEmpty())
        problems.append({PicturesCheckField,
                         QStringLiteral("field %1 is not empty, so the program reports an error in the file")
                             .arg(PicturesCheckField)});
    // Answer words count as the same when they are equal after TrimToLetters.
    problems << sameChoices(fields, fieldRange(1, PicturesAnswerWords), TrimToLetters);
    return problems;
}

QString ContentChecker::pictureFault(const QString &picture) const
{
    // Many lines name the same picture; it is decoded again only when the
    // file changed since.
    const QString path = PictureFilePath(m_folder, picture);
    const QFileInfo file(path);
    // Existence, size and modification time form the key; the fault field is filled only after
    // decoding.
    const PictureVerdict seen{file.exists(), file.size(), file.lastModified(), QString()};
    const auto known = m_pictures.constFind(path);
    // An unchanged file gets its earlier verdict, even when that verdict found no fault.
    if (known != m_pictures.constEnd() && known->exists == seen.exists && known->size == seen.size
        && known->modified == seen.modified)
        return known->fault;
    PictureVerdict verdict = seen;
    try {
        LoadJpegFile(path);
    } catch (const VeskError &error) {
        // Any VeskError thrown while decoding becomes the picture's fault, with the program folder
        // removed from the paths in its message.
        verdict.fault = withRelativePaths(error.message());
    }
    m_pictures.insert(path, verdict);
    return verdict.fault;
}

std::optional<QByteArray> ContentChecker::readText(const QString &relativePath, QVector<ContentProblem> &problems) const
{
    QByteArray bytes;
    try {
        bytes = ReadContentBytes(path(relativePath));
    } catch (const VeskError &error) {
        problems.append({relativePath, 0, withRelativePaths(error.message())});
        return std::nullopt;
    }
    const qsizetype offset = FirstNonTextByte(bytes);
    if (offset >= 0) {
        // The byte is written as two uppercase hex digits, so byte 0x9d reads "9D".
        const QString byte = QStringLiteral("%1").arg(quint8(bytes.at(offset)), 2, 16, QChar(u'0')).toUpper();
        // Only the first such byte is reported, with the line it stands on; the bytes are still
        // returned, so the rest of the file is checked.
        problems.append({relativePath, lineOfByte(bytes, offset),
                         QStringLiteral("byte 0x%1 is neither UTF-8 nor a printable Windows-1252 character; "
                                        "save the file as UTF-8")
                             .arg(byte)});
    }
    return bytes;
}

QString ContentChecker::path(const QString &relativePath) const
{
    // With an empty relative path this gives the folder followed by "/", which withRelativePaths
    // relies on.
    return m_folder + u'/' + relativePath;
}

QString ContentChecker::withRelativePaths(const QString &message) const
{
    QString relative = message;
    // Only paths just after a quote are shortened: "<folder>/exams/a.txt" in quotes becomes
    // "exams/a.txt" in quotes.
    return relative.replace(u'"' + path(QString()), QStringLiteral("\""));
}

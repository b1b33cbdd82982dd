// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "Fields.h"

#include <QTest>

class TestFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitFields_data();
    void splitFields();
    void splitFieldsStopsAfterField400();
    void trimToLetters_data();
    void trimToLetters();
    void trimBlanksAndControls_data();
    void trimBlanksAndControls();
};

// Each row gives a raw line, the fields expected in order and the expected count. The count is the
// number of separators plus one, so "||" gives 3 and the empty line gives 1.
void TestFields::splitFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("count");

    QTest::newRow("blanks around separators") << "a | b|c" << QStringList{"a", "b", "c"} << 3;
    QTest::newRow("empty line") << "" << QStringList{""} << 1;
    QTest::newRow("separator at the end") << "a|" << QStringList{"a", ""} << 2;
    QTest::newRow("two separators in a row") << "a||b" << QStringList{"a", "", "b"} << 3;
    QTest::newRow("inner blanks kept") << " big  dog |cat " << QStringList{"big  dog", "cat"} << 2;
    // Control characters at either end of a field are cut like blanks, so "\tcat\x01" becomes
    // "cat" and "\x1f dog\r" becomes "dog".
    QTest::newRow("controls trimmed") << QStringLiteral("\tcat\x01|\x1f dog\r") << QStringList{"cat", "dog"} << 2;
    QTest::newRow("non-ASCII kept") << QStringLiteral("caf\u00e9|\u00e9lan")
                                    << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("\u00e9lan")} << 2;
    QTest::newRow("only separators") << "||" << QStringList{"", "", ""} << 3;
}

void TestFields::splitFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QFETCH(int, count);

    // TFields has a fixed MaxFields slots plus a count of the fields the line produced.
    const TFields result = SplitFields(line);
    QCOMPARE(result.count, count);
    // Every slot is checked, not just the filled ones. QStringList::value returns an empty string
    // past the end, so any slot beyond the expected fields must be empty too.
    for (int i = 0; i < MaxFields; ++i)
        QCOMPARE(result[i], fields.value(i));
}

void TestFields::splitFieldsStopsAfterField400()
{
    // 500 fields "f0|f1|...": reading stops before the character that follows
    // the 401st separator, so field 400 is the last one filled.
    QStringList parts;
    for (int i = 0; i < 500; ++i)
        parts << QStringLiteral("f%1").arg(i);
    // Joining the 500 parts gives "f0|f1|...|f499", which has 499 separators.
    const TFields result = SplitFields(parts.join(u'|'));
    // A count of 402 includes the field opened by the 401st separator, which is one past field
    // 400. It does not reflect the 500 fields in the input.
    QCOMPARE(result.count, 402);
    QCOMPARE(result[0], QStringLiteral("f0"));
    QCOMPARE(result[400], QStringLiteral("f400"));
}

// TrimToLetters cuts non-letters from both ends. When no letter is left, only the first character
// is kept, so "1984" becomes "1" and "_____" becomes "_". Accented letters count as non-letters
// here, so "élan café" loses its outer é and becomes "lan caf".
void TestFields::trimToLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("trailing comma") << "dog,"
                                    << "dog";
    QTest::newRow("quoted exclamation") << "\"Wow!\""
                                        << "Wow";
    QTest::newRow("inner apostrophe") << "don't"
                                      << "don't";
    QTest::newRow("digits shrink to the first") << "1984"
                                                << "1";
    QTest::newRow("underscores") << "_____"
                                 << "_";
    QTest::newRow("single letter") << "a"
                                   << "a";
    QTest::newRow("single non-letter") << "!"
                                       << "!";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("accents are non-letters") << QStringLiteral("\u00e9lan caf\u00e9") << "lan caf";
    QTest::newRow("both ends") << "(mat.)"
                               << "mat";
    QTest::newRow("blank is a non-letter") << " cat "
                                           << "cat";
    // U+1F600 takes two UTF-16 units but is one character.
    QTest::newRow("emoji after a word") << QStringLiteral("dog\U0001F600") << "dog";
    QTest::newRow("emoji before a word") << QStringLiteral("\U0001F600dog") << "dog";
    // A lone U+1F600 is a surrogate pair, and it comes back whole rather than as half a pair.
    QTest::newRow("lone emoji stays whole") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
    QTest::newRow("emojis shrink to the first")
        << QStringLiteral("\U0001F600\U0001F601") << QStringLiteral("\U0001F600");
    // Neither "!" nor the emoji is a letter, so the first character, "!", is what remains.
    QTest::newRow("letter and emoji") << QStringLiteral("!\U0001F600") << QStringLiteral("!");
}

void TestFields::trimToLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimToLetters(text), trimmed);
}

// Only ASCII blanks and control characters at the ends are cut. Inner blanks survive, and so does
// a leading U+00A0 no-break space.
void TestFields::trimBlanksAndControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("blanks") << "  Anna  "
                            << "Anna";
    // The literal is split after "\x01" so that the hex escape ends there. Written as "\x01Anna",
    // the "A" would be read as a further hex digit.
    QTest::newRow("controls") << QStringLiteral("\t\x01"
                                                "Anna\r\n")
                              << "Anna";
    QTest::newRow("inner blanks kept") << " Anna Lee "
                                       << "Anna Lee";
    QTest::newRow("only blanks") << " \t "
                                 << "";
    QTest::newRow("no-break space kept") << QStringLiteral("\u00a0Anna") << QStringLiteral("\u00a0Anna");
}

void TestFields::trimBlanksAndControls()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimBlanksAndControls(text), trimmed);
}

// The tests run on a non-GUI application object, since no widgets are involved.
QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"

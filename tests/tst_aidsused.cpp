// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AidsUsed.h"

#include <QTest>

// Lets a data column hold an optional string, so a row can tell a form that was never recorded
// apart from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Only the five fields these tests vary are set; every other field keeps the default of
// PlayerSettings.
PlayerSettings settingsOf(int size, ColourScheme colours, const QString &font, bool wide, bool aloud)
{
    PlayerSettings settings;
    settings.sizePercent = size;
    settings.colours = colours;
    settings.readingFont = font;
    settings.wideSpacing = wide;
    settings.readAloud = aloud;
    return settings;
}

} // namespace

class tst_AidsUsed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The settings' stored words, and what a teacher reads of them.
    void bothWays_data()
    {
        // Each row checks both directions: AidsWords must give the stored form, and AidsText of
        // that form must give the shown text. Size 100 and the program's colours add no word, and
        // the words come in a fixed order: size, colours, font, spacing, reading aloud.
        QTest::addColumn<PlayerSettings>("settings");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const auto plain = ColourScheme::Program;
        // With every aid off the stored form is empty but the text reads none. That keeps it
        // distinct from a missing form, which reads not recorded.
        QTest::newRow("every aid off") << PlayerSettings() << ""
                                       << "none";
        QTest::newRow("150 %") << settingsOf(150, plain, {}, false, false) << "size-150"
                               << "150 %";
        QTest::newRow("200 %, desktop colours")
            << settingsOf(200, ColourScheme::Desktop, {}, false, false) << "size-200 desktop-colours"
            << "200 %, desktop colours";
        QTest::newRow("every aid on") << settingsOf(150, ColourScheme::HighContrast, QStringLiteral("Andika"), true,
                                                    true)
                                      << "size-150 high-contrast font:Andika wide-spacing read-aloud"
                                      << "150 %, high contrast, Andika, wide spacing, read aloud";
        // Font names are stored percent-encoded, with a space as %20 and a per cent sign as %25,
        // so a name cannot split into several words. Decoding gives the name back exactly.
        QTest::newRow("a font name with spaces and a per cent sign")
            << settingsOf(100, plain, QStringLiteral("Atkinson Hyperlegible 100%"), false, false)
            << "font:Atkinson%20Hyperlegible%20100%25"
            << "Atkinson Hyperlegible 100%";
        // Letters beyond Latin are stored as they are; only the space is encoded.
        QTest::newRow("a font name beyond Latin")
            << settingsOf(100, plain, QStringLiteral("Noto Sans Ελληνικά"), false, true)
            << "font:Noto%20Sans%20Ελληνικά read-aloud"
            << "Noto Sans Ελληνικά, read aloud";
        // The line feed is stored as %0A and comes back unchanged in the shown text.
        QTest::newRow("a control character in a font name")
            << settingsOf(100, plain, QStringLiteral("Bad\nFont"), false, false) << "font:Bad%0AFont"
            << "Bad\nFont";
        QTest::newRow("read aloud alone") << settingsOf(100, plain, {}, false, true) << "read-aloud"
                                          << "read aloud";
    }
    void bothWays()
    {
        QFETCH(PlayerSettings, settings);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(AidsWords(settings), stored);
        QCOMPARE(AidsText(stored), shown);
    }

    // Stored forms this program did not write: a later program's, damaged
    // ones, none at all.
    void storedByOthers_data()
    {
        // Words the program does not know, such as a size that is no number or a font word without
        // a name, are shown as they stand, in their place among the translated words. Extra spaces
        // are ignored, and a form of only spaces reads none.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing recorded") << std::optional<QString>() << "not recorded";
        QTest::newRow("a word of a later program")
            << std::optional<QString>(QStringLiteral("size-150 magnifier read-aloud"))
            << "150 %, magnifier, read aloud";
        QTest::newRow("a size not offered today") << std::optional<QString>(QStringLiteral("size-175")) << "175 %";
        QTest::newRow("a size that is no number") << std::optional<QString>(QStringLiteral("size-big")) << "size-big";
        QTest::newRow("a font word without a name") << std::optional<QString>(QStringLiteral("font:")) << "font:";
        QTest::newRow("spaces around and between")
            << std::optional<QString>(QStringLiteral("  wide-spacing   read-aloud ")) << "wide spacing, read aloud";
        QTest::newRow("spaces alone") << std::optional<QString>(QStringLiteral("   ")) << "none";
    }
    void storedByOthers()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, shown);
        QCOMPARE(AidsText(stored), shown);
    }

    // An over-long stored form is shown up to its last whole word within
    // the limit, and marked as cut.
    void overLong_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // "read-aloud " is 11 characters, and the filler fills the rest of MaxAidsLength. The
        // first row therefore sits exactly at the limit and is shown whole. One more character
        // drops the filler, the last word, in favour of the ellipsis. A single 5000-character word
        // leaves no whole word, so only the ellipsis is shown.
        const QString filler = QStringLiteral("x").repeated(MaxAidsLength - QStringLiteral("read-aloud ").size());
        QTest::newRow("exactly the limit") << QStringLiteral("read-aloud ") + filler << "read aloud, " + filler;
        QTest::newRow("one character over") << QStringLiteral("read-aloud ") + filler + u'y' << "read aloud, …";
        QTest::newRow("one word far too long") << QStringLiteral("w").repeated(5000) << "…";
    }
    void overLong()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(AidsText(stored), shown);
    }

    // The aids of several games as one: each word once, in the stored order.
    void merged_data()
    {
        QTest::addColumn<QStringList>("storedForms");
        QTest::addColumn<QString>("merged");
        // Each word of all the forms is kept once. Known words follow the stored order (size,
        // colours, font, spacing, reading aloud), and unknown words come after them. Two sizes or
        // two fonts are both kept, in the order met.
        QTest::newRow("nothing") << QStringList() << "";
        QTest::newRow("none and none") << QStringList{"", ""} << "";
        QTest::newRow("one") << QStringList{"size-150 read-aloud"} << "size-150 read-aloud";
        QTest::newRow("overlapping, out of order")
            << QStringList{"read-aloud", "font:Andika wide-spacing read-aloud", "size-200"}
            << "size-200 font:Andika wide-spacing read-aloud";
        QTest::newRow("two sizes and two fonts") << QStringList{"size-150 font:Andika", "size-200 font:OpenDyslexic"}
                                                 << "size-150 size-200 font:Andika font:OpenDyslexic";
        QTest::newRow("a later program's word last")
            << QStringList{"magnifier", "high-contrast"} << "high-contrast magnifier";
    }
    void merged()
    {
        QFETCH(QStringList, storedForms);
        QFETCH(QString, merged);
        QCOMPARE(MergedAids(storedForms), merged);
    }

    // Every combination of the settings comes back from its stored form
    // different from every other, and within the limit, even with the
    // longest font name kept.
    void everyCombinationDistinctAndWithinLimit()
    {
        // A repeated stored form would mean two different settings read back alike. The ellipsis
        // check shows that AidsText never cuts any of these forms.
        QSet<QString> seen;
        // "A b" repeated and cut gives a name exactly MaxFontNameLength long with a space every
        // third character, each space costing three characters once encoded. With a limit of 10,
        // for example, it would be "A bA bA bA".
        const QString longestFont = QStringLiteral("A b").repeated(MaxFontNameLength / 3 + 1).left(MaxFontNameLength);
        for (const int size : SizePercents) {
            for (const ColourScheme colours :
                 {ColourScheme::Program, ColourScheme::HighContrast, ColourScheme::Desktop}) {
                // The fonts are none, a short name, and 200 per cent signs, which encoding would
                // triple.
                for (const QString &font : {QString(), QStringLiteral("Andika"), QStringLiteral("%").repeated(200)}) {
                    for (const bool wide : {false, true}) {
                        for (const bool aloud : {false, true}) {
                            const QString stored = AidsWords(settingsOf(size, colours, font, wide, aloud));
                            QVERIFY2(!seen.contains(stored), qPrintable(stored));
                            seen.insert(stored);
                            QVERIFY(stored.size() <= MaxAidsLength);
                            QVERIFY(!AidsText(stored).contains(u'…'));
                        }
                    }
                }
            }
        }
        // The largest settings together with the longest font name must still fit within
        // MaxAidsLength.
        QVERIFY(AidsWords(settingsOf(200, ColourScheme::HighContrast, longestFont, true, true)).size()
                <= MaxAidsLength);
    }
};

QTEST_APPLESS_MAIN(tst_AidsUsed)
#include "tst_aidsused.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "RtfReader.h"

#include "TextDecoding.h"

#include <QSet>
#include <vector>

namespace {

struct GroupState
{
    bool skipped = false; // text in this group is not part of the document
    int unicodeSkip = 1; // characters that stand in for each \uN
};

// Destinations whose content is not document text; naming one marks the current group skipped.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> names = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "header",
        "footer",
        "headerl",
        "headerr",
        "footerl",
        "footerr",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "object",
        "fldinst",
        "filetbl",
        "revtbl",
        "pgdsctbl",
        "mmathPr",
        "operator",
        "author",
        "title",
        "comment",
        "bkmkstart",
        "bkmkend",
        "field",
        "nonshppict",
        "footnote",
        "annotation",
    };
    return names;
}

// -1 for a non-hex character, which makes the \' escape malformed.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One forward pass: braces push and pop GroupState, backslashes go to readControl, other bytes
// become Windows-1252 characters through addChar.
class RtfParser
{
public:
    explicit RtfParser(const QByteArray &rtf) : m_in(rtf) {}

    // Bytes after the outer group closes are ignored; a stray '}', a malformed escape or an
    // unclosed group gives nothing.
    std::optional<QString> run()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos++);
            bool ok = true;
            switch (c) {
            case '{':
                m_groups.push_back(m_groups.empty() ? GroupState{} : m_groups.back());
                break;
            case '}':
                if (m_groups.empty())
                    return std::nullopt;
                m_groups.pop_back();
                if (m_groups.empty())
                    return m_text; // the document ends with its outer group
                break;
            case '\\':
                ok = readControl();
                break;
            // Raw line breaks are source formatting only; paragraphs come from \par, \line or an
            // escaped break.
            case '\r':
            case '\n':
                break;
            default:
                addChar(Windows1252Char(static_cast<unsigned char>(c)));
            }
            if (!ok)
                return std::nullopt;
        }
        return std::nullopt; // the outer group was never closed
    }

private:
    // With no open group, text is dropped.
    bool skipping() const { return m_groups.empty() || m_groups.back().skipped; }

    void addChar(QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (!skipping())
            m_text.append(c);
    }

    // False only for a backslash or \' escape cut off at the end, or a \' not followed by two hex
    // digits.
    bool readControl()
    {
        if (m_pos >= m_in.size())
            return false;
        const char c = m_in.at(m_pos++);
        if (isAsciiLetter(c))
            return readControlWord(c);
        switch (c) {
        case '\'': {
            if (m_pos + 2 > m_in.size())
                return false;
            const int high = hexValue(m_in.at(m_pos));
            const int low = hexValue(m_in.at(m_pos + 1));
            if (high < 0 || low < 0)
                return false;
            m_pos += 2;
            // E.g. \'e9: 14 * 16 + 9 = 233.
            addChar(Windows1252Char(static_cast<unsigned char>(high * 16 + low)));
            return true;
        }
        // Marks the enclosing group skipped, dropping the rest of its content.
        case '*':
            if (!m_groups.empty())
                m_groups.back().skipped = true;
            return true;
        case '~':
            addChar(u' ');
            return true;
        case '_':
            addChar(u'-');
            return true;
        case '\r':
        case '\n':
            endParagraph();
            return true;
        case '\\':
        case '{':
        case '}':
            // Escaped braces are text and do not change the group depth.
            addChar(QChar(char16_t(c)));
            return true;
        default: // other control symbols (\-, \:, \|) carry no text
            return true;
        }
    }

    // Always succeeds: letters, an optional '-', digits as parameter and one optional blank;
    // missing parts are simply absent.
    bool readControlWord(char first)
    {
        QByteArray word(1, first);
        // Letters past 32 stay unread and come out as text in run().
        while (m_pos < m_in.size() && isAsciiLetter(m_in.at(m_pos)) && word.size() < 32)
            word.append(m_in.at(m_pos++));
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_pos < m_in.size() && m_in.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && m_in.at(m_pos) >= '0' && m_in.at(m_pos) <= '9') {
            hasParam = true;
            // Digits past this bound are consumed but not added, so the value stays below 10^7 and
            // cannot overflow.
            if (param < 1000000)
                param = param * 10 + (m_in.at(m_pos) - '0');
            ++m_pos;
        }
        if (negative)
            param = -param;
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos; // the delimiting blank belongs to the control word
        applyControlWord(word, hasParam, param);
        return true;
    }

    // Unlisted control words are ignored with their parameters.
    void applyControlWord(const QByteArray &word, bool hasParam, long long param)
    {
        if (word == "par" || word == "line") {
            endParagraph();
        } else if (word == "tab") {
            addChar(u'\t');
        } else if (word == "uc" && hasParam && !m_groups.empty()) {
            m_groups.back().unicodeSkip = int(qBound(0LL, param, 16LL));
        } else if (word == "u" && hasParam) {
            addUnicode(param);
        } else if (word == "emdash") {
            addChar(QChar(0x2014));
        } else if (word == "endash") {
            addChar(QChar(0x2013));
        } else if (word == "lquote") {
            addChar(QChar(0x2018));
        } else if (word == "rquote") {
            addChar(QChar(0x2019));
        } else if (word == "ldblquote") {
            addChar(QChar(0x201C));
        } else if (word == "rdblquote") {
            addChar(QChar(0x201D));
        } else if (word == "bullet") {
            addChar(QChar(0x2022));
        } else if (skippedDestinations().contains(word) && !m_groups.empty()) {
            m_groups.back().skipped = true;
        }
    }

    // Negative values stand for code points above 32767: -4064 becomes 61472. Out-of-range values
    // add nothing but still arm the skip.
    void addUnicode(long long value)
    {
        if (value < 0)
            value += 65536;
        if (value >= 0 && value <= 0xFFFF) {
            m_pendingSkip = 0;
            addChar(QChar(char16_t(value)));
        }
        m_pendingSkip = m_groups.empty() ? 0 : m_groups.back().unicodeSkip;
    }

    void endParagraph()
    {
        // A paragraph break cancels any fallback still pending.
        m_pendingSkip = 0;
        if (!skipping())
            m_text.append(u'\n');
    }

    // Held by reference: the bytes must outlive the parser.
    const QByteArray &m_in;
    int m_pos = 0;
    std::vector<GroupState> m_groups;
    int m_pendingSkip = 0;
    QString m_text;
};

} // namespace

// Case-sensitive, at offset 0 only, so a leading byte order mark or blank fails.
bool LooksLikeRtf(const QByteArray &bytes)
{
    return bytes.startsWith("{\\rtf");
}

std::optional<QString> RtfPlainText(const QByteArray &rtf)
{
    // Nothing for non-RTF bytes, so the caller decodes them as plain text.
    if (!LooksLikeRtf(rtf))
        return std::nullopt;
    return RtfParser(rtf).run();
}

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qiro {

namespace {

// The bytes that end a name in a tag.
constexpr std::array<bool, 256> kEndsName = [] {
    std::array<bool, 256> t {};
    for (unsigned char c : std::string_view(" \n\t\r/>=<\"'"))
        t[c] = true;
    return t;
}();

// The cast matters: where char is signed, a byte of a UTF-8 sequence is negative and would index
// before the table.
bool endsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

qint64 countLines(const char* from, std::size_t size)
{
    qint64 n = 0;
    const char* end = from + size;
    while (from < end) {
        const void* nl = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
        if (!nl)
            break;
        ++n;
        from = static_cast<const char*>(nl) + 1;
    }
    return n;
}

} // namespace

XmlScanner::XmlScanner(qsizetype maxTokenBytes) : m_maxTokenBytes(maxTokenBytes) { }

// The first attribute of that name wins. The value is what stood between the quotes, with its
// references not decoded; an absent attribute gives nullopt, an empty one an empty view.
std::optional<std::string_view> XmlScanner::attribute(std::string_view name) const
{
    for (const Attribute& a : m_attributes)
        if (a.name == name)
            return a.raw;
    return std::nullopt;
}

// Only the first fault is recorded, and it stays: feed() then ignores its bytes and next() returns
// Error.
XmlScanner::Token XmlScanner::fail(std::size_t at, const char* why)
{
    if (m_fault == Fault::None) {
        m_fault = Fault::Malformed;
        const qint64 line = m_linesBefore + countLines(m_buffer.data(), std::min(at, m_buffer.size())) + 1;
        m_error = QStringLiteral("the guide breaks off at line %1: %2").arg(line).arg(QLatin1String(why));
    }
    return Token::Error;
}

// Lets fail() build the message with its line, then replaces the Malformed it set, so that a token
// over the limit can be told from bad markup.
XmlScanner::Token XmlScanner::tooLong(std::size_t at)
{
    if (m_fault == Fault::None) {
        fail(at, "a tag or text is too long");
        m_fault = Fault::TooLong;
    }
    return Token::Error;
}

void XmlScanner::feed(std::string_view bytes)
{
    if (m_fault != Fault::None)
        return;
    // What was read goes; the token being completed moves to the front.
    if (m_pos > 0) {
        // The newlines must be counted before the bytes are erased, or later error messages would
        // name too low a line. Scan progress survives the move because m_scanned is relative to
        // the start of the token, not to the buffer.
        m_linesBefore += countLines(m_buffer.data(), m_pos);
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    if (m_encodingKnown) {
        appendConverted(bytes);
        return;
    }
    m_buffer.append(bytes);
    settleEncoding();
}

// Returns one token per call. markup() and text() give nullopt when they consumed something that
// makes no token, such as a comment, and the loop goes on from the new m_pos.
XmlScanner::Token XmlScanner::next()
{
    if (m_fault != Fault::None)
        return Token::Error;
    m_text = {};
    // The second half of a self-closing tag: startTag() reported the start and left m_name as it
    // is for this end. Such an element never raised m_depth, so a depth of 0 here means it was the
    // root itself.
    if (m_endPending) {
        m_endPending = false;
        if (m_depth == 0)
            m_rootClosed = true;
        return Token::EndElement;
    }
    if (!m_encodingKnown)
        return Token::NeedMore;
    while (m_pos < m_buffer.size()) {
        const std::optional<Token> t = m_buffer[m_pos] == '<' ? markup(m_pos) : text(m_pos);
        if (t)
            return *t;
    }
    return Token::NeedMore;
}

// For a token whose end has not come yet: asks for more bytes until the unfinished token exceeds
// the limit, which keeps a token that never closes from growing the buffer without end.
XmlScanner::Token XmlScanner::waitFor(std::size_t at)
{
    if (m_buffer.size() - at > static_cast<std::size_t>(m_maxTokenBytes))
        return tooLong(at);
    return Token::NeedMore;
}

// Passes a complete token that is not reported by itself. The limit is checked again because a
// token that arrives whole never goes through waitFor().
std::optional<XmlScanner::Token> XmlScanner::skipTo(std::size_t at, std::size_t end)
{
    if (end - at > static_cast<std::size_t>(m_maxTokenBytes))
        return tooLong(at);
    m_pos = end;
    m_partial = Partial::None;
    return std::nullopt;
}

// Reads character data up to the next '<' or the end of the buffer. Text without a '<' yet is
// handed out as far as it goes, so one run may come as several Text tokens; m_textRun adds up
// their source bytes for the limit.
std::optional<XmlScanner::Token> XmlScanner::text(std::size_t at)
{
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    const void* lt = std::memchr(b + at, '<', n - at);
    const std::size_t end = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - b) : n;
    if (m_depth == 0) {
        // Outside the root element only white space may stand.
        for (std::size_t i = at; i < end; ++i)
            if (!isSpace(b[i]))
                return fail(i, m_rootClosed ? "text after the end of the document" : "text before the first element");
    }
    // Nobody wants this text, or it is white space outside the root: it is passed without decoding
    // but still counts towards the limit.
    if (m_textWanted <= 0 || m_depth == 0) {
        m_textRun += static_cast<qint64>(end - at);
        if (m_textRun > m_maxTokenBytes)
            return tooLong(at);
        m_pos = end;
        return lt ? std::nullopt : std::optional(Token::NeedMore);
    }
    const auto cap = static_cast<std::size_t>(m_textWanted);
    std::size_t i = at;
    // Without a reference the text can be taken straight from the buffer. Bytes beyond the cap are
    // dropped, yet i still moves to the end so that they are not read again.
    if (!std::memchr(b + at, '&', end - at)) {
        m_text = std::string_view(b + at, std::min(end - at, cap));
        i = end;
    } else {
        m_decoded.clear();
        while (i < end) {
            const void* amp = std::memchr(b + i, '&', end - i);
            if (!amp) {
                put(m_decoded, std::string_view(b + i, end - i), cap);
                i = end;
                break;
            }
            const auto a = static_cast<std::size_t>(static_cast<const char*>(amp) - b);
            put(m_decoded, std::string_view(b + i, a - i), cap);
            // The search for ';' is bounded, so a lone '&' does not scan the rest of the text. In
            // "a&amp;b" the '&' is at 1 and j stops at 5: "amp" is the reference, and reading goes
            // on at 6.
            const std::size_t limit = std::min(end, a + 1 + kMaxReference);
            std::size_t j = a + 1;
            while (j < limit && isReferenceChar(b[j]))
                ++j;
            if (j > a + 1 && j < limit && b[j] == ';') {
                appendReference(std::string_view(b + a + 1, j - a - 1), m_decoded, cap, true);
                i = j + 1;
                continue;
            }
            // The buffer ends inside what may be a reference, such as "&am". It stays unread until
            // the next piece; if a '<' follows, nothing more can complete it and the '&' is plain
            // text.
            if (!lt && j == end && end < a + 1 + kMaxReference) {
                i = a; // the reference may go on in the next piece
                break;
            }
            put(m_decoded, "&", cap);
            i = a + 1;
        }
        m_text = m_decoded;
    }
    // Only consumed bytes count: a held-back reference is counted when it is read again.
    m_textRun += static_cast<qint64>(i - at);
    if (m_textRun > m_maxTokenBytes)
        return tooLong(at);
    m_pos = i;
    if (!m_text.empty()) {
        m_textWanted -= static_cast<qsizetype>(m_text.size());
        return Token::Text;
    }
    // No text came out. At a '<' the caller can go on with the markup; otherwise more bytes are
    // needed, also when only a cut reference is left.
    return lt && i == end ? std::nullopt : std::optional(Token::NeedMore);
}

// Works in two steps: with m_partial at None it finds out what kind of token starts here, then it
// reads that kind. If the token is cut, m_partial stays set and the next call resumes the scan
// without classifying again.
std::optional<XmlScanner::Token> XmlScanner::markup(std::size_t at)
{
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    if (m_partial == Partial::None) {
        m_textRun = 0;
        if (n - at < 2)
            return Token::NeedMore;
        Partial kind = Partial::Tag;
        if (b[at + 1] == '/') {
            kind = Partial::EndTag;
        } else if (b[at + 1] == '?') {
            kind = Partial::Instruction;
        } else if (b[at + 1] == '!') {
            // Nine bytes are enough to tell the three apart, as the longest openings, "<![CDATA["
            // and "<!DOCTYPE", have nine.
            const std::string_view head(b + at, std::min<std::size_t>(n - at, 9));
            bool cut = false;
            for (const auto& [opening, k] :
                 {std::pair {std::string_view("<!--"), Partial::Comment}, std::pair {std::string_view("<![CDATA["), Partial::CData},
                  std::pair {std::string_view("<!DOCTYPE"), Partial::Doctype}}) {
                if (head.starts_with(opening)) {
                    kind = k;
                    break;
                }
                // The bytes so far may still become this opening: "<!DOC" waits for more, while
                // "<!x" matches none and fails at once.
                cut = cut || (head.size() < opening.size() && opening.starts_with(head));
            }
            if (kind == Partial::Tag)
                return cut ? Token::NeedMore : fail(at, "a declaration that is not a comment, CDATA or DOCTYPE");
        }
        m_partial = kind;
        m_scanned = 0;
        m_scanState = 0;
        m_quote = 0;
        if (kind == Partial::Tag) {
            // Most tags are whole: read at once. A cut one is first scanned for its end as the
            // pieces come, and read when that is there.
            const Token t = startTag(at);
            if (t != Token::NeedMore)
                return t;
            // Scanning for the end starts just after the '<'. The first attempt at startTag()
            // keeps no position, so the tag is read again from its start once it is whole.
            m_scanned = 1;
            return waitFor(at);
        }
    }
    switch (m_partial) {
    case Partial::Tag: {
        if (!findTagEnd(at))
            return waitFor(at);
        // The closing '>' is known to be there, so running out of bytes now means broken quoting,
        // not a cut tag; waiting would not help.
        const Token t = startTag(at);
        return t == Token::NeedMore ? fail(at, "a tag that is not well formed") : t;
    }
    case Partial::EndTag: return endTag(at);
    case Partial::Comment: {
        const std::size_t end = findClose(at, "<!--", "-->");
        return end == std::string::npos ? waitFor(at) : skipTo(at, end);
    }
    case Partial::Instruction: {
        const std::size_t end = findClose(at, "<?", "?>");
        return end == std::string::npos ? waitFor(at) : skipTo(at, end);
    }
    case Partial::CData: {
        const std::size_t end = findClose(at, "<![CDATA[", "]]>");
        if (end == std::string::npos)
            return waitFor(at);
        if (m_depth == 0)
            return fail(at, "CDATA outside the root element");
        // Leaves out the 9 bytes of "<![CDATA[" and the 3 of "]]>": for "<![CDATA[x]]>", 13 bytes
        // long, the content is 1 byte. References are not decoded in CDATA.
        const std::string_view content(b + at + 9, end - at - 12);
        if (const auto skipped = skipTo(at, end); skipped)
            return skipped;
        if (m_textWanted <= 0 || content.empty())
            return std::nullopt;
        m_text = content.substr(0, static_cast<std::size_t>(m_textWanted));
        m_textWanted -= static_cast<qsizetype>(m_text.size());
        return Token::Text;
    }
    case Partial::Doctype: {
        if (m_rootSeen)
            return fail(at, "a DOCTYPE inside the document");
        std::size_t end = 0;
        if (!findDoctypeEnd(at, end))
            return waitFor(at);
        // Must come before skipTo() passes the declaration, while its text is still the current
        // token.
        readEntityDeclarations(std::string_view(b + at, end + 1 - at));
        return skipTo(at, end + 1);
    }
    case Partial::None: break;
    }
    return fail(at, "an unreadable token");
}

// Where the token that starts with `open` at `at` ends (after `close`); npos while it goes on
// past the bytes there are. Each byte is searched once however the pieces cut it.
std::size_t XmlScanner::findClose(std::size_t at, std::string_view open, std::string_view close)
{
    const std::string_view b = m_buffer;
    // Starts behind the opening, so that its own characters cannot serve as the close: the dashes
    // of "<!-->" do not end the comment.
    const std::size_t from = at + std::max(m_scanned, open.size());
    const std::size_t found = from <= b.size() ? b.find(close, from) : std::string::npos;
    if (found != std::string::npos)
        return found + close.size();
    // The last bytes are searched again next time, since the close itself may be cut. After 20
    // bytes without "-->", m_scanned is 18, and a trailing "--" can still join a '>' from the next
    // piece.
    m_scanned = std::max(open.size(), b.size() - at >= close.size() ? b.size() - at - (close.size() - 1) : 0);
    return std::string::npos;
}

// Reads a whole tag from its '<'. It returns NeedMore wherever the bytes run out, and m_pos, the
// depth and the open elements change only after the tag proved complete, so that it can be tried
// again from the start.
XmlScanner::Token XmlScanner::startTag(std::size_t at)
{
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    std::size_t i = at + 1;
    while (i < n && !endsName(b[i]))
        ++i;
    if (i == n)
        return Token::NeedMore;
    if (i == at + 1)
        return fail(at, "a tag without a name");
    m_name = std::string_view(b + at + 1, i - at - 1);
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        while (i < n && isSpace(b[i]))
            ++i;
        if (i == n)
            return Token::NeedMore;
        if (b[i] == '>') {
            ++i;
            break;
        }
        if (b[i] == '/') {
            if (i + 1 == n)
                return Token::NeedMore;
            if (b[i + 1] != '>')
                return fail(at, "a tag that is not well formed");
            i += 2;
            empty = true;
            break;
        }
        const std::size_t nameAt = i;
        while (i < n && !endsName(b[i]))
            ++i;
        if (i == n)
            return Token::NeedMore;
        // A character that ends names stands where a name should begin, such as a stray '=' or
        // quote.
        if (i == nameAt)
            return fail(at, "a tag that is not well formed");
        const std::string_view name(b + nameAt, i - nameAt);
        while (i < n && isSpace(b[i]))
            ++i;
        if (i == n)
            return Token::NeedMore;
        if (b[i] != '=')
            return fail(at, "an attribute without a value");
        ++i;
        while (i < n && isSpace(b[i]))
            ++i;
        if (i == n)
            return Token::NeedMore;
        const char quote = b[i];
        if (quote != '"' && quote != '\'')
            return fail(at, "an attribute value without quotes");
        // Only the same kind of quote closes the value, so '>', '/' and the other quote may stand
        // inside it.
        const void* close = std::memchr(b + i + 1, quote, n - i - 1);
        if (!close)
            return Token::NeedMore;
        const auto valueEnd = static_cast<std::size_t>(static_cast<const char*>(close) - b);
        m_attributes.push_back({name, std::string_view(b + i + 1, valueEnd - i - 1)});
        i = valueEnd + 1;
    }
    if (i - at > static_cast<std::size_t>(m_maxTokenBytes))
        return tooLong(at);
    if (m_rootClosed)
        return fail(at, "an element after the end of the document");
    m_rootSeen = true;
    // An empty element is not put on the stack; next() reports its end on the following call.
    if (empty) {
        m_endPending = true;
    } else {
        // m_depth, not the size of m_open, says how many elements are open. Slots of closed
        // elements stay and are assigned anew, which reuses their strings. The name is copied
        // because its bytes may have left the buffer when the end tag comes.
        if (m_depth == m_open.size())
            m_open.emplace_back();
        m_open[m_depth++].assign(m_name);
    }
    m_pos = i;
    m_partial = Partial::None;
    return Token::StartElement;
}

// Finds the '>' first, then checks that only a name and white space stand before it: "</tv >" is
// accepted, "</tv x>" is not. The name must match the innermost open element.
XmlScanner::Token XmlScanner::endTag(std::size_t at)
{
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    const std::size_t from = at + std::max<std::size_t>(m_scanned, 2);
    const void* gt = from < n ? std::memchr(b + from, '>', n - from) : nullptr;
    if (!gt) {
        // No '>' in all the bytes so far, so the next search starts with the new ones.
        m_scanned = n - at;
        return waitFor(at);
    }
    const auto end = static_cast<std::size_t>(static_cast<const char*>(gt) - b);
    std::size_t i = at + 2;
    while (i < end && !endsName(b[i]))
        ++i;
    const std::string_view name(b + at + 2, i - at - 2);
    while (i < end && isSpace(b[i]))
        ++i;
    if (name.empty() || i != end)
        return fail(at, "an end tag that is not well formed");
    if (end + 1 - at > static_cast<std::size_t>(m_maxTokenBytes))
        return tooLong(at);
    if (m_depth == 0)
        return fail(at, "an end tag without its element");
    if (m_open[m_depth - 1] != name)
        return fail(at, "an element closed by the end tag of another");
    if (--m_depth == 0)
        m_rootClosed = true;
    m_name = name;
    m_pos = end + 1;
    m_partial = Partial::None;
    return Token::EndElement;
}

// Scans a cut tag for its end ('>' outside quoted values), going on where the last piece ended.
bool XmlScanner::findTagEnd(std::size_t at)
{
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    std::size_t i = at + m_scanned;
    // The open quote is carried over from the last piece: when a tag is cut inside a value, a '>'
    // at the start of the next piece still belongs to that value.
    char quote = m_quote;
    while (i < n) {
        if (quote) {
            const void* close = std::memchr(b + i, quote, n - i);
            if (!close) {
                i = n;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(close) - b) + 1;
            quote = 0;
            continue;
        }
        if (b[i] == '>')
            return true;
        if (b[i] == '"' || b[i] == '\'')
            quote = b[i];
        ++i;
    }
    m_scanned = i - at;
    m_quote = quote;
    return false;
}

// Scans a DOCTYPE for its end: the '>' outside its internal subset, quoted literals and comments.
bool XmlScanner::findDoctypeEnd(std::size_t at, std::size_t& end)
{
    // The state is kept in m_scanState between pieces. Quotes have a state for each place they
    // occur in, so that the scan returns to the right one when they close.
    enum { Outside, Subset, QuotedOutside, QuotedInSubset, Comment };
    const char* b = m_buffer.data();
    const std::size_t n = m_buffer.size();
    std::size_t i = at + std::max<std::size_t>(m_scanned, 9);
    int state = m_scanState;
    for (; i < n; ++i) {
        const char c = b[i];
        switch (state) {
        case Outside:
            if (c == '>') {
                end = i;
                return true;
            }
            // From here a '>' ends a declaration of the subset, not the DOCTYPE, until ']' leads
            // back outside.
            if (c == '[')
                state = Subset;
            else if (c == '"' || c == '\'')
                m_quote = c, state = QuotedOutside;
            break;
        case Subset:
            if (c == ']') {
                state = Outside;
            } else if (c == '"' || c == '\'') {
                m_quote = c, state = QuotedInSubset;
            } else if (c == '<') {
                // Too few bytes to tell a comment from a declaration: the scan stops on the '<'
                // itself, so that it is looked at again with the next piece.
                if (n - i < 4) {
                    m_scanned = i - at;
                    m_scanState = state;
                    return false;
                }
                if (std::memcmp(b + i, "<!--", 4) == 0) {
                    state = Comment;
                    // Together with the loop's own step this lands just behind "<!--". Comments
                    // need their own state because an apostrophe or ']' in them means nothing.
                    i += 3;
                }
            }
            break;
        case QuotedOutside:
            if (c == m_quote)
                state = Outside;
            break;
        case QuotedInSubset:
            if (c == m_quote)
                state = Subset;
            break;
        case Comment:
            // Looking back works across pieces too, as the unfinished token stays in the buffer
            // from its start.
            if (c == '>' && b[i - 1] == '-' && b[i - 2] == '-')
                state = Subset;
            break;
        }
    }
    m_scanned = i - at;
    m_scanState = state;
    return false;
}

} // namespace qiro

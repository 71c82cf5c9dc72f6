// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A small pull tokenizer for the XML of programme guides, over UTF-8 bytes given piece by piece.
// It reports elements (name, raw attributes) and, only while the caller asks for it, their text
// with references decoded; everything else (comments, processing instructions, a DOCTYPE, text
// nobody wants) is passed over, never decoded or copied out. A token cut by the end of a piece is
// kept and completed by the next piece, whose bytes alone are then scanned.
//
// What it never does: fetch anything, expand an entity inside another, or hold more than one
// token (at most `maxTokenBytes`) besides the piece it was given. The predefined entities and
// character references are decoded; an entity the DOCTYPE declares with a literal value reads as
// that value, any other (external, undeclared) as nothing. A UTF-8 byte order mark is skipped; a
// declared or marked encoding other than UTF-8 is converted to UTF-8 first. Bytes that are not
// valid UTF-8 are passed on; whoever makes text of them replaces them.

#include <QStringDecoder>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qiro {

class XmlScanner {
public:
    enum class Token {
        NeedMore, // every byte given so far is read: feed more
        StartElement, // name() and attributes(); an empty element gives its EndElement next
        EndElement, // name()
        Text, // text(): decoded text of the current element, only while textWanted() > 0
        Error, // fault() and error(); the scanner stays in error
    };
    enum class Fault { None, Malformed, TooLong };

    struct Attribute {
        std::string_view name;
        std::string_view raw; // as written: references not decoded
    };

    explicit XmlScanner(qsizetype maxTokenBytes);

    void feed(std::string_view bytes);
    Token next();

    // Valid until the next call of feed() (and, for text(), of next()).
    std::string_view name() const { return m_name; }
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    std::optional<std::string_view> attribute(std::string_view name) const;
    std::string_view text() const { return m_text; }

    // Text is reported until this many more bytes of it were given; then, and at 0, it is skipped.
    void setTextWanted(qsizetype bytes) { m_textWanted = bytes; }
    qsizetype textWanted() const { return m_textWanted; }

    // Appends an attribute value with its references decoded and its line breaks and tabs read as
    // spaces, at most until `out` holds `cap` bytes.
    void decodeAttribute(std::string_view raw, std::string& out, std::size_t cap) const;

    // XML's white space, and the bytes a reference's name may hold.
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    static bool isReferenceChar(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '#' || u == '_' || u == '-' || u == '.'
            || u == ':' || u >= 0x80;
    }
    // Longer than any entity name or character reference in a real file: a '&' that is not
    // followed by a ';' within this many bytes is a literal '&'.
    static constexpr std::size_t kMaxReference = 32;

    bool rootClosed() const { return m_rootClosed; }
    Fault fault() const { return m_fault; }
    QString error() const { return m_error; }

private:
    enum class Partial { None, Tag, EndTag, Comment, Instruction, CData, Doctype };

    Token fail(std::size_t at, const char* why);
    Token tooLong(std::size_t at);
    void settleEncoding();
    void appendConverted(std::string_view bytes);
    // Each reads the token at `at`: nullopt when it was skipped and reading goes on.
    std::optional<Token> text(std::size_t at);
    std::optional<Token> markup(std::size_t at);
    Token startTag(std::size_t at);
    Token endTag(std::size_t at);
    std::size_t findClose(std::size_t at, std::string_view open, std::string_view close);
    std::optional<Token> skipTo(std::size_t at, std::size_t end);
    Token waitFor(std::size_t at);
    bool findTagEnd(std::size_t at);
    bool findDoctypeEnd(std::size_t at, std::size_t& end);
    void readEntityDeclarations(std::string_view doctype);
    void decodeInto(std::string_view raw, std::string& out, std::size_t cap, bool attribute) const;
    void appendReference(std::string_view body, std::string& out, std::size_t cap, bool declaredToo) const;
    static void put(std::string& out, std::string_view bytes, std::size_t cap);

    const qsizetype m_maxTokenBytes;
    std::string m_buffer; // the bytes not yet read: at most the token being completed and one piece
    std::size_t m_pos = 0; // where reading continues in m_buffer
    qint64 m_linesBefore = 0; // line breaks in the bytes already dropped from m_buffer

    // Until the first bytes tell the encoding, everything waits in m_buffer.
    bool m_encodingKnown = false;
    std::optional<QStringDecoder> m_decoder; // none: UTF-8

    // A token cut at the end of the bytes: where its scan goes on (from the token's start).
    Partial m_partial = Partial::None;
    std::size_t m_scanned = 0;
    int m_scanState = 0;
    char m_quote = 0;

    std::vector<std::string> m_open; // names of the open elements, reused
    std::size_t m_depth = 0;
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_endPending = false; // of an empty element
    qint64 m_textRun = 0; // bytes of the text read since the last markup
    qsizetype m_textWanted = 0;

    std::string_view m_name;
    std::vector<Attribute> m_attributes;
    std::string_view m_text;
    std::string m_decoded; // text with references decoded
    std::vector<std::pair<std::string, std::string>> m_entities; // declared in the DOCTYPE

    Fault m_fault = Fault::None;
    QString m_error;
};

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What XmlScanner does to make text of bytes: the encoding of the file, references, and the
// entities a DOCTYPE declares.

#include "xml_scanner.h"

#include <algorithm>

namespace qiro {

namespace {

// What a DOCTYPE may declare: a few short literal entities, never more.
constexpr std::size_t kMaxEntities = 64;
constexpr std::size_t kMaxEntityBytes = 1024;
// An XML declaration longer than this is not one.
constexpr std::size_t kMaxDeclaration = 4096;

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// "&#233;" or "&#xE9;" (the body between '&' and ';'); a number that names no character reads as
// the replacement character.
char32_t characterOf(std::string_view body)
{
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0xFFFD;
    char32_t c = 0;
    for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        if (v < 0)
            return 0xFFFD;
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
        if (c > 0x10FFFF)
            return 0xFFFD;
    }
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    return c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The value of the pseudo-attribute `name` in an XML declaration, or empty.
std::string_view declared(std::string_view declaration, std::string_view name)
{
    const std::size_t at = declaration.find(name);
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + name.size();
    while (i < declaration.size() && (XmlScanner::isSpace(declaration[i]) || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const std::size_t close = declaration.find(declaration[i], i + 1);
    return close == std::string_view::npos ? std::string_view() : declaration.substr(i + 1, close - i - 1);
}

// Encodings whose text is read as it is: UTF-8 and its subset, and the wide ones, which a file
// whose declaration could be read as ASCII does not actually use.
bool readsAsUtf8(std::string_view encoding)
{
    for (std::string_view name : {"utf-8", "utf8", "us-ascii", "ascii"})
        if (equalsIgnoringCase(encoding, name))
            return true;
    for (std::string_view wide : {"utf-16", "utf-32", "ucs-"})
        if (encoding.size() >= wide.size() && equalsIgnoringCase(encoding.substr(0, wide.size()), wide))
            return true;
    return false;
}

// The index of the first `stop` from `i` on that is not inside quotes; the end when there is none.
std::size_t findUnquoted(std::string_view d, std::size_t i, char stop)
{
    for (char quote = 0; i < d.size(); ++i) {
        if (quote) {
            if (d[i] == quote)
                quote = 0;
        } else if (d[i] == '"' || d[i] == '\'') {
            quote = d[i];
        } else if (d[i] == stop) {
            return i;
        }
    }
    return d.size();
}

// Past a declaration inside a DOCTYPE: the index after its '>' (quoted '>' do not end it).
std::size_t skipDeclaration(std::string_view d, std::size_t i) { return std::min(findUnquoted(d, i, '>') + 1, d.size()); }

} // namespace

void XmlScanner::put(std::string& out, std::string_view bytes, std::size_t cap)
{
    if (out.size() < cap)
        out.append(bytes.substr(0, cap - out.size()));
}

void XmlScanner::appendConverted(std::string_view bytes)
{
    if (!m_decoder) {
        m_buffer.append(bytes);
        return;
    }
    const QString text = m_decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = text.toUtf8();
    m_buffer.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Decides the encoding from the first bytes: a byte order mark, else the XML declaration's
// encoding, else UTF-8. Until then the bytes wait.
void XmlScanner::settleEncoding()
{
    const std::string_view head = m_buffer;
    auto mayStart = [&head](std::string_view whole) { return head.size() < whole.size() && whole.starts_with(head); };
    if (mayStart("\xEF\xBB\xBF") || mayStart("\xFF\xFE") || mayStart("\xFE\xFF"))
        return;
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        m_decoder.emplace(head[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const std::string rest(head.substr(2));
        m_buffer.clear();
        m_encodingKnown = true;
        appendConverted(rest);
        return;
    }
    const std::size_t bom = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::string_view text = head.substr(bom);
    constexpr std::string_view xmlDeclaration = "<?xml";
    if (text.size() <= xmlDeclaration.size() && xmlDeclaration.starts_with(text))
        return;
    std::size_t declarationEnd = 0; // in `text`
    std::string encoding;
    if (text.starts_with(xmlDeclaration) && isSpace(text[xmlDeclaration.size()])) {
        const std::size_t close = text.find("?>");
        if (close == std::string_view::npos && text.size() < kMaxDeclaration)
            return;
        if (close != std::string_view::npos) {
            declarationEnd = close + 2;
            encoding = declared(text.substr(0, close), "encoding");
        }
    }
    m_encodingKnown = true;
    m_buffer.erase(0, bom);
    if (encoding.empty() || readsAsUtf8(encoding))
        return;
    QStringDecoder decoder(encoding.c_str());
    if (!decoder.isValid()) {
        fail(0, "its encoding is not one the player reads");
        m_error += QStringLiteral(" (%1)").arg(
            QString::fromLatin1(encoding.data(), static_cast<qsizetype>(std::min<std::size_t>(encoding.size(), 40))));
        return;
    }
    m_decoder.emplace(std::move(decoder));
    const std::string rest = m_buffer.substr(declarationEnd);
    m_buffer.resize(declarationEnd);
    appendConverted(rest);
}

// The entities the internal subset declares with a literal value; any other declaration is
// passed over. A value's own references to other entities read as nothing: nothing expands twice.
void XmlScanner::readEntityDeclarations(std::string_view d)
{
    std::size_t i = findUnquoted(d, 9, '[') + 1;
    while (i < d.size() && m_entities.size() < kMaxEntities) {
        const std::string_view rest = d.substr(i);
        if (rest.starts_with("]"))
            break;
        if (rest.starts_with("<!--")) {
            const std::size_t close = d.find("-->", i + 4);
            if (close == std::string_view::npos)
                break;
            i = close + 3;
            continue;
        }
        if (rest.starts_with("<!ENTITY")) {
            std::size_t j = i + 8;
            while (j < d.size() && isSpace(d[j]))
                ++j;
            const std::size_t nameAt = j; // a parameter entity ('%') has no name here and is passed over
            while (j < d.size() && isReferenceChar(d[j]))
                ++j;
            const std::string_view name = d.substr(nameAt, j - nameAt);
            while (j < d.size() && isSpace(d[j]))
                ++j;
            if (!name.empty() && j < d.size() && (d[j] == '"' || d[j] == '\'')) {
                const std::size_t close = d.find(d[j], j + 1);
                const bool known = std::any_of(m_entities.begin(), m_entities.end(), [&](const auto& e) { return e.first == name; });
                if (close != std::string_view::npos && !known) {
                    std::string value;
                    decodeInto(d.substr(j + 1, close - j - 1), value, kMaxEntityBytes, false);
                    m_entities.emplace_back(std::string(name), std::move(value));
                }
            }
            i = skipDeclaration(d, i + 8);
            continue;
        }
        i = rest.starts_with("<") ? skipDeclaration(d, i + 1) : i + 1;
    }
}

void XmlScanner::decodeAttribute(std::string_view raw, std::string& out, std::size_t cap) const { decodeInto(raw, out, cap, true); }

// An attribute value (references decoded, declared entities too, line breaks and tabs as spaces)
// or an entity's value (character references and the predefined entities only).
void XmlScanner::decodeInto(std::string_view raw, std::string& out, std::size_t cap, bool attribute) const
{
    std::size_t i = 0;
    while (i < raw.size() && out.size() < cap) {
        const char c = raw[i];
        if (c == '&') {
            const std::size_t limit = std::min(raw.size(), i + 1 + kMaxReference);
            std::size_t j = i + 1;
            while (j < limit && isReferenceChar(raw[j]))
                ++j;
            if (j > i + 1 && j < limit && raw[j] == ';') {
                appendReference(raw.substr(i + 1, j - i - 1), out, cap, attribute);
                i = j + 1;
            } else {
                put(out, "&", cap);
                ++i;
            }
            continue;
        }
        if (attribute && (c == '\n' || c == '\t' || c == '\r')) {
            put(out, " ", cap);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < raw.size() && raw[j] != '&' && !(attribute && (raw[j] == '\n' || raw[j] == '\t' || raw[j] == '\r')))
            ++j;
        put(out, raw.substr(i, j - i), cap);
        i = j;
    }
}

void XmlScanner::appendReference(std::string_view body, std::string& out, std::size_t cap, bool declaredToo) const
{
    if (body.front() == '#') {
        std::string character;
        appendUtf8(characterOf(body), character);
        put(out, character, cap);
        return;
    }
    static constexpr std::pair<std::string_view, std::string_view> kPredefined[]
        = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [name, value] : kPredefined)
        if (body == name) {
            put(out, value, cap);
            return;
        }
    if (declaredToo)
        for (const auto& [name, value] : m_entities)
            if (body == name) {
                put(out, value, cap);
                return;
            }
    // Any other entity (external, or declared where the scanner does not look) reads as nothing:
    // nothing is ever fetched.
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue_decode.h"

#include "core/net/json_doc.h"
#include "core/util/text_arena.h"

#include <simdjson.h>

#include <array>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace qiro {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Low-cardinality texts (category ids, ratings, extensions) are made once per decode and shared by
// every record that carries them. The keys are owned: the texts looked up often live in a scratch
// buffer that the next record overwrites.
//
// Most such texts are a few bytes long: those are found by a word holding their bytes and length,
// in a small open-addressed table, which costs far less per record than hashing a string key and
// dividing by a prime bucket count; longer ones go through the map.
class Interner {
public:
    const QString* get(std::string_view s)
    {
        if (s.size() > kShortest)
            return made(s);
        std::uint64_t word = s.size() + 1; // never 0, the empty slot
        for (std::size_t i = 0; i < s.size(); ++i)
            word |= std::uint64_t {static_cast<unsigned char>(s[i])} << (8 * (i + 1));
        if (m_slots.empty())
            m_slots.resize(64);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = (word * 0x9E3779B97F4A7C15ull) >> 40 & mask;; i = (i + 1) & mask) {
            if (m_slots[i].first == word)
                return m_slots[i].second;
            if (m_slots[i].first == 0) {
                const QString* text = made(s);
                m_slots[i] = {word, text};
                if (++m_used * 2 > m_slots.size())
                    grow();
                return text;
            }
        }
    }

private:
    static constexpr std::size_t kShortest = 7;

    const QString* made(std::string_view s)
    {
        auto it = m_made.find(s);
        if (it == m_made.end())
            it = m_made.emplace(std::string(s), toQString(s)).first;
        return &it->second;
    }
    void grow()
    {
        std::vector<std::pair<std::uint64_t, const QString*>> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const auto& slot : old) {
            if (slot.first == 0)
                continue;
            std::size_t i = (slot.first * 0x9E3779B97F4A7C15ull) >> 40 & mask;
            while (m_slots[i].first != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    StringMap<QString> m_made; // nodes stay put: the texts' addresses are given out
    std::vector<std::pair<std::uint64_t, const QString*>> m_slots;
    std::size_t m_used = 0;
};

// What a thread converting elements keeps from element to element (and from part to part).
struct Converting {
    RecordMap map;
    Interner interner;
    std::string scratch[4];
};

// Converts the elements [from, to) with `convert`; stops at the first that fails.
template<class T, class Convert>
void convertRange(const std::vector<simdjson::dom::object>& items, std::size_t from, std::size_t to, Convert convert,
                  QList<std::shared_ptr<T>>& out, QString& error, std::size_t& failedAt)
{
    // The records' texts share large blocks instead of one heap block each (declared first: the
    // interner's texts are made in it too).
    TextArena arena;
    TextArena::Scope inArena(arena);
    Converting state;
    out.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) {
        state.map.clear();
        Built<T> built = convert(items[i], state.map, state.interner, state.scratch);
        if (!built) {
            error = built.error.message;
            failedAt = i;
            return;
        }
        out.push_back(std::move(built.value));
    }
}

// A large list is read a slice of about 128 KB at a time, by two threads at once. A parser holds
// several times the text it last read (its index of the text, its tape, its copies of the strings):
// parsing a 30 MB list whole would keep about 100 MB per worker thread between loads, a 1 MB
// slice's parser 10-25 MB (measured: the player's peak while a large catalogue loads was 10 MB
// higher with 1 MB slices than with 256 KB ones, and 256 KB slices cost 1.5 MB more at a load's
// peak than these), while slices this size cost no more time to read.
// Each slice is copied out of the text into the reader's own buffer (from the store's file directly
// when the text lies there: a fresh mapping of it would cost a page fault per page at every load).
// Readers (a parser and its buffer) are kept and lent out again while a catalogue loads, since
// fresh memory costs page faults at every list too (see releaseListReaders).
constexpr std::size_t kSliceBytes = std::size_t {128} << 10;
constexpr std::size_t kReadAhead = std::size_t {64} << 10;
constexpr std::size_t kSliceFrom = 2 * kSliceBytes;
constexpr std::size_t kLongestSlice = 8 * kSliceBytes;
constexpr std::size_t kReleaseBatch = 4 * 1024 * 1024;

struct SliceParser {
    simdjson::dom::parser parser;
    // "[", a slice (or a longer run of the text while its cut is sought), "]", read padding.
    static constexpr std::size_t kCapacity = 1 + kLongestSlice + kReadAhead + 1 + simdjson::SIMDJSON_PADDING;
    std::unique_ptr<char[]> buffer {new char[kCapacity]};
};

class ParserPool {
public:
    std::unique_ptr<SliceParser> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_parsers.empty())
            return std::make_unique<SliceParser>();
        auto p = std::move(m_parsers.back());
        m_parsers.pop_back();
        return p;
    }
    void give(std::unique_ptr<SliceParser> p)
    {
        std::lock_guard lock(m_mutex);
        m_parsers.push_back(std::move(p));
    }

    // Lets go of every reader not lent out; they are freed after the lock is given up.
    void clear()
    {
        std::vector<std::unique_ptr<SliceParser>> leaving;
        {
            std::lock_guard lock(m_mutex);
            leaving.swap(m_parsers);
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<SliceParser>> m_parsers;
};

ParserPool& slicePool()
{
    static ParserPool pool;
    return pool;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The first comma at or after `from` in d[0, n) that lies between two elements ("}" "," "{" with
// only spaces between, wholly inside the bytes), or npos. A comma found inside a string makes a
// slice with an unterminated string, which its parse rejects: the list is then read whole.
std::size_t cutIn(const char* d, std::size_t n, std::size_t from)
{
    while (from < n) {
        const void* hit = std::memchr(d + from, '}', n - from);
        if (!hit)
            return std::string_view::npos;
        const auto brace = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        std::size_t i = brace + 1;
        while (i < n && isJsonSpace(d[i]))
            ++i;
        if (i < n && d[i] == ',') {
            const std::size_t comma = i++;
            while (i < n && isJsonSpace(d[i]))
                ++i;
            if (i < n && d[i] == '{')
                return comma;
        }
        from = brace + 1;
    }
    return std::string_view::npos;
}

// Where a large list's elements lie: [begin, end) between its brackets, cut into parts at commas
// between elements (`cuts`, the commas' places) near kParts evenly spaced places. Two threads
// share the parts as they go rather than taking a half each: on a machine that holds one of its
// cores back for a while, the other then reads more parts instead of waiting at the end.
constexpr std::size_t kParts = 8;

struct ListParts {
    std::size_t begin = 0, end = 0;
    std::vector<std::size_t> cuts;
    std::size_t count() const { return cuts.size() + 1; }
    std::size_t from(std::size_t part) const { return part == 0 ? begin : cuts[part - 1] + 1; }
    std::size_t to(std::size_t part) const { return part == cuts.size() ? end : cuts[part]; }
};

// The first comma between two elements at or after `from` (before `end`) within a long slice's
// length, or npos.
std::size_t cutAfter(const store::SharedBytes& bytes, std::size_t from, std::size_t end)
{
    std::string near;
    for (std::size_t have = 0; have < kLongestSlice && from + have < end;) {
        const std::size_t n = std::min({kReadAhead, kLongestSlice - have, end - from - have});
        near.resize(have + n);
        bytes.copyOut(from + have, n, near.data() + have);
        const std::size_t cut = cutIn(near.data(), have + n, have > 8 ? have - 8 : 0);
        have += n;
        if (cut != std::string_view::npos)
            return from + cut;
    }
    return std::string_view::npos;
}

// Nullopt when the text is not a bracketed list (spaces of more than 4 KB around it count as not),
// or no comma between elements lies within a long slice's length after any of the places.
std::optional<ListParts> partsOf(const store::SharedBytes& bytes)
{
    const std::size_t size = bytes.size();
    char edge[4096];
    const std::size_t headLength = std::min(size, sizeof edge);
    bytes.copyOut(0, headLength, edge);
    std::size_t open = 0;
    while (open < headLength && isJsonSpace(edge[open]))
        ++open;
    if (open == headLength || edge[open] != '[')
        return std::nullopt;
    const std::size_t tailLength = std::min(size, sizeof edge);
    bytes.copyOut(size - tailLength, tailLength, edge);
    std::size_t close = tailLength;
    while (close > 0 && isJsonSpace(edge[close - 1]))
        --close;
    if (close == 0 || edge[close - 1] != ']')
        return std::nullopt;
    ListParts p;
    p.begin = open + 1;
    p.end = size - tailLength + close - 1;
    if (p.end <= p.begin)
        return std::nullopt;
    for (std::size_t i = 1; i < kParts; ++i) {
        const std::size_t place = p.begin + (p.end - p.begin) / kParts * i;
        if (!p.cuts.empty() && place <= p.cuts.back())
            continue;
        const std::size_t cut = cutAfter(bytes, place, p.end);
        if (cut != std::string_view::npos)
            p.cuts.push_back(cut);
    }
    if (p.cuts.empty())
        return std::nullopt;
    return p;
}

// Hands out the elements of the text range [begin, end) as bracketed slices of whole elements in
// the reader's buffer, cut about every kSliceBytes.
class SliceReader {
public:
    SliceReader(const store::SharedBytes& bytes, std::size_t begin, std::size_t end, SliceParser& into)
        : m_bytes(bytes), m_pos(begin), m_end(end), m_buf(into.buffer.get())
    {
        m_buf[0] = '[';
    }

    // The next slice, buffer[0, length) with readable padding after it; 0 when the range is done,
    // nullopt when no cut lies within a long slice's length (one huge element: a broken or hostile
    // answer, which copying apart would cost its size again; the list is then read whole).
    std::optional<std::size_t> next()
    {
        if (m_cut < m_have) {
            // What followed the last slice's comma moves to the front.
            std::memmove(m_buf + 1, m_buf + 1 + m_cut + 1, m_have - m_cut - 1);
            m_have -= m_cut + 1;
        } else if (m_cut != std::string_view::npos) {
            m_have = 0; // the last slice took the rest
        }
        m_cut = std::string_view::npos;
        std::size_t searchFrom = kSliceBytes;
        std::size_t want = kSliceBytes + kReadAhead;
        for (;;) {
            if (m_have < want && m_pos < m_end) {
                const std::size_t n = std::min(want - m_have, m_end - m_pos);
                m_bytes.copyOut(m_pos, n, m_buf + 1 + m_have);
                m_have += n;
                m_pos += n;
            }
            if (m_pos == m_end && m_have <= searchFrom) {
                if (m_have == 0)
                    return std::size_t {0};
                m_buf[1 + m_have] = ']';
                m_cut = m_have;
                return m_have + 2;
            }
            const std::size_t cut = cutIn(m_buf + 1, m_have, searchFrom);
            if (cut != std::string_view::npos) {
                m_buf[1 + cut] = ']'; // the comma closes the slice
                m_cut = cut;
                return cut + 2;
            }
            if (m_pos == m_end) {
                searchFrom = m_have; // no cut left: the rest is the last slice
                continue;
            }
            if (want >= kLongestSlice)
                return std::nullopt;
            searchFrom = m_have > 8 ? m_have - 8 : 0;
            want = std::min(want + kReadAhead, kLongestSlice);
        }
    }

    const char* data() const { return m_buf; }
    // The text before this place has been copied out.
    std::size_t copiedTo() const { return m_pos; }

private:
    const store::SharedBytes& m_bytes;
    std::size_t m_pos;
    const std::size_t m_end;
    char* m_buf;
    std::size_t m_have = 0;
    std::size_t m_cut = std::string_view::npos;
};

// Runs part(from, to, i) for the two halves i = 0, 1 of [0, count): the second on a thread of its
// own (which inherits this thread's priority), the first on this one.
template<class Part>
void inTwoHalves(std::size_t count, Part&& part)
{
    const std::size_t half = count / 2;
    std::thread worker([&] { part(half, count, 1); });
    part(0, half, 0);
    worker.join();
}

// The parts of a list read slice by slice on two threads, each thread taking the next part not yet
// taken (a thread the machine holds back leaves the rest to the other): read(reader, parser, part,
// thread) is true when the part was read; the parts stop at the first that is not. A thread's texts
// and records are made in an arena of its own.
template<class Read>
bool inParts(const store::SharedBytes& bytes, const ListParts& parts, Read&& read)
{
    std::atomic<std::size_t> next {0};
    std::atomic<bool> failed {false};
    inTwoHalves(2, [&](std::size_t, std::size_t, int thread) {
        std::unique_ptr<SliceParser> p = slicePool().take();
        TextArena arena;
        TextArena::Scope inArena(arena);
        for (std::size_t part = next++; part < parts.count() && !failed; part = next++) {
            SliceReader reader(bytes, parts.from(part), parts.to(part), *p);
            if (!read(reader, p->parser, part, thread))
                failed = true;
        }
        slicePool().give(std::move(p));
    });
    return !failed;
}

// Gives the pages that lie wholly inside [from, from + length) back to the system: the bytes were
// copied out to be read and nothing reads them again (they read as zeros if anything did).
void releaseRead(const char* from, std::size_t length)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(from) + length) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// The next slice of `reader` parsed: its elements, 0 elements at the end of the range (then
// `done`), nullopt when it cannot be cut or does not parse as an array. The array lives until the
// parser's next parse.
std::optional<simdjson::dom::array> nextSlice(SliceReader& reader, simdjson::dom::parser& parser, bool& done)
{
    const std::optional<std::size_t> length = reader.next();
    if (!length)
        return std::nullopt;
    done = *length == 0;
    if (done)
        return simdjson::dom::array();
    auto root = parser.parse(reinterpret_cast<const std::uint8_t*>(reader.data()), *length, false);
    if (root.error() || root.value_unsafe().type() != element_type::ARRAY)
        return std::nullopt;
    // (value_unsafe() of a temporary result returns a reference into it: keep the array.)
    return root.value_unsafe().get_array().value_unsafe();
}

// Reads a part's slices in order into `out`; false at the first slice or element that cannot be
// read or built (the caller then reads the list whole, which names the fault).
template<class T, class Convert>
bool readPart(SliceReader& reader, simdjson::dom::parser& parser, const store::SharedBytes& bytes, Convert convert, Converting& state,
              QList<std::shared_ptr<T>>& out, ReadMode mode)
{
    std::size_t released = reader.copiedTo();
    for (;;) {
        bool done = false;
        const std::optional<simdjson::dom::array> items = nextSlice(reader, parser, done);
        if (!items)
            return false;
        // Given back a few megabytes at a time: each call makes the kernel flush the other
        // core's address translations, which costs more than reading a slice when done per slice.
        const std::size_t copied = reader.copiedTo();
        if (mode == ReadMode::ReleaseAsRead && (copied - released >= kReleaseBatch || done)) {
            releaseRead(bytes.data() + released, copied - released);
            released = copied;
        }
        if (done)
            return true;
        for (element item : *items) {
            if (item.type() != element_type::OBJECT)
                return false;
            state.map.clear();
            Built<T> built = convert(item.get_object().value_unsafe(), state.map, state.interner, state.scratch);
            if (!built)
                return false;
            out.push_back(std::move(built.value));
        }
    }
}

template<class T, class Convert>
std::optional<Decoded<T>> decodeSliced(const store::SharedBytes& bytes, const ListParts& parts, Convert convert, ReadMode mode)
{
    std::vector<QList<std::shared_ptr<T>>> lists(parts.count());
    Converting state[2];
    const bool ok = inParts(bytes, parts, [&](SliceReader& reader, simdjson::dom::parser& parser, std::size_t part, int thread) {
        return readPart<T>(reader, parser, bytes, convert, state[thread], lists[part], mode);
    });
    if (!ok)
        return std::nullopt;
    Decoded<T> out;
    qsizetype total = 0;
    for (const auto& list : lists)
        total += list.size();
    out.records.reserve(total);
    for (auto& list : lists)
        out.records.append(std::move(list));
    out.status = DecodeStatus::Ok;
    return out;
}

// Parses `bytes` as an array of objects and converts each; large arrays in parts on two threads.
template<class T, class Convert>
Decoded<T> decodeArray(const store::SharedBytes& bytes, Convert convert, ReadMode mode)
{
    if (bytes.size() >= kSliceFrom) {
        if (const std::optional<ListParts> parts = partsOf(bytes)) {
            if (std::optional<Decoded<T>> sliced = decodeSliced<T>(bytes, *parts, convert, mode))
                return std::move(*sliced);
            if (mode == ReadMode::ReleaseAsRead) {
                // The text went as it was read: it cannot be read again whole to name the element
                // (every slice parsed before, so only an element's wrong type fails here).
                Decoded<T> failed;
                failed.status = DecodeStatus::ElementError;
                failed.error = QStringLiteral("an element has a member of the wrong type");
                return failed;
            }
        }
    }
    bytes.prefault();
    Decoded<T> out;
    // A small list's parser is kept by its worker thread (see above); a large list read whole
    // (a slice failed: to name the fault, or to read it as below) gets a parser of its own.
    thread_local simdjson::dom::parser kept;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser& parser = bytes.size() < kSliceFrom ? kept : own.emplace();
    auto root = parser.parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
    // One number that nothing can hold would cost the whole list: it is read by its text.
    const auto requoted = withNumbersAsText(std::string_view(bytes.data(), bytes.size()), root.error());
    if (requoted)
        root = parser.parse(*requoted);
    if (root.error()) {
        out.error = QStringLiteral("not valid JSON: %1").arg(QString::fromLatin1(simdjson::error_message(root.error())));
        return out;
    }
    auto array = root.value_unsafe().get_array();
    if (array.error()) {
        out.error = QStringLiteral("the answer is not a JSON array");
        return out;
    }
    const simdjson::dom::array items = array.value_unsafe();
    std::vector<simdjson::dom::object> objects;
    objects.reserve(items.size());
    for (element item : items) {
        if (item.type() != element_type::OBJECT) {
            out.status = DecodeStatus::ElementError;
            out.error = QStringLiteral("element %1 is not an object").arg(objects.size());
            return out;
        }
        objects.push_back(item.get_object().value_unsafe());
    }
    if (objects.empty()) {
        out.status = DecodeStatus::EmptyArray;
        return out;
    }

    QString error;
    std::size_t failedAt = 0;
    if (objects.size() > 4000) {
        QList<std::shared_ptr<T>> second;
        QString secondError;
        std::size_t secondFailedAt = 0;
        inTwoHalves(objects.size(), [&](std::size_t from, std::size_t to, int i) {
            if (i)
                convertRange<T>(objects, from, to, convert, second, secondError, secondFailedAt);
            else
                convertRange<T>(objects, from, to, convert, out.records, error, failedAt);
        });
        if (error.isEmpty() && !secondError.isEmpty()) {
            error = secondError;
            failedAt = secondFailedAt;
        }
        out.records.append(std::move(second));
    } else {
        convertRange<T>(objects, 0, objects.size(), convert, out.records, error, failedAt);
    }
    if (!error.isEmpty()) {
        out.status = DecodeStatus::ElementError;
        out.error = QStringLiteral("element %1: %2").arg(failedAt).arg(error);
        out.records.clear();
        return out;
    }
    out.status = DecodeStatus::Ok;
    return out;
}

// The text form of a value as a field (numbers written into `storage`).
JsonField textFormOf(const JsonField& f, std::string& storage)
{
    if (f.kind == JsonField::Kind::String)
        return f;
    storage = f.textForm();
    return JsonField::text(storage);
}

bool isAbsent(const JsonField& f) { return f.kind == JsonField::Kind::Null; }

// Finds which of a few keys a member's key is: only keys of its length are compared, so the
// dozen other members of a record cost a length check each.
class KeyPicker {
public:
    explicit KeyPicker(std::initializer_list<std::string_view> keys)
    {
        for (auto& candidates : m_byLength)
            candidates.fill(-1);
        int slot = 0;
        for (std::string_view k : keys) {
            m_keys[slot] = k;
            if (k.size() < kLongest)
                for (auto& s : m_byLength[k.size()])
                    if (s < 0) {
                        s = static_cast<std::int8_t>(slot);
                        break;
                    }
            ++slot;
        }
    }
    // The key's place in the list given, or -1.
    int slotOf(std::string_view k) const
    {
        if (k.size() >= kLongest)
            return -1;
        for (const std::int8_t s : m_byLength[k.size()]) {
            if (s < 0)
                return -1;
            if (sameBytes(m_keys[s].data(), k.data(), k.size()))
                return s;
        }
        return -1;
    }

private:
    // Whether a and b (both n bytes long) are equal, for short keys in a few word compares instead
    // of a call (overlapping words: every read stays within the n bytes).
    static bool sameBytes(const char* a, const char* b, std::size_t n)
    {
        auto word64 = [](const char* p) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        auto word32 = [](const char* p) {
            std::uint32_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (n >= 8) {
            if (word64(a) != word64(b) || word64(a + n - 8) != word64(b + n - 8))
                return false;
            return n <= 16 || (n <= 24 ? word64(a + 8) == word64(b + 8) : std::memcmp(a + 8, b + 8, n - 16) == 0);
        }
        if (n >= 4)
            return word32(a) == word32(b) && word32(a + n - 4) == word32(b + n - 4);
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    static constexpr std::size_t kLongest = 32;
    static constexpr std::size_t kMostKeys = 16;
    std::array<std::string_view, kMostKeys> m_keys;
    std::array<std::array<std::int8_t, 4>, kLongest> m_byLength;
};

} // namespace

bool isLargeStorableList(const store::SharedBytes& bytes)
{
    if (bytes.size() < kSliceFrom)
        return false;
    const std::optional<ListParts> parts = partsOf(bytes);
    if (!parts)
        return false;
    std::size_t elements[2] = {};
    const bool ok = inParts(bytes, *parts, [&](SliceReader& reader, simdjson::dom::parser& parser, std::size_t, int thread) {
        for (;;) {
            bool done = false;
            const std::optional<simdjson::dom::array> items = nextSlice(reader, parser, done);
            if (!items)
                return false;
            if (done)
                return true;
            elements[thread] += items->size();
        }
    });
    return ok && elements[0] + elements[1] > 0;
}

QSet<QString> MarkSets::toSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

MarkSets::Ids MarkSets::toIds(const QStringList& list)
{
    Ids out;
    for (const QString& id : list)
        out.insert(id.toStdString(), true);
    return out;
}

IdTable<double> MarkSets::continueProgress(const QString& text)
{
    IdTable<double> out;
    const QHash<QString, double> parsed = parseContinueList(text);
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        out.insert(it.key().toStdString(), it.value());
    return out;
}

QHash<QString, double> MarkSets::parseContinueList(const QString& text)
{
    QHash<QString, double> out;
    if (text.isEmpty())
        return out;
    for (const QString& element : text.split(QLatin1Char(','))) {
        const QString key = continueEntryKey(element);
        if (key.size() == element.size() || out.contains(key))
            continue;
        bool ok = false;
        const double progress = element.mid(key.size() + 1).toDouble(&ok);
        out.insert(key, ok ? progress : 0.0);
    }
    return out;
}

QString MarkSets::continueEntryKey(const QString& element)
{
    const qsizetype dash = element.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? element : element.left(dash);
}

Decoded<CategoryModel> decodeCategories(const store::SharedBytes& bytes, ReadMode mode)
{
    return decodeArray<CategoryModel>(
        bytes,
        [](simdjson::dom::object o, RecordMap& map, Interner&, std::string* scratch) {
            JsonField id, title;
            for (auto member : o) {
                if (member.key == "category_id")
                    id = JsonField::of(member.value);
                else if (member.key == "category_name")
                    title = JsonField::of(member.value);
            }
            map.set("id", isAbsent(id) ? JsonField::text("null") : textFormOf(id, scratch[0]));
            map.set("title", title);
            return CategoryModel::fromJson(map);
        },
        mode);
}

Decoded<ContentModel> decodeContents(const store::SharedBytes& bytes, ContentsType kind, const MarkSets& marks, ReadMode mode)
{
    const bool movie = kind == ContentsType::movie;
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty() || !marks.progress.empty();
    enum Picked { Id, Category, Title, Icon, Rating, Extension, Trailer, Added, PickedCount };
    const KeyPicker picker {movie ? "stream_id" : "series_id",     "category_id", "name",
                            movie ? "stream_icon" : "cover",       "rating",      "container_extension",
                            movie ? "trailer" : "youtube_trailer", "added"};
    return decodeArray<ContentModel>(
        bytes,
        [&](simdjson::dom::object o, RecordMap&, Interner& interner, std::string* scratch) {
            // One pass over the object's members picks the converted keys (a key given twice: the last).
            JsonField picked[PickedCount];
            for (auto member : o) {
                const int slot = picker.slotOf(member.key);
                if (slot >= 0)
                    picked[slot] = JsonField::of(member.value);
            }
            const JsonField &id = picked[Id], &category = picked[Category], &title = picked[Title], &icon = picked[Icon],
                            &rating = picked[Rating], &extension = picked[Extension], &trailer = picked[Trailer], &added = picked[Added];
            ContentModel::Fields f;
            f.id = isAbsent(id) ? JsonField::text("null") : textFormOf(id, scratch[0]);
            const JsonField categoryText = isAbsent(category) ? JsonField::text("") : textFormOf(category, scratch[1]);
            f.categoryId = JsonField::sharedText(categoryText.s, interner.get(categoryText.s));
            f.title = isAbsent(title) ? JsonField::text("Unknown") : title;
            f.icon = isAbsent(icon) ? JsonField::text("") : icon;
            const JsonField ratingText = isAbsent(rating) ? JsonField::text("0") : textFormOf(rating, scratch[2]);
            f.rating = JsonField::sharedText(ratingText.s, interner.get(ratingText.s));
            if (isAbsent(extension))
                f.extension = JsonField::text("mp4");
            else if (extension.kind == JsonField::Kind::String)
                f.extension = JsonField::sharedText(extension.s, interner.get(extension.s));
            else
                f.extension = extension;
            f.trailer = isAbsent(trailer) ? JsonField::text("") : trailer;
            f.added = isAbsent(added) ? JsonField::text("") : textFormOf(added, scratch[3]);
            bool liked = false, watched = false;
            double progress = 0.0;
            if (anyMarks) {
                liked = marks.favorites.contains(f.id.s);
                watched = marks.watched.contains(f.id.s);
                if (movie) {
                    const double* p = marks.progress.find(f.id.s);
                    progress = p ? *p : 0.0;
                }
            }
            f.liked = JsonField::boolean(liked);
            f.watched = JsonField::boolean(watched);
            f.progress = JsonField::real(progress);
            return ContentModel::fromFields(f);
        },
        mode);
}

Decoded<ChannelModel> decodeChannels(const store::SharedBytes& bytes, const MarkSets& marks, ReadMode mode)
{
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty();
    using F = ChannelModel::Fields;
    static constexpr JsonField F::*kPicked[]
        = {&F::streamId, &F::name, &F::icon, &F::added, &F::extension, &F::tvArchive, &F::archiveDuration, &F::categoryId, &F::m3uUrl};
    const KeyPicker picker {"stream_id",           "name",        "stream_icon", "added", "container_extension", "tv_archive",
                            "tv_archive_duration", "category_id", "m3u_url"};
    return decodeArray<ChannelModel>(
        bytes,
        [&](simdjson::dom::object o, RecordMap&, Interner& interner, std::string* scratch) {
            // One pass over the members; a key given twice counts by its first value.
            F f;
            unsigned seen = 0;
            for (auto member : o) {
                const int slot = picker.slotOf(member.key);
                if (slot >= 0 && !(seen & (1u << slot))) {
                    seen |= 1u << slot;
                    f.*kPicked[slot] = JsonField::of(member.value);
                }
            }
            if (f.categoryId.kind == JsonField::Kind::String)
                f.categoryId = JsonField::sharedText(f.categoryId.s, interner.get(f.categoryId.s));
            if (f.extension.kind == JsonField::Kind::String)
                f.extension = JsonField::sharedText(f.extension.s, interner.get(f.extension.s));
            bool liked = false, watched = false;
            if (anyMarks) {
                const std::string_view key = isAbsent(f.streamId) ? std::string_view("null") : textFormOf(f.streamId, scratch[0]).s;
                liked = marks.favorites.contains(key);
                watched = marks.watched.contains(key);
            }
            f.liked = JsonField::boolean(liked);
            f.watched = JsonField::boolean(watched);
            return ChannelModel::fromFields(f);
        },
        mode);
}

void releaseListReaders() { slicePool().clear(); }

} // namespace qiro

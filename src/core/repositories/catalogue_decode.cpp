#include "catalogue_decode.h"

#include "core/net/json_doc.h"
#include "core/util/text_arena.h"

#include <simdjson.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <sys/mman.h>
#include <unistd.h>

namespace qiro {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Low-cardinality texts (category ids, ratings, extensions) are made once per decode and shared by
// every record that carries them. The keys are owned: the texts looked up often live in a scratch
// buffer that the next record overwrites.
class Interner {
public:
    const QString* get(std::string_view s)
    {
        auto it = m_made.find(s);
        if (it == m_made.end())
            it = m_made.emplace(std::string(s), toQString(s)).first;
        return &it->second;
    }

private:
    StringMap<QString> m_made;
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
    RecordMap map;
    Interner interner;
    std::string scratch[4];
    out.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) {
        map.clear();
        Built<T> built = convert(items[i], map, interner, scratch);
        if (!built) {
            error = built.error.message;
            failedAt = i;
            return;
        }
        out.push_back(std::move(built.value));
    }
}

// A large list is read a slice of about 256 KB at a time, by two threads at once. A parser holds
// several times the text it last read (its index of the text, its tape, its copies of the strings):
// parsing a 30 MB list whole would keep about 100 MB per worker thread between loads, a 1 MB
// slice's parser 10-25 MB (measured: the player's peak while a large catalogue loads was 10 MB
// higher with 1 MB slices than with these), while slices this size cost no more time to read.
// Parsers are kept and lent out again, since fresh parser memory costs page faults at every load.
constexpr std::size_t kSliceBytes = std::size_t {256} << 10;
constexpr std::size_t kSliceFrom = 2 * kSliceBytes;
constexpr std::size_t kLongestSlice = 8 * kSliceBytes;
constexpr std::size_t kReleaseBatch = 4 * 1024 * 1024;

class ParserPool {
public:
    std::unique_ptr<simdjson::dom::parser> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_parsers.empty())
            return std::make_unique<simdjson::dom::parser>();
        auto p = std::move(m_parsers.back());
        m_parsers.pop_back();
        return p;
    }
    void give(std::unique_ptr<simdjson::dom::parser> p)
    {
        std::lock_guard lock(m_mutex);
        m_parsers.push_back(std::move(p));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<simdjson::dom::parser>> m_parsers;
};

ParserPool& slicePool()
{
    static ParserPool pool;
    return pool;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The slices of an array of objects: [begin, end) ranges of whole elements, cut at commas between
// two elements ("}" "," "{" with only spaces between) about every kSliceBytes. Empty when the text
// is not a bracketed list that can be cut. A cut that falls inside a string leaves a slice with an
// unterminated string, which its parse rejects: the list is then read whole.
std::vector<std::pair<std::size_t, std::size_t>> slicesOf(std::string_view t)
{
    std::vector<std::pair<std::size_t, std::size_t>> slices;
    std::size_t open = 0, close = t.size();
    while (open < close && isJsonSpace(t[open]))
        ++open;
    while (close > open && isJsonSpace(t[close - 1]))
        --close;
    if (close - open < 2 || t[open] != '[' || t[close - 1] != ']')
        return slices;
    const std::size_t end = close - 1; // the closing bracket
    std::size_t begin = open + 1;
    std::size_t from = begin + kSliceBytes;
    while (from < end) {
        const void* hit = std::memchr(t.data() + from, '}', end - from);
        if (!hit)
            break;
        const auto brace = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
        std::size_t i = brace + 1;
        while (i < end && isJsonSpace(t[i]))
            ++i;
        if (i >= end || t[i] != ',') {
            from = brace + 1;
            continue;
        }
        const std::size_t comma = i++;
        while (i < end && isJsonSpace(t[i]))
            ++i;
        if (i >= end || t[i] != '{') {
            from = brace + 1;
            continue;
        }
        slices.emplace_back(begin, comma);
        begin = comma + 1;
        from = begin + kSliceBytes;
    }
    if (slices.empty())
        return slices;
    slices.emplace_back(begin, end);
    return slices;
}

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

// Slice `slice` of `t` copied into `buffer` as a bracketed array and parsed there; nullopt when it
// does not parse as an array, or when it is too long to copy: a slice that long is one huge element
// (a broken or hostile answer), and copying it to read it apart would cost its size again, so the
// list is then read whole, where it lies. The array lives until the parser's next parse.
std::optional<simdjson::dom::array> parseSlice(std::string_view t, std::pair<std::size_t, std::size_t> slice,
                                               simdjson::dom::parser& parser, std::string& buffer)
{
    const auto [begin, end] = slice;
    if (end - begin > kLongestSlice)
        return std::nullopt;
    buffer.clear();
    buffer.reserve(end - begin + 2 + simdjson::SIMDJSON_PADDING);
    buffer += '[';
    buffer.append(t.substr(begin, end - begin));
    buffer += ']';
    auto root = parser.parse(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size(), false);
    if (root.error() || root.value_unsafe().type() != element_type::ARRAY)
        return std::nullopt;
    // (value_unsafe() of a temporary result returns a reference into it: keep the array.)
    return root.value_unsafe().get_array().value_unsafe();
}

// Whether the slices [from, to) all parse as arrays; counts their elements into `elements`.
bool slicesParse(std::string_view t, const std::vector<std::pair<std::size_t, std::size_t>>& slices, std::size_t from,
                 std::size_t to, std::size_t& elements)
{
    std::unique_ptr<simdjson::dom::parser> parser = slicePool().take();
    std::string buffer;
    bool ok = true;
    for (std::size_t s = from; s < to && ok; ++s) {
        const std::optional<simdjson::dom::array> items = parseSlice(t, slices[s], *parser, buffer);
        ok = items.has_value();
        if (ok)
            elements += items->size();
    }
    slicePool().give(std::move(parser));
    return ok;
}

// Reads the slices [from, to) in order into `out`; false at the first slice or element that
// cannot be read or built (the caller then reads the list whole, which names the fault).
template<class T, class Convert>
bool readSlices(std::string_view t, const std::vector<std::pair<std::size_t, std::size_t>>& slices, std::size_t from,
                std::size_t to, Convert convert, QList<std::shared_ptr<T>>& out, ReadMode mode)
{
    std::unique_ptr<simdjson::dom::parser> parser = slicePool().take();
    TextArena arena;
    TextArena::Scope inArena(arena);
    RecordMap map;
    Interner interner;
    std::string scratch[4];
    std::string buffer;
    bool ok = true;
    std::size_t released = from < to ? slices[from].first : 0;
    for (std::size_t s = from; s < to && ok; ++s) {
        const std::optional<simdjson::dom::array> items = parseSlice(t, slices[s], *parser, buffer);
        if (!items) {
            ok = false;
            break;
        }
        // Given back a few megabytes at a time: each call makes the kernel flush the other
        // core's address translations, which costs more than reading a slice when done per slice.
        const std::size_t end = slices[s].second;
        if (mode == ReadMode::ReleaseAsRead && (end - released >= kReleaseBatch || s + 1 == to)) {
            releaseRead(t.data() + released, end - released);
            released = end;
        }
        for (element item : *items) {
            if (item.type() != element_type::OBJECT) {
                ok = false;
                break;
            }
            map.clear();
            Built<T> built = convert(item.get_object().value_unsafe(), map, interner, scratch);
            if (!built) {
                ok = false;
                break;
            }
            out.push_back(std::move(built.value));
        }
    }
    slicePool().give(std::move(parser));
    return ok;
}

template<class T, class Convert>
std::optional<Decoded<T>> decodeSliced(std::string_view t, const std::vector<std::pair<std::size_t, std::size_t>>& slices,
                                       Convert convert, ReadMode mode)
{
    Decoded<T> out;
    QList<std::shared_ptr<T>> second;
    bool ok[2] = {};
    inTwoHalves(slices.size(), [&](std::size_t from, std::size_t to, int i) {
        ok[i] = readSlices<T>(t, slices, from, to, convert, i ? second : out.records, mode);
    });
    if (!ok[0] || !ok[1])
        return std::nullopt;
    out.records.append(std::move(second));
    out.status = DecodeStatus::Ok;
    return out;
}

// Parses `bytes` as an array of objects and converts each; large arrays in two halves on two threads.
template<class T, class Convert>
Decoded<T> decodeArray(const store::SharedBytes& bytes, Convert convert, ReadMode mode)
{
    const std::string_view t(bytes.data(), bytes.size());
    if (bytes.size() >= kSliceFrom) {
        const auto slices = slicesOf(t);
        if (slices.size() >= 2) {
            if (std::optional<Decoded<T>> sliced = decodeSliced<T>(t, slices, convert, mode))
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

bool isAbsent(const JsonField& f)
{
    return f.kind == JsonField::Kind::Null;
}

} // namespace

bool isLargeStorableList(const store::SharedBytes& bytes)
{
    if (bytes.size() < kSliceFrom)
        return false;
    const std::string_view t(bytes.data(), bytes.size());
    const auto slices = slicesOf(t);
    if (slices.size() < 2)
        return false;
    std::size_t elements[2] = {};
    bool ok[2] = {};
    inTwoHalves(slices.size(), [&](std::size_t from, std::size_t to, int i) { ok[i] = slicesParse(t, slices, from, to, elements[i]); });
    return ok[0] && ok[1] && elements[0] + elements[1] > 0;
}

QSet<QString> MarkSets::toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

MarkSets::Ids MarkSets::toIds(const QStringList& list)
{
    Ids out;
    for (const QString& id : list)
        out.insert(id.toStdString());
    return out;
}

StringMap<double> MarkSets::continueProgress(const QString& text)
{
    StringMap<double> out;
    const QHash<QString, double> parsed = parseContinueList(text);
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        out.emplace(it.key().toStdString(), it.value());
    return out;
}

QHash<QString, double> MarkSets::parseContinueList(const QString& text)
{
    QHash<QString, double> out;
    if (text.isEmpty())
        return out;
    for (const QString& element : text.split(QLatin1Char(','))) {
        const qsizetype dash = element.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        const QString key = element.left(dash);
        if (out.contains(key))
            continue;
        bool ok = false;
        const double progress = element.mid(element.lastIndexOf(QLatin1Char('-')) + 1).toDouble(&ok);
        out.insert(key, ok ? progress : 0.0);
    }
    return out;
}

Decoded<CategoryModel> decodeCategories(const store::SharedBytes& bytes, ReadMode mode)
{
    return decodeArray<CategoryModel>(bytes, [](simdjson::dom::object o, RecordMap& map, Interner&, std::string* scratch) {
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
    }, mode);
}

Decoded<ContentModel> decodeContents(const store::SharedBytes& bytes, ContentsType kind, const MarkSets& marks, ReadMode mode)
{
    const bool movie = kind == ContentsType::movie;
    const std::string_view idKey = movie ? "stream_id" : "series_id";
    const std::string_view iconKey = movie ? "stream_icon" : "cover";
    const std::string_view trailerKey = movie ? "trailer" : "youtube_trailer";
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty() || !marks.progress.empty();
    return decodeArray<ContentModel>(bytes, [&](simdjson::dom::object o, RecordMap&, Interner& interner, std::string* scratch) {
        // One pass over the object's members picks the converted keys (a key given twice: the last).
        JsonField id, category, title, icon, rating, extension, trailer, added;
        for (auto member : o) {
            const std::string_view k = member.key;
            if (k == idKey)
                id = JsonField::of(member.value);
            else if (k == "category_id")
                category = JsonField::of(member.value);
            else if (k == "name")
                title = JsonField::of(member.value);
            else if (k == iconKey)
                icon = JsonField::of(member.value);
            else if (k == "rating")
                rating = JsonField::of(member.value);
            else if (k == "container_extension")
                extension = JsonField::of(member.value);
            else if (k == trailerKey)
                trailer = JsonField::of(member.value);
            else if (k == "added")
                added = JsonField::of(member.value);
        }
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
            liked = marks.favorites.find(f.id.s) != marks.favorites.end();
            watched = marks.watched.find(f.id.s) != marks.watched.end();
            if (movie) {
                const auto p = marks.progress.find(f.id.s);
                progress = p != marks.progress.end() ? p->second : 0.0;
            }
        }
        f.liked = JsonField::boolean(liked);
        f.watched = JsonField::boolean(watched);
        f.progress = JsonField::real(progress);
        return ContentModel::fromFields(f);
    }, mode);
}

Decoded<ChannelModel> decodeChannels(const store::SharedBytes& bytes, const MarkSets& marks, ReadMode mode)
{
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty();
    return decodeArray<ChannelModel>(bytes, [&](simdjson::dom::object o, RecordMap&, Interner& interner, std::string* scratch) {
        // One pass over the members; a key given twice counts by its first value.
        using F = ChannelModel::Fields;
        static constexpr std::pair<std::string_view, JsonField F::*> kPicked[] = {
            {"stream_id", &F::streamId},          {"name", &F::name},         {"stream_icon", &F::icon},
            {"added", &F::added},                 {"container_extension", &F::extension},
            {"tv_archive", &F::tvArchive},        {"category_id", &F::categoryId}, {"m3u_url", &F::m3uUrl},
        };
        F f;
        unsigned seen = 0;
        for (auto member : o) {
            const std::string_view k = member.key;
            for (unsigned i = 0; i < std::size(kPicked); ++i) {
                if (k != kPicked[i].first)
                    continue;
                if (!(seen & (1u << i))) {
                    seen |= 1u << i;
                    f.*kPicked[i].second = JsonField::of(member.value);
                }
                break;
            }
        }
        if (f.categoryId.kind == JsonField::Kind::String)
            f.categoryId = JsonField::sharedText(f.categoryId.s, interner.get(f.categoryId.s));
        if (f.extension.kind == JsonField::Kind::String)
            f.extension = JsonField::sharedText(f.extension.s, interner.get(f.extension.s));
        bool liked = false, watched = false;
        if (anyMarks) {
            const std::string_view key = isAbsent(f.streamId) ? std::string_view("null") : textFormOf(f.streamId, scratch[0]).s;
            liked = marks.favorites.find(key) != marks.favorites.end();
            watched = marks.watched.find(key) != marks.watched.end();
        }
        f.liked = JsonField::boolean(liked);
        f.watched = JsonField::boolean(watched);
        return ChannelModel::fromFields(f);
    }, mode);
}

} // namespace qiro

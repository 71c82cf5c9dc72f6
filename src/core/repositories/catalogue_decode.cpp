#include "catalogue_decode.h"

#include "core/util/text_arena.h"

#include <simdjson.h>

#include <thread>
#include <unordered_map>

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

// Parses `bytes` as an array of objects and converts each; large arrays in two halves on two threads.
template<class T, class Convert>
Decoded<T> decodeArray(const store::SharedBytes& bytes, Convert convert)
{
    Decoded<T> out;
    // One parser per worker thread, kept: its buffers are sized by the largest answer it has read,
    // and allocating (and faulting in) tens of megabytes again for every load costs more than the parse.
    thread_local simdjson::dom::parser parser;
    auto root = parser.parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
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
        const std::size_t half = objects.size() / 2;
        QList<std::shared_ptr<T>> second;
        QString secondError;
        std::size_t secondFailedAt = 0;
        std::thread worker([&] { convertRange<T>(objects, half, objects.size(), convert, second, secondError, secondFailedAt); });
        convertRange<T>(objects, 0, half, convert, out.records, error, failedAt);
        worker.join();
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

Decoded<CategoryModel> decodeCategories(const store::SharedBytes& bytes)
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
    });
}

Decoded<ContentModel> decodeContents(const store::SharedBytes& bytes, ContentsType kind, const MarkSets& marks)
{
    const bool movie = kind == ContentsType::movie;
    const std::string_view idKey = movie ? "stream_id" : "series_id";
    const std::string_view iconKey = movie ? "stream_icon" : "cover";
    const std::string_view trailerKey = movie ? "trailer" : "youtube_trailer";
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty() || !marks.progress.empty();
    return decodeArray<ContentModel>(bytes, [&](simdjson::dom::object o, RecordMap& map, Interner& interner, std::string* scratch) {
        // One pass over the object's members picks the converted keys.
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
        const JsonField idText = isAbsent(id) ? JsonField::text("null") : textFormOf(id, scratch[0]);
        map.add("id", idText);
        const JsonField categoryText = isAbsent(category) ? JsonField::text("") : textFormOf(category, scratch[1]);
        map.add("category_id", JsonField::sharedText(categoryText.s, interner.get(categoryText.s)));
        map.add("title", isAbsent(title) ? JsonField::text("Unknown") : title);
        map.add("icon", isAbsent(icon) ? JsonField::text("") : icon);
        const JsonField ratingText = isAbsent(rating) ? JsonField::text("0") : textFormOf(rating, scratch[2]);
        map.add("rating", JsonField::sharedText(ratingText.s, interner.get(ratingText.s)));
        if (isAbsent(extension))
            map.add("extension", JsonField::text("mp4"));
        else if (extension.kind == JsonField::Kind::String)
            map.add("extension", JsonField::sharedText(extension.s, interner.get(extension.s)));
        else
            map.add("extension", extension);
        map.add("trailer", isAbsent(trailer) ? JsonField::text("") : trailer);
        map.add("added", isAbsent(added) ? JsonField::text("") : textFormOf(added, scratch[3]));
        bool liked = false, watched = false;
        double progress = 0.0;
        if (anyMarks) {
            liked = marks.favorites.find(idText.s) != marks.favorites.end();
            watched = marks.watched.find(idText.s) != marks.watched.end();
            if (movie) {
                const auto p = marks.progress.find(idText.s);
                progress = p != marks.progress.end() ? p->second : 0.0;
            }
        }
        map.add("liked", JsonField::boolean(liked));
        map.add("watched", JsonField::boolean(watched));
        map.add("progress", JsonField::real(progress));
        return ContentModel::fromJson(map);
    });
}

Decoded<ChannelModel> decodeChannels(const store::SharedBytes& bytes, const MarkSets& marks)
{
    const bool anyMarks = !marks.favorites.empty() || !marks.watched.empty();
    return decodeArray<ChannelModel>(bytes, [&](simdjson::dom::object o, RecordMap& map, Interner& interner, std::string* scratch) {
        map.addObject(o);
        if (const JsonField* c = map.find("category_id"); c && c->kind == JsonField::Kind::String)
            map.set("category_id", JsonField::sharedText(c->s, interner.get(c->s)));
        if (const JsonField* e = map.find("container_extension"); e && e->kind == JsonField::Kind::String)
            map.set("container_extension", JsonField::sharedText(e->s, interner.get(e->s)));
        bool liked = false, watched = false;
        if (anyMarks) {
            const JsonField* id = map.find("stream_id");
            const std::string_view key = id ? textFormOf(*id, scratch[0]).s : std::string_view("null");
            liked = marks.favorites.find(key) != marks.favorites.end();
            watched = marks.watched.find(key) != marks.watched.end();
        }
        map.set("liked", JsonField::boolean(liked));
        map.set("watched", JsonField::boolean(watched));
        return ChannelModel::fromJson(map);
    });
}

} // namespace qiro

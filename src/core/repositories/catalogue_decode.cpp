#include "catalogue_decode.h"

#include <simdjson.h>

namespace qiro {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Parses `bytes`; calls `each` for every element of the root array until it returns false.
template<class T, class Fn>
Decoded<T> eachElement(const store::SharedBytes& bytes, Fn each)
{
    Decoded<T> out;
    simdjson::dom::parser parser;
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
    const auto items = array.value_unsafe();
    if (items.size() == 0) {
        out.status = DecodeStatus::EmptyArray;
        return out;
    }
    out.records.reserve(static_cast<qsizetype>(items.size()));
    RecordMap map;
    std::size_t index = 0;
    for (element item : items) {
        if (item.type() != element_type::OBJECT) {
            out.status = DecodeStatus::ElementError;
            out.error = QStringLiteral("element %1 is not an object").arg(index);
            out.records.clear();
            return out;
        }
        map.clear();
        if (!each(item.get_object().value_unsafe(), map, out)) {
            out.status = DecodeStatus::ElementError;
            out.error = QStringLiteral("element %1: %2").arg(index).arg(out.error);
            out.records.clear();
            return out;
        }
        ++index;
    }
    out.status = DecodeStatus::Ok;
    return out;
}

JsonField member(simdjson::dom::object o, std::string_view key)
{
    auto v = o[key];
    return v.error() ? JsonField::null() : JsonField::of(v.value_unsafe());
}

// The text form of a member as a field; `absent` when it is missing or null.
JsonField textFormField(simdjson::dom::object o, std::string_view key, std::string_view absent, std::string& storage)
{
    const JsonField f = member(o, key);
    if (f.kind == JsonField::Kind::Null)
        return JsonField::text(absent);
    if (f.kind == JsonField::Kind::String)
        return f;
    storage = f.textForm();
    return JsonField::text(storage);
}

JsonField orDefault(simdjson::dom::object o, std::string_view key, std::string_view absent)
{
    const JsonField f = member(o, key);
    return f.kind == JsonField::Kind::Null ? JsonField::text(absent) : f;
}

} // namespace

QSet<QString> MarkSets::toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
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
    std::string idText;
    return eachElement<CategoryModel>(bytes, [&](simdjson::dom::object o, RecordMap& map, Decoded<CategoryModel>& out) {
        map.set("id", textFormField(o, "category_id", "null", idText));
        map.set("title", member(o, "category_name"));
        auto built = CategoryModel::fromJson(map);
        if (!built) {
            out.error = built.error.message;
            return false;
        }
        out.records.push_back(std::move(built.value));
        return true;
    });
}

Decoded<ContentModel> decodeContents(const store::SharedBytes& bytes, ContentsType kind, const MarkSets& marks)
{
    const bool movie = kind == ContentsType::movie;
    std::string idText, categoryText, ratingText, addedText;
    return eachElement<ContentModel>(bytes, [&](simdjson::dom::object o, RecordMap& map, Decoded<ContentModel>& out) {
        const JsonField id = textFormField(o, movie ? "stream_id" : "series_id", "null", idText);
        const QString idQ = toQString(id.s);
        map.set("id", id);
        map.set("category_id", textFormField(o, "category_id", "", categoryText));
        map.set("title", orDefault(o, "name", "Unknown"));
        map.set("icon", orDefault(o, movie ? "stream_icon" : "cover", ""));
        map.set("rating", textFormField(o, "rating", "0", ratingText));
        map.set("extension", orDefault(o, "container_extension", "mp4"));
        map.set("trailer", orDefault(o, movie ? "trailer" : "youtube_trailer", ""));
        map.set("added", textFormField(o, "added", "", addedText));
        map.set("liked", JsonField::boolean(marks.favorites.contains(idQ)));
        map.set("watched", JsonField::boolean(marks.watched.contains(idQ)));
        map.set("progress", JsonField::real(movie ? marks.progress.value(idQ, 0.0) : 0.0));
        auto built = ContentModel::fromJson(map);
        if (!built) {
            out.error = built.error.message;
            return false;
        }
        out.records.push_back(std::move(built.value));
        return true;
    });
}

Decoded<ChannelModel> decodeChannels(const store::SharedBytes& bytes, const MarkSets& marks)
{
    std::string idText;
    return eachElement<ChannelModel>(bytes, [&](simdjson::dom::object o, RecordMap& map, Decoded<ChannelModel>& out) {
        map.addObject(o);
        const QString id = toQString(textFormField(o, "stream_id", "null", idText).s);
        map.set("liked", JsonField::boolean(marks.favorites.contains(id)));
        map.set("watched", JsonField::boolean(marks.watched.contains(id)));
        auto built = ChannelModel::fromJson(map);
        if (!built) {
            out.error = built.error.message;
            return false;
        }
        out.records.push_back(std::move(built.value));
        return true;
    });
}

} // namespace qiro

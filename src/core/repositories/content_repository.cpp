// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "content_repository.h"

#include "core/net/http_client.h"
#include "core/models/special_category.h"
#include "core/net/json.h"
#include "core/registry/session.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/background.h"
#include "core/util/clock.h"
#include "core/util/text_keys.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent>

namespace qiro {

// Loads the catalogue (categories, movies, series, channels, details, programme guide) from an
// Xtream server or an M3U playlist, with a stored copy used for up to a day. The Xtream lists all
// pass through loadList, which asks getSavedData for a copy, downloads when there is none, and
// decodes on a worker thread with marks read beforehand. A playlist takes its own path: parseM3U
// parses it, adoptM3u publishes its stream headers, and startM3uGuide leaves a guide loading
// behind it. m_m3uActive records which of the two sources was used last, and getPrograms follows
// it. Failures are mostly logged and answered with an empty result, so callers see no error.
Q_LOGGING_CATEGORY(lcContent, "qiro.content")
Q_LOGGING_CATEGORY(lcM3u, "qiro.m3u")

namespace {

constexpr auto kStampPattern = "yyyy-MM-dd HH";
// List answers from this size on are stored before their records are built (see loadList). The
// check and the wait for the write come before the reading instead of beside the next download: for
// the 33 MB movie list of a 130,000-record catalogue from a local server, about a quarter of a
// second on a first load (which the splash screen's minimum time hides). Smaller answers weigh
// little in the peak and are read as before.
constexpr std::size_t kLargeListBytes = 16 * 1024 * 1024;

} // namespace

ContentRepository::ContentRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                                     std::shared_ptr<Session> session)
    : m_storage(std::move(storage)), m_util(std::move(util)), m_session(std::move(session)), m_http(std::make_unique<HttpClient>())
{ }

// The action is joined with "&", so xtreamApiUrl must already carry a query. Callers may append
// further parameters to the action, as getDetails does with "get_vod_info&vod_id=" and the id;
// nothing is escaped here.
QString ContentRepository::actionUrl(const QString& action) const { return m_session->xtreamApiUrl + QStringLiteral("&action=") + action; }

// The flag is shared with the guide loading that startM3uGuide leaves running. Lowering it tells
// that coroutine, when it resumes from a download or a parse, that the repository behind its
// `self` pointer is gone.
ContentRepository::~ContentRepository() { *m_alive = false; }

// Picks the store key of a list. `categories` makes no difference for m3u, whose whole playlist is
// kept under one key; a kind without a stored list gives an empty key, which getSavedData takes as
// nothing to look up.
QString ContentRepository::cacheKey(ContentsType kind, bool categories)
{
    switch (kind) {
    case ContentsType::movie: return categories ? keys::savedMovieCategories : keys::savedMovies;
    case ContentsType::series: return categories ? keys::savedSeriesCategories : keys::savedSeries;
    case ContentsType::channel: return categories ? keys::savedChannelCategories : keys::savedChannels;
    case ContentsType::m3u: return keys::savedM3uData;
    default: return {};
    }
}

// Decides between three answers: a stored copy to use (Value), a date stamp that cannot be read
// (Unusable, on which callers give up without a download), or neither, which leaves the state as
// constructed and makes the caller download. The key is filled in for all three, because the
// caller stores its download under it.
ContentRepository::SavedData ContentRepository::getSavedData(ContentsType kind, bool categories)
{
    SavedData out;
    out.key = cacheKey(kind, categories);
    if (out.key.isEmpty())
        return out;
    const QDateTime now = clock::now();
    // A single stamp dates the lists of all kinds; there is no date per key.
    const QString stamp = m_storage->getCoreData(keys::savedContentUpdateDate);
    const store::SharedBytes stored = m_storage->getStringBytes(out.key);
    const QString nowStamp = now.toString(QLatin1String(kStampPattern));
    if (stamp.isEmpty()) {
        m_storage->saveCoreData(keys::savedContentUpdateDate, nowStamp);
        return out;
    }
    // The pattern stops at the hour, so the minutes are lost: a stamp written at 10:59 reads back
    // as 10:00 and runs out at 10:00 the next day, after 23 hours and one minute.
    const QDateTime then = QDateTime::fromString(stamp, QLatin1String(kStampPattern));
    if (!then.isValid()) {
        out.state = SavedData::State::Unusable;
        return out;
    }
    // The division drops the remainder: 86,399 seconds give 23 and the copy is still used, 86,400
    // give 24 and it is not. A stamp that lies in the future gives a negative number and so counts
    // as fresh. An empty stored text also leads to a download, whatever its age.
    if (then.secsTo(now) / 3600 >= 24 || stored.size() == 0) {
        m_storage->saveCoreData(keys::savedContentUpdateDate, nowStamp);
        return out;
    }
    out.state = SavedData::State::Value;
    out.value = stored;
    return out;
}

// Each title's built-in default is handed to getText along with its key, so the defaults live in
// SpecialTitles alone.
SpecialTitles ContentRepository::specialTitles() const
{
    SpecialTitles t;
    t.continueWatching = m_util->getText(text::continue_watching, t.continueWatching);
    t.movies = m_util->getText(text::movies, t.movies);
    t.series = m_util->getText(text::series, t.series);
    t.favorites = m_util->getText(text::favorites, t.favorites);
    t.recentlyViewed = m_util->getText(text::recently_viewed, t.recentlyViewed);
    t.all = m_util->getText(text::all, t.all);
    return t;
}

// Puts the app's own categories before the server's: for movies continue-watching, favourites and
// all; for series recently viewed, favourites and all; for channels the same without all.
void ContentRepository::addSpecialCategories(CategoryList& list, ContentsType kind) const
{
    // A list that failed to load stays empty, so the caller can still tell it from a loaded one;
    // special categories alone would hide the failure.
    if (list.isEmpty())
        return;
    using enum SpecialCategory;
    const SpecialTitles t = specialTitles();
    const std::pair<SpecialCategory, QString> first
        = kind == ContentsType::movie ? std::pair {ContinueWatching, t.continueWatching} : std::pair {Recent, t.recentlyViewed};
    if (kind == ContentsType::channel)
        prependSpecialCategories(list, {first, {Favorites, t.favorites}});
    else
        prependSpecialCategories(list, {first, {Favorites, t.favorites}, {All, t.all}});
}

// Reads the marks from storage into plain tables that a worker can hold by itself. Without
// `withProgress` the progress table stays empty; getContents asks for it for movies only, since
// the stored progress is that of movies.
MarkSets ContentRepository::marksOf(ContentsType kind, bool withProgress) const
{
    MarkSets m;
    m.favorites = MarkSets::toIds(m_storage->getFavoriteContents(kind));
    m.watched = MarkSets::toIds(m_storage->getWatchedContents(kind));
    if (withProgress)
        m.progress = MarkSets::continueProgress(m_storage->getStringData(keys::continueWatchMovies));
    return m;
}

// The common path of the Xtream lists. `decode` runs on a worker thread, so it must carry what it
// needs by value and not reach back into the repository. An empty list is returned for a failure
// as well as for a server that has nothing; the log tells them apart.
template<class T, class Decode>
QCoro::Task<QList<std::shared_ptr<T>>> ContentRepository::loadList(ContentsType kind, bool categories, QString action, Decode decode)
{
    // From here on getPrograms asks the server again instead of the last playlist's guide. This
    // happens before the first wait, so it holds even if the load fails.
    m_m3uActive = false;
    const SavedData cached = getSavedData(kind, categories);
    if (cached.state == SavedData::State::Unusable)
        co_return {};
    Decoded<T> decoded;
    if (cached.state == SavedData::State::Value) {
        const store::SharedBytes bytes = cached.value;
        // The lambda holds its own SharedBytes, which keeps the stored text alive for as long as
        // the worker reads it.
        QFuture<Decoded<T>> work = runInBackground([bytes, decode] { return decode(bytes, ReadMode::Keep); });
        decoded = co_await work;
        // A damaged copy ends the load here with no download in its place. Only an empty stored
        // array goes on to the request below.
        if (decoded.status == DecodeStatus::NotArray || decoded.status == DecodeStatus::ElementError) {
            qCWarning(lcContent).noquote() << "cached" << cached.key << "is unusable:" << decoded.error;
            co_return {};
        }
    }
    if (cached.state == SavedData::State::Nothing || decoded.status == DecodeStatus::EmptyArray) {
        const QString url = actionUrl(action);
        auto request = m_http->get(url, categories ? RequestLimits::small() : RequestLimits::large());
        HttpResponse response = co_await request;
        // An answer can arrive well and still not be JSON, such as an HTML page; it is refused
        // before it can reach the store.
        if (!response.ok || !response.isJson) {
            qCWarning(lcContent).noquote() << action << "failed:" << (response.ok ? QStringLiteral("not a JSON answer") : response.error);
            co_return {};
        }
        store::SharedBytes bytes = sharedBytes(std::move(response.body));
        // A large list is stored first, once every slice of it is known to parse, and then read
        // while its text is given back page by page: the answer and all its records are never in
        // memory together (for 100,000 movies, 20-25 MB less at the player's peak).
        bool stored = false;
        // The limit itself counts as large: 16,777,216 bytes take the store-first path, one byte
        // less does not.
        if (bytes.size() >= kLargeListBytes) {
            QFuture<bool> checking = runInBackground([copy = bytes]() mutable {
                const bool storable = isLargeStorableList(copy);
                copy = {}; // before the answer is known, so that the reading below may hold it alone
                return storable;
            });
            // Both steps must succeed. If a slice does not parse or the write fails, `stored`
            // stays false and the text is decoded in Keep mode, which can still name the faulty
            // element.
            if (co_await checking)
                stored = co_await m_storage->saveStringBytesWritten(cached.key, bytes);
        }
        QFuture<Decoded<T>> work;
        if (stored) {
            // The text is moved, not copied, so that this function no longer holds it and the
            // owner count in the job can come down to one. `bytes` must not be used after this
            // when `stored` is true.
            work = runInBackground([text = std::move(bytes), decode]() mutable {
                // Only a text this job alone holds is given back as it is read (the store let go
                // of it once written and reads it from the file from then on).
                const bool alone = text.owner.use_count() == 1;
                Decoded<T> d = decode(text, alone ? ReadMode::ReleaseAsRead : ReadMode::Keep);
                text = {}; // what is left of the answer goes here, not on the UI thread
                return d;
            });
        } else {
            // Copied here, unlike above, because the text is still needed for saving once it has
            // been decoded.
            work = runInBackground([bytes, decode] { return decode(bytes, ReadMode::Keep); });
        }
        decoded = co_await work;
        if (decoded.status == DecodeStatus::NotArray) {
            qCWarning(lcContent).noquote() << action << "answered" << decoded.error;
            co_return {};
        }
        // An empty array is not stored, so the next load asks the server again. `stored` also
        // guards `bytes`, which has been moved away in that case. The save comes before the check
        // for a faulty element, so such an answer is kept too.
        if (decoded.status != DecodeStatus::EmptyArray && !stored)
            m_storage->saveStringBytes(cached.key, bytes);
        if (decoded.status == DecodeStatus::ElementError) {
            qCWarning(lcContent).noquote() << action << decoded.error;
            co_return {};
        }
    }
    co_return decoded.records;
}

// Maps the kind to its server action and adds the special categories after loading, so they are
// never part of the stored text. Other kinds return at once, without a request and without
// changing m_m3uActive.
QCoro::Task<CategoryList> ContentRepository::getCategories(ContentsType kind)
{
    QString action;
    switch (kind) {
    case ContentsType::movie: action = QStringLiteral("get_vod_categories"); break;
    case ContentsType::series: action = QStringLiteral("get_series_categories"); break;
    case ContentsType::channel: action = QStringLiteral("get_live_categories"); break;
    default: co_return {};
    }
    auto loading
        = loadList<CategoryModel>(kind, true, action, [](const store::SharedBytes& b, ReadMode m) { return decodeCategories(b, m); });
    CategoryList list = co_await loading;
    addSpecialCategories(list, kind);
    co_return list;
}

// Serves movies and series only; channels have their own record type and go through getChannels.
// The marks are read before the load begins and copied into the decoder, so a mark changed while
// the list loads does not show in its records.
QCoro::Task<ContentList> ContentRepository::getContents(ContentsType kind)
{
    if (kind != ContentsType::movie && kind != ContentsType::series)
        co_return {};
    const MarkSets marks = marksOf(kind, kind == ContentsType::movie);
    const QString action = kind == ContentsType::movie ? QStringLiteral("get_vod_streams") : QStringLiteral("get_series");
    auto loading = loadList<ContentModel>(
        kind, false, action, [marks, kind](const store::SharedBytes& b, ReadMode m) { return decodeContents(b, kind, marks, m); });
    co_return co_await loading;
}

QCoro::Task<ChannelList> ContentRepository::getChannels()
{
    const MarkSets marks = marksOf(ContentsType::channel, false);
    auto loading = loadList<ChannelModel>(ContentsType::channel, false, QStringLiteral("get_live_streams"),
                                          [marks](const store::SharedBytes& b, ReadMode m) { return decodeChannels(b, marks, m); });
    co_return co_await loading;
}

// Fetches the details of one title; they are not stored. Kinds other than movie are asked for as
// series. Each failure gives an empty object, which readDetails answers with a result whose `ok`
// is not set.
QCoro::Task<JsonDoc> ContentRepository::getDetails(ContentsType kind, QString id)
{
    const QString url = kind == ContentsType::movie ? actionUrl(QStringLiteral("get_vod_info&vod_id=") + id)
                                                    : actionUrl(QStringLiteral("get_series_info&series_id=") + id);
    auto request = m_http->get(url);
    const HttpResponse response = co_await request;
    if (!response.ok || !response.isJson)
        co_return JsonDoc::emptyObject();
    auto doc = JsonDoc::parse(response.body);
    if (!doc || !doc->isObject())
        co_return JsonDoc::emptyObject();
    co_return *doc;
}

// Takes the texts out of a details answer. `ok` is set only once "info" has been found with a
// usable shape, so it says that the server answered, not that any text was found.
MediaDetails ContentRepository::readDetails(const JsonDoc& answer, ContentsType kind)
{
    MediaDetails d;
    if (!answer.isObject() || answer.isEmptyObject())
        return d;
    const auto info = answer.member("info");
    if (isNull(info) || !isObjectOrEmptyArray(*info))
        return d;
    // An empty array in place of the object ("info": []) is accepted as a title without details:
    // every text stays empty, yet `ok` becomes true.
    const bool empty = info->type() != simdjson::dom::element_type::OBJECT;
    // Servers differ in their types (a number for a duration, null for a missing cover, an array of
    // pictures): one odd member must not cost the others. The first key that gives a non-empty
    // text wins; the later keys are the names other servers use for the same field (a series'
    // summary is its "plot", its date "releaseDate").
    auto read = [&](std::initializer_list<const char*> names) {
        if (empty)
            return QString();
        const simdjson::dom::object o = info->get_object().value_unsafe();
        for (const char* name : names) {
            auto m = o[name];
            if (m.error())
                continue;
            // Strings are taken as they are, numbers and booleans in their text form, and null,
            // arrays and objects are passed over. With "description": "" and "plot": "A heist",
            // the first key yields nothing and the result is "A heist".
            const JsonField f = JsonField::of(m.value_unsafe());
            QString text;
            if (f.kind == JsonField::Kind::String)
                text = f.qstring();
            else if (f.kind != JsonField::Kind::Null && f.kind != JsonField::Kind::Array && f.kind != JsonField::Kind::Object)
                text = QString::fromStdString(f.textForm());
            if (!text.isEmpty())
                return text;
        }
        return QString();
    };
    d.description = read({"description", "plot"});
    d.trailer = read({"youtube_trailer"});
    d.cover = read({kind == ContentsType::series ? "cover" : "cover_big"});
    d.releaseDate = read({"releasedate", "releaseDate", "release_date"});
    d.cast = read({"cast"});
    d.duration = read({"duration"});
    d.director = read({"director"});
    d.ok = true;
    return d;
}

// Follows the source that was loaded last: the playlist's guide, which may still be loading and is
// then waited for, or the server's table for one stream.
QCoro::Task<GuideResult> ContentRepository::getPrograms(QString streamId)
{
    if (m_m3uActive) {
        // An M3U playlist's guide comes from its XMLTV files, in the same shape.
        auto waiting = m3uGuide();
        const std::shared_ptr<const XmltvGuide> guide = co_await waiting;
        if (!guide)
            co_return GuideResult {};
        XmltvGuide::Result r = guide->programsOf(streamId, clock::now());
        if (r.programs.isEmpty())
            co_return GuideResult {};
        co_return GuideResult {std::move(r.programs), std::move(r.current)};
    }
    auto request = m_http->get(actionUrl(QStringLiteral("get_simple_data_table&stream_id=") + streamId));
    const HttpResponse response = co_await request;
    if (!response.ok || !response.isJson)
        co_return GuideResult {};
    co_return parseGuide(response.body, clock::now());
}

// All or nothing: one listing that is no object, cannot be built or has an unreadable start
// empties the whole result. `programs` is left unset on failure, while an empty "epg_listings"
// array gives a list that is present and has no entries.
GuideResult ContentRepository::parseGuide(const QByteArray& body, const QDateTime& now)
{
    const GuideResult empty;
    const auto doc = JsonDoc::parse(body);
    if (!doc || !doc->isObject())
        return empty;
    const auto listings = doc->member("epg_listings");
    if (isNull(listings))
        return empty;
    if (listings->type() != simdjson::dom::element_type::ARRAY)
        return empty;

    // One pass: every listing becomes a record, and the first of today that contains "now" is current.
    const qint64 nowSeconds = now.toMSecsSinceEpoch() * 1000 / 1000 / 1000;
    const QDate today = now.date();
    GuideResult result;
    result.programs.emplace();
    RecordMap map;
    // (value_unsafe() of a temporary result returns a reference into it: keep the array in a variable.)
    const simdjson::dom::array items = listings->get_array().value_unsafe();
    for (simdjson::dom::element item : items) {
        if (item.type() != simdjson::dom::element_type::OBJECT)
            return empty;
        // One map serves all listings; without clearing it, a field missing from this listing
        // would keep the value of the one before.
        map.clear();
        map.addObject(item.get_object().value_unsafe());
        auto built = ProgramModel::fromJson(map);
        if (!built)
            return empty;
        bool ok = false;
        const qint64 start = built.value->startTimestamp.toLongLong(&ok);
        if (!ok)
            return empty;
        const QDateTime startAt = QDateTime::fromSecsSinceEpoch(start);
        if (!startAt.isValid())
            return empty;
        result.programs->push_back(built.value);
        // The stop time is read only for listings that start today, and only until a current one
        // is found, so an unreadable stop elsewhere does not spoil the result.
        if (!result.currentProgram && startAt.toLocalTime().date() == today) {
            const qint64 stop = built.value->stopTimestamp.toLongLong(&ok);
            if (!ok)
                return empty;
            // Both ends are exclusive: at exactly 20:00:00 neither the programme that stops then
            // nor the one that starts then is current.
            if (start < nowSeconds && nowSeconds < stop)
                result.currentProgram = built.value;
        }
    }
    return result;
}

// Loads a playlist from its stored copy or from `url`. No value means that it could not be had.
// The marks and titles are gathered here first, because the parsing runs on a worker that gets
// copies of them.
QCoro::Task<std::optional<CatalogueLists>> ContentRepository::parseM3U(QString url)
{
    const SavedData cached = getSavedData(ContentsType::m3u, false);
    if (cached.state == SavedData::State::Unusable)
        co_return std::nullopt;
    M3uMarks marks;
    auto set = [this](ContentsType k, bool fav) {
        return MarkSets::toSet(fav ? m_storage->getFavoriteContents(k) : m_storage->getWatchedContents(k));
    };
    marks.favoriteMovies = set(ContentsType::movie, true);
    marks.watchedMovies = set(ContentsType::movie, false);
    marks.favoriteSeries = set(ContentsType::series, true);
    marks.watchedSeries = set(ContentsType::series, false);
    marks.favoriteEpisods = set(ContentsType::episod, true);
    marks.watchedEpisods = set(ContentsType::episod, false);
    marks.favoriteChannels = set(ContentsType::channel, true);
    marks.watchedChannels = set(ContentsType::channel, false);
    const SpecialTitles titles = specialTitles();

    struct Work {
        std::optional<M3uParseResult> parsed;
        store::SharedBytes toSave; // the playlist text as one JSON string, when freshly downloaded
        QString error;
    };

    if (cached.state == SavedData::State::Value) {
        const store::SharedBytes bytes = cached.value;
        QFuture<Work> job = runInBackground([bytes, marks, titles] {
            Work w;
            simdjson::dom::parser parser;
            // The last argument tells simdjson not to copy the text into a buffer of its own, so
            // it may read a little past the end; the padding that SharedBytes carries makes room
            // for that.
            auto root = parser.parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
            if (root.error() || root.value_unsafe().type() != simdjson::dom::element_type::STRING) {
                w.error = QStringLiteral("the cached playlist is not a JSON text");
                return w;
            }
            // The view points into the parser's memory, so the parser has to live until parseM3u
            // is done.
            const std::string_view text = root.value_unsafe().get_string().value_unsafe();
            // An empty stored playlist leaves `parsed` unset without an error, which sends the
            // code below on to the download.
            if (!text.empty())
                w.parsed = parseM3u(text, marks, titles);
            return w;
        });
        Work w = co_await job;
        if (!w.error.isEmpty()) {
            qCWarning(lcM3u).noquote() << w.error;
            co_return std::nullopt;
        }
        if (w.parsed) {
            co_return adoptM3u(std::move(*w.parsed));
        }
    }

    auto request = m_http->get(url, RequestLimits::large());
    const HttpResponse response = co_await request;
    if (!response.isText()) {
        qCWarning(lcM3u).noquote() << "cannot load the playlist" << HttpClient::redacted(url) << ":"
                                   << (response.ok ? QStringLiteral("the answer is not text") : response.error);
        co_return std::nullopt;
    }
    const QByteArray body = response.body;
    QFuture<Work> job = runInBackground([body, marks, titles] {
        Work w;
        // `text` may point into this string or into `body`, so both are kept until the job ends.
        std::string storage;
        const std::string_view text
            = decodePlaylistText(std::string_view(body.constData(), static_cast<std::size_t>(body.size())), storage);
        // The playlist is wrapped as one JSON string, the form the cached path above expects. With
        // the `replace` handler, bytes that are not valid UTF-8 become replacement characters
        // instead of throwing. An empty text is not saved.
        if (!text.empty())
            w.toSave = store::SharedBytes::take(json::Json(std::string(text)).dump(-1, ' ', false, json::Json::error_handler_t::replace));
        w.parsed = parseM3u(text, marks, titles);
        return w;
    });
    Work w = co_await job;
    if (w.toSave)
        m_storage->saveStringBytes(cached.key, w.toSave);
    // Dereferenced without a check, since the download job sets `parsed` even for an empty text.
    co_return adoptM3u(std::move(*w.parsed));
}

CatalogueLists ContentRepository::adoptM3u(M3uParseResult parsed)
{
    // The entries it could not read, the streams' own options for the player, the guide on its
    // way, and the lists for the caller.
    for (const QString& line : std::as_const(parsed.diagnostics))
        qCWarning(lcM3u).noquote() << line;
    // Published as a map of const, so those who hold it can share it without one changing it under
    // another.
    StreamHeaderTable::publish(std::make_shared<const StreamHeaderMap>(std::move(parsed.headers)));
    startM3uGuide(std::move(parsed.guideUrls), std::move(parsed.guideChannels));
    // A member of a parameter is not moved by a plain return; without std::move the lists would be
    // copied.
    return std::move(parsed.lists);
}

// Waits for the guide of the playlist adopted last and gives null when there is none.
QCoro::Task<std::shared_ptr<const XmltvGuide>> ContentRepository::m3uGuide()
{
    using Guide = std::shared_ptr<const XmltvGuide>;
    // A default-constructed QFuture counts as cancelled, so this also covers the time before any
    // playlist was loaded, when waiting would make no sense.
    if (m_m3uGuide.isCanceled() || (!m_m3uGuide.isStarted() && !m_m3uGuide.isFinished()))
        co_return Guide {};
    // A copy is waited on because startM3uGuide may put a new future into the member meanwhile;
    // this caller keeps to the guide it asked for.
    const QFuture<std::shared_ptr<const XmltvGuide>> future = m_m3uGuide;
    co_await future;
    // A promise dropped before it got a result finishes its future without one, and result() must
    // not be called then.
    co_return future.resultCount() > 0 ? future.result() : Guide {};
}

// Replaces the current guide with a new one, to be filled later. The future is in place and
// started before the loading begins, so m3uGuide can wait for it from the moment this returns.
void ContentRepository::startM3uGuide(QStringList urls, QList<GuideChannel> channels)
{
    m_m3uActive = true;
    auto promise = std::make_shared<QPromise<std::shared_ptr<const XmltvGuide>>>();
    m_m3uGuide = promise->future();
    promise->start();
    // A loading still running for an earlier playlist sees that its number is no longer the latest
    // and does not store its guide. The number rises even when there are no URLs.
    const quint64 generation = ++m_guideGeneration;
    // Finished at once with null, so that a getPrograms call does not wait for a guide that will
    // not come.
    if (urls.isEmpty()) {
        promise->addResult(nullptr);
        promise->finish();
        return;
    }
    // Runs on by itself; it touches this repository only while it is alive.
    (void)loadM3uGuide(m_alive, this, generation, std::move(urls), std::move(channels), std::move(promise));
}

// Uses the stored guide if it is recent enough, otherwise downloads the guides one after another,
// merges them and stores the result. The arguments are taken by value because the coroutine
// outlives its caller. Each way out calls `finish`, which frees those waiting in m3uGuide.
QCoro::Task<> ContentRepository::loadM3uGuide(std::shared_ptr<bool> alive, ContentRepository* self, quint64 generation, QStringList urls,
                                              QList<GuideChannel> channels,
                                              std::shared_ptr<QPromise<std::shared_ptr<const XmltvGuide>>> promise)
{
    auto finish = [&promise](std::shared_ptr<const XmltvGuide> guide) {
        promise->addResult(std::move(guide));
        promise->finish();
    };
    const QDateTime now = clock::now();
    // The copy of the last day, when it is the same playlist's.
    {
        const QString stamp = self->m_storage->getStringData(keys::savedM3uGuideDate);
        bool ok = false;
        const qint64 savedAt = stamp.toLongLong(&ok);
        const store::SharedBytes saved = self->m_storage->getStringBytes(keys::savedM3uGuide);
        // Age is counted in seconds: a guide saved at second 1,000 is used up to second 87,399 and
        // no longer at 87,400. A save time in the future, as after the clock was set back, is
        // refused.
        if (ok && saved.size() > 0 && now.toSecsSinceEpoch() - savedAt < 24 * 3600 && now.toSecsSinceEpoch() >= savedAt) {
            // fromRawData makes no copy, so the captured `saved` is what keeps the bytes valid.
            // The limit is captured by value so that the worker does not touch the repository.
            QFuture<std::optional<XmltvGuide>> reading = QtConcurrent::run([saved, limit = self->m_keptGuideLimit] {
                return XmltvGuide::fromJson(QByteArray::fromRawData(saved.data(), static_cast<qsizetype>(saved.size())), limit);
            });
            std::optional<XmltvGuide> guide = co_await reading;
            if (guide) {
                finish(std::make_shared<const XmltvGuide>(std::move(*guide)));
                co_return;
            }
        }
    }

    // A client of its own, not the repository's m_http, so that a request under way does not
    // depend on the repository's lifetime.
    auto http = std::make_shared<HttpClient>();
    XmltvReadOptions options;
    options.window = XmltvGuide::windowAround(now);
    options.language = self->m_storage->getCoreData(keys::languageCode);
    auto guide = std::make_shared<XmltvGuide>();
    // The order of the URLs is their priority, since the merge below keeps what an earlier guide
    // gave for a channel. A guide that cannot be loaded is logged and skipped.
    for (const QString& url : std::as_const(urls)) {
        auto request = http->get(url, RequestLimits::large());
        HttpResponse response = co_await request;
        // The repository may have gone during the wait. `alive` is held by this coroutine too, so
        // it can be read even then, while `self` cannot.
        if (!*alive) {
            finish(nullptr);
            co_return;
        }
        if (!response.ok) {
            qCWarning(lcM3u).noquote() << "cannot load the guide" << HttpClient::redacted(url) << ":" << response.error;
            continue;
        }
        const QByteArray body = std::move(response.body);
        QFuture<std::pair<XmltvGuide, QString>> reading = QtConcurrent::run([body, channels, options] {
            XmltvGuide g;
            XmltvReader reader(channels, options, g);
            // Feeds the reader 1,048,576 bytes at a time: a body of 2,500,000 bytes goes in as two
            // full pieces and one of 402,848. A refused piece ends the feeding, but finish() still
            // runs before the error is read.
            constexpr qsizetype kPiece = 1 << 20;
            for (qsizetype at = 0; at < body.size(); at += kPiece)
                if (!reader.feed(QByteArrayView(body.constData() + at, std::min(kPiece, body.size() - at))))
                    break;
            reader.finish();
            return std::make_pair(std::move(g), reader.error());
        });
        auto [read, error] = co_await reading;
        if (!*alive) {
            finish(nullptr);
            co_return;
        }
        // An error is only logged; the programmes read before it are merged all the same.
        if (!error.isEmpty())
            qCWarning(lcM3u).noquote() << "guide" << HttpClient::redacted(url) << ":" << error;
        // A channel keeps the programmes of the first guide that has any for it.
        for (auto it = read.programmes.begin(); it != read.programmes.end(); ++it)
            if (!guide->programmes.contains(it.key()))
                guide->programmes.insert(it.key(), std::move(it.value()));
    }
    // Only the newest playlist's guide is written, and never an empty one, which would otherwise
    // stand in for a real guide for a day.
    if (generation == self->m_guideGeneration && !guide->isEmpty()) {
        QFuture<QByteArray> writing = QtConcurrent::run([guide] { return guide->toJson(); });
        const QByteArray compact = co_await writing;
        if (compact.size() > self->m_keptGuideLimit)
            qCWarning(lcM3u).noquote() << "the guide is too large to keep:" << compact.size() << "bytes";
        else if (*alive && generation == self->m_guideGeneration) {
            // The generation was looked at again because another playlist may have been adopted
            // during the conversion to JSON. The date is the moment this loading began, not the
            // moment of writing, so the day is counted from there.
            self->m_storage->saveStringBytes(keys::savedM3uGuide, sharedBytes(compact));
            self->m_storage->saveStringData(keys::savedM3uGuideDate, QString::number(now.toSecsSinceEpoch()));
        }
    }
    // Reached also when the guide was too large to keep or is no longer the newest: those who wait
    // for it still get it. An empty guide is given as null, which getPrograms takes as no guide.
    finish(guide->isEmpty() ? nullptr : std::shared_ptr<const XmltvGuide>(guide));
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/m3u/m3u_parser.h"
#include "core/models/catalogue.h"
#include "core/net/json_doc.h"
#include "core/repositories/catalogue_decode.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace qiro {

class HttpClient;
class StorageRepository;
class UtilRepository;
struct Session;

// The guide of one channel: every listing, and the one running now (the same record).
struct GuideResult {
    std::optional<ProgramList> programs;
    std::shared_ptr<ProgramModel> currentProgram;
};

// What the detail screen shows of a movie's or a series' "info"; every field is set when `ok`, none
// when the answer had no usable "info".
struct MediaDetails {
    std::optional<QString> description;
    std::optional<QString> trailer; // "youtube_trailer", "" included
    std::optional<QString> cover; // "cover" of a series, "cover_big" of a movie
    std::optional<QString> releaseDate;
    std::optional<QString> cast;
    std::optional<QString> duration;
    std::optional<QString> director;
    bool ok = false;
};

// Loads the catalogue of the selected playlist from its Xtream server or its M3U playlist, with
// a copy of every list kept in the playlist store for a day.
class ContentRepository {
public:
    ContentRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util, std::shared_ptr<Session> session);
    ~ContentRepository();

    QCoro::Task<CategoryList> getCategories(ContentsType kind);
    QCoro::Task<ContentList> getContents(ContentsType kind);
    QCoro::Task<ChannelList> getChannels();
    // The "get_vod_info" (movie) or "get_series_info" answer object; an empty object on failure.
    QCoro::Task<JsonDoc> getDetails(ContentsType kind, QString id);
    // The "info" of a details answer; not ok when the answer is empty or has no "info" (or a null
    // one, or one that is no object). Each member is read on its own in text form: absent or null
    // gives "", a number its decimal text, an array or object "" (never the whole reading).
    static MediaDetails readDetails(const JsonDoc& answer, ContentsType kind);
    QCoro::Task<GuideResult> getPrograms(QString streamId);
    // The guide answer read in one pass, with "now" taken once.
    static GuideResult parseGuide(const QByteArray& body, const QDateTime& now);
    // Downloads (or takes the cached copy of) an M3U playlist and parses it; nullopt when the
    // playlist could not be had at all.
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url);

    struct SavedData {
        enum class State { Nothing, Value, Unusable } state = State::Nothing;
        store::SharedBytes value; // the JSON text under the key
        QString key;
    };
    // The cache lookup with its one device-wide stamp.
    SavedData getSavedData(ContentsType kind, bool categories);
    static QString cacheKey(ContentsType kind, bool categories);

    // The special categories at the head of a non-empty category list.
    void addSpecialCategories(CategoryList& list, ContentsType kind) const;
    SpecialTitles specialTitles() const;

    HttpClient* http() const { return m_http.get(); }

    // The guide of the M3U playlist read last, once its XMLTV files are in (or their copy from
    // the playlist store, for a day); null when it names none or none could be read.
    QCoro::Task<std::shared_ptr<const XmltvGuide>> m3uGuide();
    // The largest kept guide saved to and read back from the playlist store; a larger one is used
    // for this run only (XmltvGuide::kMaxKeptBytes unless a test sets a small one).
    void setKeptGuideLimit(qsizetype bytes) { m_keptGuideLimit = bytes; }

private:
    CatalogueLists adoptM3u(M3uParseResult parsed);
    void startM3uGuide(QStringList urls, QList<GuideChannel> channels);
    static QCoro::Task<> loadM3uGuide(std::shared_ptr<bool> alive, ContentRepository* self, quint64 generation, QStringList urls,
                                      QList<GuideChannel> channels, std::shared_ptr<QPromise<std::shared_ptr<const XmltvGuide>>> promise);
    template<class T, class Decode>
    QCoro::Task<QList<std::shared_ptr<T>>> loadList(ContentsType kind, bool categories, QString action, Decode decode);
    MarkSets marksOf(ContentsType kind, bool withProgress) const;
    QString actionUrl(const QString& action) const;

    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<HttpClient> m_http;

    // The M3U guide: whether the playlist read last is an M3U one, and its guide as it comes.
    bool m_m3uActive = false;
    QFuture<std::shared_ptr<const XmltvGuide>> m_m3uGuide;
    quint64 m_guideGeneration = 0;
    qsizetype m_keptGuideLimit = XmltvGuide::kMaxKeptBytes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qiro

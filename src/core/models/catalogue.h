// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The catalogue records. Records are shared by pointer between the stores' states and the screens;
// after construction only the marks (liked, watched, progress) and the late fields (programs,
// seasons, episods) change, in place.

#include "core/models/contents_type.h"
#include "core/models/record_map.h"

#include <QList>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace qiro {

// A built record or the type error that stopped it.
template<class T>
struct Built {
    std::shared_ptr<T> value;
    TypeError error;
    explicit operator bool() const { return value != nullptr; }
    static Built fail(TypeError e) { return Built {nullptr, std::move(e)}; }
};

// A list a record is given after it is built (a series' seasons and episodes once its details are
// read, a channel's programmes once its guide is), absent until then. It holds one pointer: most
// records never get one, and a list held in place would cost every record of a catalogue of
// 100,000 its whole size. The same reading as std::optional: test it, then use `*` or `->`.
template<class T>
class LateList {
public:
    LateList() = default;
    LateList(QList<T> list) : m_list(std::make_unique<QList<T>>(std::move(list))) { }
    LateList(const LateList& other) : m_list(other.m_list ? std::make_unique<QList<T>>(*other.m_list) : nullptr) { }
    LateList(LateList&&) noexcept = default;
    LateList& operator=(const LateList& other)
    {
        if (this != &other)
            m_list = other.m_list ? std::make_unique<QList<T>>(*other.m_list) : nullptr;
        return *this;
    }
    LateList& operator=(LateList&&) noexcept = default;
    LateList& operator=(QList<T> list)
    {
        m_list = std::make_unique<QList<T>>(std::move(list));
        return *this;
    }

    bool has_value() const { return m_list != nullptr; }
    explicit operator bool() const { return has_value(); }
    QList<T>& operator*() { return *m_list; }
    const QList<T>& operator*() const { return *m_list; }
    QList<T>* operator->() { return m_list.get(); }
    const QList<T>* operator->() const { return m_list.get(); }

private:
    std::unique_ptr<QList<T>> m_list;
};

struct CategoryModel {
    QString id;
    QString title;
    static Built<CategoryModel> fromJson(const RecordMap& m);
    static std::shared_ptr<CategoryModel> make(QString id, QString title);
};

struct ProgramModel {
    QString id;
    QString title; // base64 as received; empty when the listing had none
    bool hasTitle = false;
    QString startTimestamp;
    QString stopTimestamp;
    bool hasArchive = false;
    bool archiveStated = false; // the listing said whether the server kept it ("has_archive")
    static Built<ProgramModel> fromJson(const RecordMap& m);
    // On air at `now`: it starts on today's local date, and start < now < stop in whole seconds.
    bool isOnAir(const QDateTime& now) const;
};

using ProgramList = QList<std::shared_ptr<ProgramModel>>;

struct ChannelModel {
    QString id;
    QString title;
    RecordText icon;
    RecordText addedAt;
    QString extension;
    bool tvArchive = false;
    // How many days back the server keeps its programmes (Xtream "tv_archive_duration"; an M3U
    // entry's "catchup-days", "timeshift" or "tvg-rec"); 0 when it keeps none or did not say.
    int archiveDays = 0;
    // An M3U entry's catch-up: how its archive is addressed ("catchup") and the address template
    // ("catchup-source"), as written.
    QString catchupMode;
    QString catchupSource;
    QString categoryId;
    RecordText m3uUrl;
    LateList<std::shared_ptr<ProgramModel>> programs;
    bool liked = false;
    bool watched = false;
    static Built<ChannelModel> fromJson(const RecordMap& m);

    // The values a channel is built from, picked out of its object by the caller (null: absent);
    // `fromJson` reads them by key, a list's decoder as it walks the object once.
    struct Fields {
        JsonField streamId, name, icon, added, extension, tvArchive, archiveDuration, categoryId, m3uUrl, liked, watched;
    };
    static Built<ChannelModel> fromFields(const Fields& f);
};

struct SeasonModel {
    QString title;
    QString cover;
    QString number;
    QString releaseDate;
    static Built<SeasonModel> fromJson(const RecordMap& m);
};

struct EpisodModel {
    QString id;
    QString seriesId;
    QString title;
    RecordText icon;
    QString season;
    QString extension;
    RecordText addedAt;
    RecordText m3uUrl;
    bool liked = false;
    bool watched = false;
    double progress = 0.0;
    static Built<EpisodModel> fromJson(const RecordMap& m);
};

using SeasonList = QList<std::shared_ptr<SeasonModel>>;
using EpisodList = QList<std::shared_ptr<EpisodModel>>;

struct ContentModel {
    QString id;
    QString categoryId;
    QString title;
    RecordText icon;
    QString rating;
    QString extension;
    RecordText addedAt;
    RecordText m3uUrl;
    RecordText trailer;
    bool liked = false;
    bool watched = false;
    double progress = 0.0;
    LateList<std::shared_ptr<SeasonModel>> seasons;
    LateList<std::shared_ptr<EpisodModel>> episods;
    static Built<ContentModel> fromJson(const RecordMap& m);

    // As for channels: the values a movie or series is built from, by the keys `fromJson` reads.
    struct Fields {
        JsonField id, categoryId, title, icon, rating, extension, added, m3uUrl, trailer, liked, watched, progress;
    };
    static Built<ContentModel> fromFields(const Fields& f);
};

using CategoryList = QList<std::shared_ptr<CategoryModel>>;

// The first record of a list with the id, or none.
template<class List>
typename List::value_type findById(const List& list, const QString& id)
{
    for (const auto& r : list)
        if (r->id == id)
            return r;
    return {};
}
using ChannelList = QList<std::shared_ptr<ChannelModel>>;
using ContentList = QList<std::shared_ptr<ContentModel>>;

} // namespace qiro

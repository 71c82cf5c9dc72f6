// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalogue.h"

#include "core/util/text_arena.h"

namespace qiro {

namespace {

// Ten years: more is no archive any server keeps, and a larger count would overflow the seconds.
constexpr double kMostArchiveDays = 3650;

// The fallback is needed twice: the default handed to textForm does not cover a title whose text
// form is itself empty, so that case is caught afterwards. The result is never empty.
QString titleForm(const JsonField& f)
{
    QString t = field::textForm(f, QStringLiteral("Unknown"));
    return t.isEmpty() ? QStringLiteral("Unknown") : t;
}

// Servers send the archive's days as a number or as its text; anything else (or a nonsense count)
// means no archive rather than a channel that cannot be read.
int archiveDaysOf(const JsonField& f)
{
    // Starts at 0 so that a field that is neither number nor string falls through to the range
    // check and gives no archive.
    double days = 0;
    if (f.isNumber()) {
        days = f.number();
    } else if (f.kind == JsonField::Kind::String) {
        bool ok = false;
        // The text is read as a double, so " 7 " gives 7 and "7.5" is accepted too; empty text or
        // words clear `ok` and give 0.
        days = toQString(f.s).trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    }
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined; NaN fails both comparisons and ends as 0. Fractions are cut: 7.9 gives 7, 0.5
    // gives 0, 3650 is kept and 3651 gives 0.
    return days >= 1 && days <= kMostArchiveDays ? static_cast<int>(days) : 0;
}

} // namespace

// Leaves the enclosing function at the first field that is refused, so a half-filled record is
// never returned. The function must have a local `error` that `expr` fills and an alias `Self` for
// the model it builds.
#define QIRO_TRY(expr)                                                                                                                     \
    if (!(expr))                                                                                                                           \
        return Built<Self>::fail(std::move(error));

Built<CategoryModel> CategoryModel::fromJson(const RecordMap& m)
{
    using Self = CategoryModel;
    TypeError error;
    auto r = makeRecord<CategoryModel>();
    QIRO_TRY(field::requiredText(m, "id", r->id, error));
    // Cannot fail the category: only the id decides whether it is built.
    r->title = titleForm(field::valueOf(m, "title"));
    return {r, {}};
}

// Takes both texts as they are: unlike fromJson, an empty title is not replaced here.
std::shared_ptr<CategoryModel> CategoryModel::make(QString id, QString title)
{
    return makeRecord<CategoryModel>(CategoryModel {std::move(id), std::move(title)});
}

Built<ProgramModel> ProgramModel::fromJson(const RecordMap& m)
{
    using Self = ProgramModel;
    TypeError error;
    auto r = makeRecord<ProgramModel>();
    QIRO_TRY(field::requiredText(m, "id", r->id, error));
    // The channel id is read only for its check: a value that field::text refuses fails the
    // programme, while an accepted one is dropped.
    QString ignored;
    QIRO_TRY(field::text(m, "channel_id", QStringLiteral(""), ignored, error));
    // hasTitle keeps a programme without a title apart from one whose title is empty.
    if (m.contains("title")) {
        r->title = field::textForm(m, "title");
        r->hasTitle = true;
    }
    // Both times stay text here and are not checked to be numbers; isOnAir converts them and copes
    // with those that are not.
    QIRO_TRY(field::requiredText(m, "start_timestamp", r->startTimestamp, error));
    QIRO_TRY(field::requiredText(m, "stop_timestamp", r->stopTimestamp, error));
    r->hasArchive = field::textForm(m, "has_archive", QStringLiteral("0")) == QLatin1String("1");
    // hasArchive is also false for a stated 0, so this flag records whether the field held
    // anything but null.
    r->archiveStated = field::valueOf(m, "has_archive").kind != JsonField::Kind::Null;
    return {r, {}};
}

// Both bounds are exclusive, and the programme must have started on the local date of `now`. One
// that runs from 23:30 to 00:30 is on air at 23:45 but no longer at 00:15.
bool ProgramModel::isOnAir(const QDateTime& now) const
{
    bool okStart = false, okStop = false;
    const qint64 start = startTimestamp.toLongLong(&okStart);
    const qint64 stop = stopTimestamp.toLongLong(&okStop);
    // A failed conversion yields 0, which would otherwise pass for the epoch as a real time.
    if (!okStart || !okStop)
        return false;
    const qint64 at = now.toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(start).toLocalTime().date() == now.toLocalTime().date() && start < at && at < stop;
}

Built<ChannelModel> ChannelModel::fromJson(const RecordMap& m)
{
    using field::valueOf;
    // The values are matched to Fields by position, so their order here must follow its
    // declaration.
    return fromFields({valueOf(m, "stream_id"), valueOf(m, "name"), valueOf(m, "stream_icon"), valueOf(m, "added"),
                       valueOf(m, "container_extension"), valueOf(m, "tv_archive"), valueOf(m, "tv_archive_duration"),
                       valueOf(m, "category_id"), valueOf(m, "m3u_url"), valueOf(m, "liked"), valueOf(m, "watched")});
}

Built<ChannelModel> ChannelModel::fromFields(const Fields& f)
{
    using Self = ChannelModel;
    TypeError error;
    auto r = makeRecord<ChannelModel>();
    r->id = field::textForm(f.streamId);
    r->title = titleForm(f.name);
    QIRO_TRY(field::text(f.icon, "stream_icon", "", r->icon, error));
    QIRO_TRY(field::text(f.added, "added", "", r->addedAt, error));
    QIRO_TRY(field::text(f.extension, "container_extension", QStringLiteral("ts"), r->extension, error));
    // Only the number 1 counts, not the text "1", whereas archiveDaysOf also accepts text. The two
    // are read independently, so archiveDays may be set while tvArchive is false.
    r->tvArchive = f.tvArchive.isNumber() && f.tvArchive.number() == 1.0;
    r->archiveDays = archiveDaysOf(f.archiveDuration);
    QIRO_TRY(field::text(f.categoryId, "category_id", QStringLiteral(""), r->categoryId, error));
    QIRO_TRY(field::text(f.m3uUrl, "m3u_url", "", r->m3uUrl, error));
    QIRO_TRY(field::flag(f.liked, "liked", r->liked, error));
    QIRO_TRY(field::flag(f.watched, "watched", r->watched, error));
    return {r, {}};
}

Built<SeasonModel> SeasonModel::fromJson(const RecordMap& m)
{
    using Self = SeasonModel;
    TypeError error;
    auto r = makeRecord<SeasonModel>();
    QIRO_TRY(field::text(m, "name", QStringLiteral("Unknown"), r->title, error));
    QIRO_TRY(field::text(m, "cover", QStringLiteral(""), r->cover, error));
    // Kept as text and without a QIRO_TRY, so the season number cannot fail the record.
    r->number = field::textForm(m, "season_number");
    QIRO_TRY(field::text(m, "releaseDate", QStringLiteral(""), r->releaseDate, error));
    return {r, {}};
}

Built<EpisodModel> EpisodModel::fromJson(const RecordMap& m)
{
    using Self = EpisodModel;
    TypeError error;
    auto r = makeRecord<EpisodModel>();
    QIRO_TRY(field::requiredText(m, "id", r->id, error));
    r->seriesId = field::textForm(m, "series_id");
    QIRO_TRY(field::text(m, "title", QStringLiteral("Unknown"), r->title, error));
    QIRO_TRY(field::text(m, "movie_image", "", r->icon, error));
    // An episode's season falls back to "1", and like series_id it never fails the record; the id
    // and the fields under QIRO_TRY can.
    r->season = field::textForm(m, "season", QStringLiteral("1"));
    QIRO_TRY(field::text(m, "container_extension", QStringLiteral("mp4"), r->extension, error));
    QIRO_TRY(field::text(m, "added", "", r->addedAt, error));
    QIRO_TRY(field::text(m, "m3u_url", "", r->m3uUrl, error));
    QIRO_TRY(field::flag(m, "liked", r->liked, error));
    QIRO_TRY(field::flag(m, "watched", r->watched, error));
    QIRO_TRY(field::number(m, "progress", r->progress, error));
    return {r, {}};
}

Built<ContentModel> ContentModel::fromJson(const RecordMap& m)
{
    using field::valueOf;
    return fromFields({valueOf(m, "id"), valueOf(m, "category_id"), valueOf(m, "title"), valueOf(m, "icon"), valueOf(m, "rating"),
                       valueOf(m, "extension"), valueOf(m, "added"), valueOf(m, "m3u_url"), valueOf(m, "trailer"), valueOf(m, "liked"),
                       valueOf(m, "watched"), valueOf(m, "progress")});
}

Built<ContentModel> ContentModel::fromFields(const Fields& f)
{
    using Self = ContentModel;
    TypeError error;
    auto r = makeRecord<ContentModel>();
    QIRO_TRY(field::requiredText(f.id, "id", r->id, error));
    // Required here, whereas a channel gets by with an empty default for its category.
    QIRO_TRY(field::requiredText(f.categoryId, "category_id", r->categoryId, error));
    r->title = titleForm(f.title);
    QIRO_TRY(field::text(f.icon, "icon", "", r->icon, error));
    QIRO_TRY(field::text(f.rating, "rating", QStringLiteral("0.0"), r->rating, error));
    QIRO_TRY(field::text(f.extension, "extension", QStringLiteral(""), r->extension, error));
    QIRO_TRY(field::text(f.added, "added", "0", r->addedAt, error));
    // The default above does not rule out an empty text, so it is replaced here and addedAt always
    // holds something, "0" at the least.
    if (r->addedAt.isEmpty())
        r->addedAt = RecordText::fromUtf8("0");
    QIRO_TRY(field::text(f.m3uUrl, "m3u_url", "", r->m3uUrl, error));
    QIRO_TRY(field::text(f.trailer, "trailer", "", r->trailer, error));
    QIRO_TRY(field::flag(f.liked, "liked", r->liked, error));
    QIRO_TRY(field::flag(f.watched, "watched", r->watched, error));
    QIRO_TRY(field::number(f.progress, "progress", r->progress, error));
    return {r, {}};
}

#undef QIRO_TRY

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player_repository.h"

#include "core/models/catalogue.h"
#include "core/registry/session.h"
#include "core/repositories/archive_address.h"
#include "core/repositories/catalogue_decode.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "core/util/text_keys.h"

#include <QStringList>

namespace qiro {

namespace {

// The history lists keep their empty pieces: "" splits into one empty entry, which is why the
// first watched id is stored as "id," and the first favourite as ",id".
QStringList splitKeepingEmpty(const QString& text) { return text.split(QLatin1Char(',')); }

} // namespace

// Only takes shared ownership of the three services. No HTTP client is made here: archiveUrl
// creates it when it first has two addresses to decide between. The session is read again on every
// call, so a playlist selected later takes effect without rebuilding this object.
PlayerRepository::PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<StorageRepository> storage,
                                   std::shared_ptr<Session> session)
    : m_util(std::move(util)), m_storage(std::move(storage)), m_session(std::move(session))
{ }

PlayerRepository::~PlayerRepository() = default;

// Joins host, kind, username, password and id with slashes, then adds a dot and the extension.
// Movie 55 with extension mkv ends in "/movie/user/password/55.mkv". The parts are used exactly as
// the session holds them.
QString PlayerRepository::getPlayUrl(const QString& kind, const QString& id, const QString& extension) const
{
    QString ext = extension;
    if (kind == QLatin1String("live")) {
        const QString format = m_storage->getCoreData(keys::streamFormat);
        // "1" forces ts and "2" forces m3u8. Any other stored value, including none, leaves the
        // choice to the session's extension, which PlaylistRepository::setStreamFormat sets when a
        // playlist is selected.
        ext = format == QLatin1String("1") ? QStringLiteral("ts")
            : format == QLatin1String("2") ? QStringLiteral("m3u8")
                                           : m_session->liveStreamExtension;
    }
    const Session& s = *m_session;
    return s.xtreamHost + QLatin1Char('/') + kind + QLatin1Char('/') + s.xtreamUsername + QLatin1Char('/') + s.xtreamPassword
        + QLatin1Char('/') + id + QLatin1Char('.') + ext;
}

QString PlayerRepository::playUrl(const QString& m3uUrl, const QString& kind, const QString& id, const QString& extension) const
{
    return m_session->isM3u ? m3uUrl : getPlayUrl(kind, id, extension);
}

QString PlayerRepository::playUrl(const ChannelModel& channel) const
{
    return playUrl(channel.m3uUrl, QStringLiteral("live"), channel.id, channel.extension);
}

QString PlayerRepository::playUrl(const ContentModel& movie) const
{
    return playUrl(movie.m3uUrl, QStringLiteral("movie"), movie.id, movie.extension);
}

QString PlayerRepository::playUrl(const EpisodModel& episode) const
{
    return playUrl(episode.m3uUrl, QStringLiteral("series"), episode.id, episode.extension);
}

QStringList PlayerRepository::archiveUrls(const ChannelModel& channel, const ProgramModel& program) const
{
    const Session& s = *m_session;
    // One clock reading serves both the span and the M3U address, so the two cannot disagree about
    // what is already past.
    const qint64 now = clock::now().toSecsSinceEpoch();
    const std::optional<ArchiveSpan> span = archiveSpan(channel, program, s.isM3u, now);
    if (!span)
        return {};
    if (!s.isM3u)
        return xtreamArchiveUrls({s.xtreamHost, s.xtreamUsername, s.xtreamPassword, serverTimeZone(s.xtreamTimeZone)}, channel.id, *span);
    const QString url = m3uArchiveUrl(channel, *span, now);
    // An empty address becomes an empty list, because callers read a non-empty list as "can be
    // replayed".
    return url.isEmpty() ? QStringList() : QStringList {url};
}

// Takes the list by value because the coroutine still needs it after the wait, when a caller's own
// list may be gone.
QCoro::Task<QString> PlayerRepository::archiveUrl(QStringList urls)
{
    // With one address there is no alternative to choose, so nothing is asked. An empty list gives
    // an empty string, since value(0) tolerates a missing index.
    if (urls.size() < 2)
        co_return urls.value(0);
    if (!m_http)
        m_http = std::make_unique<HttpClient>();
    // The answer is a stream: its first bytes pass the size limit and end the request, which is
    // all there is to know.
    auto asking = m_http->get(urls.front(), kArchiveProbe);
    const HttpResponse response = co_await asking;
    // Only a 404 moves on to the second address; any other status keeps the first.
    co_return response.status == 404 ? urls[1] : urls.front();
}

// Puts the entry at the front, so the newest comes first: "7," becomes "9,7," after 9 is watched.
// A kind without a key in the store gives false and writes nothing.
QCoro::Task<bool> PlayerRepository::watched(ContentsType kind, QString entry)
{
    const QString key = StorageRepository::watchedKey(kind);
    if (key.isEmpty())
        co_return false;
    QStringList list = splitKeepingEmpty(m_storage->getStringData(key));
    // An entry already in the list keeps its place and nothing is written. The result is then
    // whether the store is open, so that false still means there is no store to hold the mark.
    if (list.contains(entry))
        co_return m_storage->playlistStoreIsOpen();
    list.prepend(entry);
    co_return m_storage->saveStringData(key, list.join(QLatin1Char(',')));
}

// Toggles the entry: a listed one is removed, an unlisted one goes to the end. Starting from "",
// liking 7 stores ",7" and liking it again stores "".
QCoro::Task<bool> PlayerRepository::liked(ContentsType kind, QString entry)
{
    const QString key = StorageRepository::favoriteKey(kind);
    if (key.isEmpty())
        co_return false;
    QStringList list = splitKeepingEmpty(m_storage->getStringData(key));
    const qsizetype at = list.indexOf(entry);
    if (at >= 0)
        list.removeAt(at);
    else
        list.append(entry);
    co_return m_storage->saveStringData(key, list.join(QLatin1Char(',')));
}

QString PlayerRepository::continueKey(ContentsType kind)
{
    return kind == ContentsType::episod ? QString(keys::continueWatchEpisods) : QString(keys::continueWatchMovies);
}

QString PlayerRepository::progressText(double progress) { return QString::number(progress, 'f', 2); }

QCoro::Task<bool> PlayerRepository::saveToContinueWatching(ContentsType kind, QString key, double progress)
{
    const QString listKey = continueKey(kind);
    const QString entry = key + QLatin1Char('-') + progressText(progress);
    QStringList list = splitKeepingEmpty(m_storage->getStringData(listKey));
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Compares the key alone, because the old entry carries a different position and would not
        // match as a whole. Stopping at the first match is enough, since each save removes the
        // previous entry before adding its own.
        if (MarkSets::continueEntryKey(list[i]) == key) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(entry);
    co_return m_storage->saveStringData(listKey, list.join(QLatin1Char(',')));
}

void PlayerRepository::volumDown(PlayerEngine& engine) { engine.setVolume(engine.volume() - kVolumeStep); }

void PlayerRepository::volumUp(PlayerEngine& engine) { engine.setVolume(engine.volume() + kVolumeStep); }

void PlayerRepository::seekPreview(PlayerEngine& engine)
{
    const auto position = engine.position();
    // Less than one step from the start goes to zero, so the target is never negative: 12 seconds
    // becomes 0, 45 becomes 15.
    engine.seekTo(position >= kSeekStep ? position - kSeekStep : std::chrono::microseconds(0));
}

void PlayerRepository::seekForward(PlayerEngine& engine)
{
    const auto duration = engine.duration();
    // Nothing to seek in a stream without a duration (a live channel, or one not known yet): the
    // plain rule would jump back to its start.
    if (duration <= std::chrono::microseconds(0))
        return;
    const auto target = engine.position() + kSeekStep;
    engine.seekTo(target <= duration ? target : duration);
}

// Keeps the engine's order and lets the first track of a language stand for the later ones. "auto"
// and "no" are compared by id instead, so each is offered once whatever language it carries.
TrackList PlayerRepository::trackChoices(const TrackList& tracks)
{
    TrackList out;
    for (const Track& t : tracks) {
        const bool special = t.id == QLatin1String("auto") || t.id == QLatin1String("no");
        const bool taken
            = std::any_of(out.begin(), out.end(), [&](const Track& c) { return special ? c.id == t.id : c.language == t.language; });
        if (!taken)
            out << t;
    }
    return out;
}

int PlayerRepository::chooserHeight(int choices)
{
    // Grows by 50 per choice on top of a fixed 200 and stops at 600: three choices give 350, while
    // eight or more give 600.
    constexpr int perChoice = 50, frame = 200, most = 600;
    return std::min(perChoice * choices + frame, most);
}

namespace {

PlayerRepository::TrackChooser chooser(const TrackList& tracks, const Track& current, QString title, QString emptyText)
{
    PlayerRepository::TrackChooser out;
    out.title = std::move(title);
    // Also true for an empty list, so an engine without tracks and one that offers only "auto" and
    // "no" both end in the empty text. The early return leaves the selection at -1 and the height
    // at 0.
    const bool nothing = std::all_of(tracks.begin(), tracks.end(),
                                     [](const Track& t) { return t.id == QLatin1String("auto") || t.id == QLatin1String("no"); });
    if (nothing) {
        out.emptyText = std::move(emptyText);
        return out;
    }
    out.choices = PlayerRepository::trackChoices(tracks);
    // Looked up in the reduced list, because the index must fit the choices shown and not the
    // engine's own track list.
    out.selected = static_cast<int>(out.choices.indexOf(current));
    out.dialogHeight = PlayerRepository::chooserHeight(static_cast<int>(out.choices.size()));
    return out;
}

} // namespace

// Changes nothing in the engine, which is const here; it only gathers what the subtitle dialog
// shows.
PlayerRepository::TrackChooser PlayerRepository::setSubtitle(const PlayerEngine& engine) const
{
    return chooser(engine.subtitleTracks(), engine.currentSubtitleTrack(), m_util->getText(text::subtitle),
                   m_util->getText(text::no_subtitles_exists));
}

PlayerRepository::TrackChooser PlayerRepository::setAutioTrack(const PlayerEngine& engine) const
{
    return chooser(engine.audioTracks(), engine.currentAudioTrack(), m_util->getText(text::audio_track),
                   m_util->getText(text::no_audio_track_exists));
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player_bar_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "player/mpv_engine.h"

namespace qiro {

// Keeps the state behind a player's control bar and passes each change on to the parts that act on
// it. The setters for a channel, movie, episode or plain stream first store the item, then go
// through setContent, which informs the status, transport and watch parts and emits
// contentChanged, and finally rebuild the programme rows. Keys and track choices go the other way,
// to the transport or the engine. The stores have to be attached before catalogue items are set,
// since category and series titles are looked up in the content state.
PlayerBarController::PlayerBarController(QObject* parent) : ScreenController(parent)
{
    connect(&m_status, &StreamStatus::statusChanged, this, &PlayerBarController::statusChanged);
    connect(&m_visibility, &ControlsVisibility::shownChanged, this, [this] {
        // Which programme is on air changes with the time: it is worked out again for every showing.
        if (m_visibility.shown())
            refreshPrograms();
        emit controlsShownChanged();
        // panelsShown is worked out from controlsShown and small, so it has to be announced along
        // with either of them.
        emit panelsShownChanged();
    });
}

// Delegating first makes the connections before wire runs; stores is dereferenced, so it must not
// be null.
PlayerBarController::PlayerBarController(AppStores* stores, QObject* parent) : PlayerBarController(parent) { wire(*stores); }

void PlayerBarController::attach(AppStores& stores)
{
    m_content = stores.content();
    const Services& services = stores.services();
    m_util = services.util.get();
    // The player repository is kept alive by a shared pointer, while m_util only watches its
    // object and turns null if that goes.
    m_player = services.player;
    m_watch.setStores(&stores);
    m_subtitleSize = m_util->getSubtitleSize();
    emit subtitleSizeChanged();
}

void PlayerBarController::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    // Held through a QPointer, so it becomes null when the engine is destroyed; prepareChooser and
    // choose test it for that reason.
    m_engine = engine;
    m_status.setEngine(engine);
    m_transport.setEngine(engine);
    emit engineChanged();
}

void PlayerBarController::setSmall(bool small)
{
    if (m_small == small)
        return;
    m_small = small;
    emit smallChanged();
    // Sent even if the controls are hidden, when panelsShown is false before and after.
    emit panelsShownChanged();
}

// Callers set m_channel and m_now first, because listeners to contentChanged read them straight
// away. There is no check for an unchanged item, so each call informs the parts and emits again.
void PlayerBarController::setContent(ContentsType kind, const QString& id, const QString& seriesId, const QString& title)
{
    m_kind = kind;
    m_title = title;
    m_status.setLive(kind == ContentsType::channel);
    m_transport.setLive(kind == ContentsType::channel);
    m_watch.itemShown(kind, id, seriesId);
    emit contentChanged();
}

void PlayerBarController::setSkippable(bool previous, bool next)
{
    if (m_canSkipPrevious == previous && m_canSkipNext == next)
        return;
    m_canSkipPrevious = previous;
    m_canSkipNext = next;
    emit skipsChanged();
}

QString PlayerBarController::categoryTitle(ContentsType kind, const QString& id) const
{
    if (id.isEmpty())
        return {};
    const ContentState& s = m_content->state();
    // Every kind but channel is looked up among the movie categories; an id found in neither list
    // gives an empty title.
    const auto category = findById(kind == ContentsType::channel ? s.channelCategories : s.movieCategories, id);
    return category ? category->title : QString();
}

void PlayerBarController::setChannel(std::shared_ptr<ChannelModel> channel)
{
    m_channel = std::move(channel);
    // Reads m_channel, as the parameter was emptied by the move. A null channel leaves an empty
    // NowPlaying, though the kind set below is still channel.
    m_now = m_channel ? NowPlaying {ContentsType::channel, m_channel->id, m_channel->title, m_channel->icon,
                                    categoryTitle(ContentsType::channel, m_channel->categoryId)}
                      : NowPlaying {};
    setContent(ContentsType::channel, m_channel ? m_channel->id : QString(), {}, {});
    refreshPrograms();
}

void PlayerBarController::setMovie(std::shared_ptr<ContentModel> movie)
{
    // Dropping the channel empties channelTitle and channelIcon, and makes refreshPrograms below
    // clear the old rows.
    m_channel.reset();
    m_now = movie
        ? NowPlaying {ContentsType::movie, movie->id, movie->title, movie->icon, categoryTitle(ContentsType::movie, movie->categoryId)}
        : NowPlaying {};
    setContent(ContentsType::movie, movie ? movie->id : QString(), {}, movie ? movie->title : QString());
    refreshPrograms();
}

void PlayerBarController::setEpisode(std::shared_ptr<EpisodModel> episode)
{
    m_channel.reset();
    m_now = {};
    if (episode) {
        // When the series is not found, the episode keeps its own icon, even an empty one, and the
        // album stays empty.
        const auto series = findById(m_content->state().series, episode->seriesId);
        // An episode without a picture of its own shows its series'.
        m_now = {ContentsType::episod, episode->id, episode->title, !episode->icon.isEmpty() || !series ? episode->icon : series->icon,
                 series ? series->title : QString()};
    }
    setContent(ContentsType::episod, episode ? episode->id : QString(), episode ? episode->seriesId : QString(),
               episode ? episode->title : QString());
    refreshPrograms();
}

void PlayerBarController::setStreamTitle(const QString& title)
{
    m_channel.reset();
    // The kind here is none, while the bar itself is told movie, so the stream is treated as not
    // live.
    m_now = {ContentsType::none, {}, title, {}, {}};
    setContent(ContentsType::movie, {}, {}, title);
    refreshPrograms();
}

void PlayerBarController::refreshPrograms()
{
    // Without a channel, its guide or the stores, the rows are cleared so that no earlier
    // channel's programmes remain.
    if (!m_channel || !m_channel->programs || !m_util) {
        m_programs.setRows({});
        return;
    }
    // The programme on air and the next one, each by its start.
    const UtilRepository& util = *m_util;
    m_programs.setRows(programRows(
        *m_channel->programs, 2, [&util](const ProgramModel& p) { return util.programStart(p); }, clock::now()));
}

bool PlayerBarController::keyPressed(int key)
{
    switch (playerKeyOf(key)) {
    // False tells the caller that the key was not used here.
    case PlayerKey::None: return false;
    case PlayerKey::Back: back(); break;
    case PlayerKey::Toggle: m_transport.toggle(); break;
    case PlayerKey::SeekForward: m_transport.seekForward(); break;
    case PlayerKey::SeekPreview: m_transport.seekPreview(); break;
    case PlayerKey::VolumeUp: m_transport.volumeKey(true); break;
    case PlayerKey::VolumeDown: m_transport.volumeKey(false); break;
    }
    return true;
}

bool PlayerBarController::prepareChooser(bool subtitles)
{
    // The tests run left to right, so fill is reached only when all three exist; otherwise the
    // answer is false and the choices stay as they were.
    return m_engine && m_player && m_util && m_choices.fill(subtitles, *m_engine, *m_player, *m_util);
}

void PlayerBarController::choose(int row)
{
    const std::optional<Track> track = m_choices.track(row);
    if (!m_engine || !track)
        return;
    // The kind comes from the list itself, so a row number only makes sense for the list
    // prepareChooser filled last.
    if (m_choices.subtitles())
        m_engine->setSubtitleTrack(*track);
    else
        m_engine->setAudioTrack(*track);
}

} // namespace qiro

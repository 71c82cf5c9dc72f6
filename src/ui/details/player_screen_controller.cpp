// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player_screen_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/repositories/player_repository.h"

namespace qiro {

namespace {

// Where a step from the record `id` lands in `list`: -1 past either end (there is no wrapping),
// or when the record is not in the list.
template<class List>
int stepTarget(const List& list, const QString& id, bool next)
{
    const auto it = std::find_if(list.begin(), list.end(), [&id](const auto& r) { return r->id == id; });
    if (it == list.end())
        return -1;
    const int c = static_cast<int>(it - list.begin());
    if (next ? c + 1 >= list.size() : c == 0)
        return -1;
    return next ? c + 1 : c - 1;
}

} // namespace

PlayerScreenController::PlayerScreenController(QObject* parent) : ScreenController(parent), m_strip(this) { }

PlayerScreenController::PlayerScreenController(AppStores* stores, QObject* parent) : PlayerScreenController(parent) { wire(*stores); }

void PlayerScreenController::attach(AppStores& stores)
{
    m_stores = &stores;
    m_content = stores.content();
    m_episodsBloc = stores.episods();
    m_player = stores.services().player;
    connect(m_episodsBloc, &BlocBase::stateChanged, this, [this] {
        m_strip.setRecords(seasonEpisods());
        emit stripChanged();
        publishSkips();
    });
}

void PlayerScreenController::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine)
        connect(m_engine, &MpvEngine::positionChanged, this, &PlayerScreenController::checkResume);
    emit engineChanged();
}

EpisodList PlayerScreenController::seasonEpisods() const { return m_episodsBloc->state().selectedSeasonEpisods(); }

ContentList PlayerScreenController::categoryMovies() const
{
    ContentList list;
    if (m_movie)
        for (const auto& m : m_content->state().movies)
            if (m->categoryId == m_movie->categoryId)
                list << m;
    return list;
}

bool PlayerScreenController::canSkip(bool next) const
{
    if (m_episode)
        return stepTarget(seasonEpisods(), m_episode->id, next) >= 0;
    if (m_movie)
        return stepTarget(categoryMovies(), m_movie->id, next) >= 0;
    return false;
}

void PlayerScreenController::publishSkips()
{
    if (m_bar)
        m_bar->setSkippable(canSkip(false), canSkip(true));
}

int PlayerScreenController::stripPosition() const { return m_episodsBloc->state().selectedEpisodIndex; }

void PlayerScreenController::start(PlayerBarController* bar)
{
    m_bar = bar;
    if (isArchive()) {
        // Not a catalogue item: no watched mark, no position to save or resume.
        if (m_bar)
            m_bar->setStreamTitle(m_title);
        emit itemChanged();
        openArchive();
        return;
    }
    if (isEpisode()) {
        m_episode = findById(m_episodsBloc->state().episods, m_itemId);
        m_progress = m_episode ? m_episode->progress : 0;
        if (m_bar && m_episode)
            m_bar->setEpisode(m_episode);
    } else {
        m_movie = findById(m_content->state().movies, m_itemId);
        m_progress = m_movie ? m_movie->progress : 0;
        if (m_bar && m_movie)
            m_bar->setMovie(m_movie);
    }
    m_strip.setRecords(seasonEpisods());
    emit stripChanged();
    // The question is offered only on a screen opened on an item with a saved position.
    m_resumeArmed = m_progress > 0;
    emit itemChanged();
    publishSkips();
    openCurrent(true);
}

QString PlayerScreenController::currentUrl() const
{
    const PlayerRepository& player = *m_player;
    if (m_episode)
        return player.playUrl(*m_episode);
    if (m_movie)
        return player.playUrl(*m_movie);
    return {};
}

void PlayerScreenController::openCurrent(bool chooseSubtitles)
{
    const QString url = currentUrl();
    if (!m_engine || url.isEmpty())
        return;
    m_engine->open(url);
    if (chooseSubtitles)
        m_engine->setSubtitleTrack(Track::automatic());
}

QCoro::Task<> PlayerScreenController::openArchive()
{
    QPointer<PlayerScreenController> self(this);
    auto choosing = m_player->archiveUrl(m_archiveUrls);
    const QString url = co_await choosing;
    if (!self || !m_engine || url.isEmpty())
        co_return;
    m_engine->open(url);
    m_engine->setSubtitleTrack(Track::automatic());
}

QString PlayerScreenController::resumeText(qint64 s)
{
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString tail = two((s % 3600) / 60) + QLatin1Char(':') + two(s % 60);
    return s / 3600 >= 1 ? two(s / 3600) + QLatin1Char(':') + tail : tail;
}

void PlayerScreenController::checkResume()
{
    // Asked once per item, and only for an item with a saved position (an item skipped to without
    // one would offer to go on from 00:00).
    if (!m_resumeArmed || m_resumeAsked || m_progress <= 0 || !m_engine)
        return;
    // The target is a share of the new file's length, so its length must be known first.
    if (m_engine->duration().count() <= 0 || std::chrono::duration_cast<std::chrono::seconds>(m_engine->position()) <= kResumeAfter)
        return;
    m_resumeAsked = true;
    const qint64 duration = std::chrono::duration_cast<std::chrono::seconds>(m_engine->duration()).count();
    const auto target = static_cast<qint64>(static_cast<double>(duration) * m_progress);
    emit resumeQuestion(resumeText(target), target);
}

void PlayerScreenController::resume(qint64 seconds)
{
    if (m_engine)
        m_engine->seekTo(std::chrono::seconds(seconds));
}

void PlayerScreenController::savePosition()
{
    if (!m_engine)
        return;
    const qint64 position = std::chrono::duration_cast<std::chrono::seconds>(m_engine->position()).count();
    const qint64 duration = std::chrono::duration_cast<std::chrono::seconds>(m_engine->duration()).count();
    if (duration <= 0)
        return;
    const double fraction = static_cast<double>(position) / static_cast<double>(duration);
    if (fraction <= kSaveFrom || fraction >= kSaveUntil)
        return;
    if (m_episode)
        m_episodsBloc->addToContinueEpisods(m_episode->seriesId + QLatin1Char(':') + m_episode->id, fraction);
    else if (m_movie)
        m_content->addToContinueMovies(m_movie->id, fraction);
}

void PlayerScreenController::back()
{
    savePosition();
    emit closeRequested();
}

void PlayerScreenController::skip(bool next, int episodePosition)
{
    savePosition();
    if (m_episode) {
        const EpisodList list = seasonEpisods();
        const int to = episodePosition >= 0 ? episodePosition : stepTarget(list, m_episode->id, next);
        if (to < 0 || to >= list.size())
            return;
        m_episode = list[to];
        m_progress = m_episode->progress;
        m_resumeAsked = false;
        m_episodsBloc->selectEpisod(false, to);
        m_episodsBloc->watched(m_stores, m_episode->seriesId + QLatin1Char('-') + m_episode->id);
        if (m_bar)
            m_bar->setEpisode(m_episode);
    } else if (m_movie) {
        const ContentList list = categoryMovies();
        const int to = stepTarget(list, m_movie->id, next);
        if (to < 0)
            return;
        m_movie = list[to];
        m_progress = m_movie->progress;
        m_resumeAsked = false;
        m_content->watched(ContentsType::movie, m_movie->id);
        if (m_bar)
            m_bar->setMovie(m_movie);
    } else {
        return;
    }
    emit itemChanged();
    publishSkips();
    openCurrent(false);
}

void PlayerScreenController::showEpisodes()
{
    if (!isEpisode() || m_episodesShown)
        return;
    m_episodesShown = true;
    emit episodesShownChanged();
}

void PlayerScreenController::chooseEpisode(int position)
{
    m_episodesShown = false;
    emit episodesShownChanged();
    if (position >= 0)
        skip(true, position);
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player_bar_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "core/util/text_keys.h"
#include "player/mpv_engine.h"

namespace qiro {

ControlsVisibility::ControlsVisibility(QObject* parent) : QObject(parent)
{
    connect(&m_hide, &Countdown::timeout, this, [this] { set(false); });
}

void ControlsVisibility::mouseMoved()
{
    if (m_shown)
        return;
    set(true);
    m_hide.start();
}

void ControlsVisibility::mouseLeft()
{
    m_hide.stop();
    set(false);
}

void ControlsVisibility::set(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

PlayerBarController::PlayerBarController(QObject* parent) : ScreenController(parent)
{
    connect(&m_visibility, &ControlsVisibility::shownChanged, this, [this] {
        // Which programme is on air changes with the time: it is worked out again for every showing.
        if (m_visibility.shown())
            refreshPrograms();
        emit controlsShownChanged();
        emit panelsShownChanged();
    });
}

PlayerBarController::PlayerBarController(AppStores* stores, QObject* parent) : PlayerBarController(parent) { wire(stores); }

void PlayerBarController::attach(AppStores& stores)
{
    m_subtitleSize = stores.services().util->getSubtitleSize();
    emit subtitleSizeChanged();
}

void PlayerBarController::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine) {
        // The no-signal picture, once shown, stays until the engine plays again or its buffering changes.
        connect(m_engine, &MpvEngine::bufferingChanged, this, [this](bool buffering) { setStatus(buffering ? Buffering : Playing); });
        connect(m_engine, &MpvEngine::playingChanged, this, [this](bool playing) {
            if (playing)
                setStatus(Playing);
        });
        // Lost from where it stands: only playing on from there takes the picture away (libmpv
        // may still report that last position after an error or the end).
        const auto lost = [this] {
            setStatus(Error);
            m_errorAt = m_engine->position();
        };
        // A live stream that comes to its end (the server closed it) holds its last frame: it
        // shows as lost, and play opens it again.
        connect(m_engine, &MpvEngine::endedChanged, this, [this, lost] {
            if (m_engine->ended() && isChannel())
                lost();
        });
        connect(m_engine, &MpvEngine::errorOccurred, this, lost);
        // libmpv logs errors it recovers from (a hardware decoder that cannot be opened, before it
        // decodes in software): a stream that goes on playing takes the no-signal picture away.
        connect(m_engine, &MpvEngine::positionChanged, this, [this] {
            if (m_status == Error && m_engine->position() - m_errorAt >= kRecovered)
                setStatus(Playing);
        });
    }
    emit engineChanged();
}

void PlayerBarController::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void PlayerBarController::setSmall(bool small)
{
    if (m_small == small)
        return;
    m_small = small;
    emit smallChanged();
    emit panelsShownChanged();
}

void PlayerBarController::setContent(ContentsType kind, const QString& id, const QString& seriesId, const QString& title)
{
    m_kind = kind;
    m_title = title;
    if (!m_recorded && stores() && !id.isEmpty()) {
        m_recorded = true;
        if (kind == ContentsType::episod)
            stores()->episods()->watched(stores(), seriesId + QLatin1Char('-') + id);
        else
            stores()->content()->watched(kind, id);
    }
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
    if (!stores() || id.isEmpty())
        return {};
    const ContentState& s = stores()->content()->state();
    const auto category = findById(kind == ContentsType::channel ? s.channelCategories : s.movieCategories, id);
    return category ? category->title : QString();
}

void PlayerBarController::setChannel(std::shared_ptr<ChannelModel> channel)
{
    m_channel = std::move(channel);
    m_now = m_channel ? NowPlaying {ContentsType::channel, m_channel->id, m_channel->title, m_channel->icon,
                                    categoryTitle(ContentsType::channel, m_channel->categoryId)}
                      : NowPlaying {};
    setContent(ContentsType::channel, m_channel ? m_channel->id : QString(), {}, {});
    refreshPrograms();
}

void PlayerBarController::setMovie(std::shared_ptr<ContentModel> movie)
{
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
        const auto series = stores() ? findById(stores()->content()->state().series, episode->seriesId) : nullptr;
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
    m_now = {ContentsType::none, {}, title, {}, {}};
    setContent(ContentsType::movie, {}, {}, title);
    refreshPrograms();
}

void PlayerBarController::refreshPrograms()
{
    QVariantList rows;
    if (m_channel && m_channel->programs && stores()) {
        const UtilRepository& util = *stores()->services().util;
        const QDateTime now = clock::now();
        for (qsizetype i = 0; i < std::min<qsizetype>(2, m_channel->programs->size()); ++i) {
            const ProgramModel& p = *m_channel->programs->at(i);
            rows << QVariantMap {{QStringLiteral("live"), p.isOnAir(now)},
                                 {QStringLiteral("time"), util.programStart(p)},
                                 {QStringLiteral("title"), UtilRepository::programTitle(p)}};
        }
    }
    if (rows == m_programs)
        return;
    m_programs = rows;
    emit programsChanged();
}

bool PlayerBarController::keyPressed(int key)
{
    switch (key) {
    case Qt::Key_Escape: back(); return true;
    case Qt::Key_Space: toggle(); return true;
    case Qt::Key_Right: seekForward(); return true;
    case Qt::Key_Left: seekPreview(); return true;
    case Qt::Key_Up:
        if (m_engine)
            PlayerRepository::volumUp(*m_engine);
        return true;
    case Qt::Key_Down:
        if (m_engine)
            PlayerRepository::volumDown(*m_engine);
        return true;
    default: return false;
    }
}

void PlayerBarController::toggle()
{
    if (!m_engine)
        return;
    if (m_engine->ended() && isChannel() && !m_engine->queue().isEmpty())
        m_engine->open(m_engine->queue().first());
    else
        m_engine->toggle();
}

void PlayerBarController::seekForward()
{
    if (m_engine)
        PlayerRepository::seekForward(*m_engine);
}

void PlayerBarController::seekPreview()
{
    if (m_engine)
        PlayerRepository::seekPreview(*m_engine);
}

void PlayerBarController::seekToFraction(double fraction)
{
    if (m_engine)
        m_engine->seekTo(std::chrono::microseconds(
            static_cast<qint64>(static_cast<double>(m_engine->duration().count()) * std::clamp(fraction, 0.0, 1.0))));
}

void PlayerBarController::volumeUpButton()
{
    if (m_engine && m_engine->volume() < MpvEngine::kMaxVolume)
        PlayerRepository::volumUp(*m_engine);
}

void PlayerBarController::volumeDownButton()
{
    if (m_engine && m_engine->volume() > 0)
        PlayerRepository::volumDown(*m_engine);
}

void PlayerBarController::setVolumeFraction(double fraction)
{
    if (m_engine)
        m_engine->setVolume(MpvEngine::kMaxVolume * fraction);
}

QVariantMap PlayerBarController::chooser(bool subtitles)
{
    if (!m_engine || !stores())
        return {};
    const Services& s = stores()->services();
    const PlayerRepository::TrackChooser c = subtitles ? s.player->setSubtitle(*m_engine) : s.player->setAutioTrack(*m_engine);
    (subtitles ? m_subtitleChoices : m_audioChoices) = c.choices;
    if (c.choices.isEmpty()) {
        s.util->showToast(c.emptyText);
        return {};
    }
    QStringList labels;
    for (const Track& t : c.choices) {
        if (t.id == QLatin1String("no"))
            labels << s.util->getText(text::off).toUpper();
        else if (t.id == QLatin1String("auto"))
            labels << s.util->getText(text::auto_).toUpper();
        else
            labels << t.language.value_or(QString()).toUpper();
    }
    return {{QStringLiteral("title"), c.title},
            {QStringLiteral("labels"), labels},
            {QStringLiteral("selected"), c.selected},
            {QStringLiteral("width"), PlayerRepository::kChooserWidth},
            {QStringLiteral("height"), c.dialogHeight}};
}

QVariantMap PlayerBarController::subtitleChooser() { return chooser(true); }

QVariantMap PlayerBarController::audioChooser() { return chooser(false); }

void PlayerBarController::chooseSubtitle(int position)
{
    if (m_engine && position >= 0 && position < m_subtitleChoices.size())
        m_engine->setSubtitleTrack(m_subtitleChoices[position]);
}

void PlayerBarController::chooseAudio(int position)
{
    if (m_engine && position >= 0 && position < m_audioChoices.size())
        m_engine->setAudioTrack(m_audioChoices[position]);
}

} // namespace qiro

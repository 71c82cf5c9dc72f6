// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/player/player_engine.h"
#include "core/repositories/util_repository.h"
#include "player/mpv_engine.h"
#include "ui/controls/program_list_model.h"
#include "ui/controls/screen_controller.h"
#include "ui/shared/controls_visibility.h"
#include "ui/shared/player_transport.h"
#include "ui/shared/stream_status.h"
#include "ui/shared/track_choices_model.h"
#include "ui/shared/watch_recorder.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace qiro {

class ContentBloc;

class PlayerRepository;

// The player's control bar for QML, wired here from parts that each do one job: the status layer
// (StreamStatus), the panels' visibility (ControlsVisibility), the engine actions of the keys and
// buttons (PlayerTransport), the channel's programme rows (ProgramListModel), the track chooser
// (TrackChoicesModel) and the first item's watched mark (WatchRecorder). Its owner (a player
// screen) sets the engine and the item playing, and hears back, skip and episodes.
class PlayerBarController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(qiro::StreamStatus::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool small READ small WRITE setSmall NOTIFY smallChanged)
    Q_PROPERTY(bool panelsShown READ panelsShown NOTIFY panelsShownChanged)
    Q_PROPERTY(bool isChannel READ isChannel NOTIFY contentChanged)
    Q_PROPERTY(bool isEpisode READ isEpisode NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY contentChanged)
    Q_PROPERTY(QString channelIcon READ channelIcon NOTIFY contentChanged)
    Q_PROPERTY(ProgramListModel* programs READ programs CONSTANT)
    Q_PROPERTY(TrackChoicesModel* choices READ choices CONSTANT)
    Q_PROPERTY(double subtitleSize READ subtitleSize NOTIFY subtitleSizeChanged)
    Q_PROPERTY(bool canSkipPrevious READ canSkipPrevious NOTIFY skipsChanged)
    Q_PROPERTY(bool canSkipNext READ canSkipNext NOTIFY skipsChanged)
public:
    // The item playing as the desktop's media controls show it (its kind and id name it there).
    struct NowPlaying {
        ContentsType kind = ContentsType::none;
        QString id;
        QString title;
        QString picture;
        // The series of an episode, the category of a channel or a movie, when the stores know it.
        QString album;
    };

    explicit PlayerBarController(QObject* parent = nullptr);
    PlayerBarController(AppStores* stores, QObject* parent);

    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    StreamStatus::Status status() const { return m_status.status(); }
    bool controlsShown() const { return m_visibility.shown(); }
    bool small() const { return m_small; }
    void setSmall(bool small);
    bool panelsShown() const { return controlsShown() && !m_small; }
    bool isChannel() const { return m_kind == ContentsType::channel; }
    bool isEpisode() const { return m_kind == ContentsType::episod; }
    QString title() const { return m_title; }
    QString channelTitle() const { return m_channel ? m_channel->title : QString(); }
    QString channelIcon() const { return m_channel ? m_channel->icon : QString(); }
    ProgramListModel* programs() { return &m_programs; }
    // Read once, when the player is made: a change in the settings applies to later players.
    double subtitleSize() const { return m_subtitleSize; }
    ControlsVisibility& visibility() { return m_visibility; }
    const NowPlaying& nowPlaying() const { return m_now; }
    bool canSkipPrevious() const { return m_canSkipPrevious; }
    bool canSkipNext() const { return m_canSkipNext; }
    // The owner says whether a skip would move by its own end rules (nothing moves until it says).
    void setSkippable(bool previous, bool next);

    // The item playing. The first one is recorded as watched (later ones by their owner).
    void setChannel(std::shared_ptr<ChannelModel> channel);
    void setMovie(std::shared_ptr<ContentModel> movie);
    void setEpisode(std::shared_ptr<EpisodModel> episode);
    // A stream outside the catalogue: only its title.
    Q_INVOKABLE void setStreamTitle(const QString& title);
    // The channel's guide changed (the live screen filled its programmes).
    Q_INVOKABLE void refreshPrograms();

    Q_INVOKABLE void mouseMoved() { m_visibility.mouseMoved(); }
    Q_INVOKABLE void mouseLeft() { m_visibility.mouseLeft(); }
    // A key pressed (or repeated) while the player has the focus; true when it was the player's.
    Q_INVOKABLE bool keyPressed(int key);

    Q_INVOKABLE void toggle() { m_transport.toggle(); }
    Q_INVOKABLE void seekForward() { m_transport.seekForward(); }
    Q_INVOKABLE void seekPreview() { m_transport.seekPreview(); }
    Q_INVOKABLE void seekToFraction(double fraction) { m_transport.seekToFraction(fraction); }
    // The buttons keep to the volume's scale; the keys do not.
    Q_INVOKABLE void volumeUpButton() { m_transport.volumeButton(true); }
    Q_INVOKABLE void volumeDownButton() { m_transport.volumeButton(false); }
    Q_INVOKABLE void setVolumeFraction(double fraction) { m_transport.setVolumeFraction(fraction); }
    Q_INVOKABLE void skip(bool next) { emit skipRequested(next); }
    Q_INVOKABLE void back() { emit backRequested(); }

    // Fills `choices` with the subtitle or audio tracks to choose from; false (after a toast) when
    // there is nothing to choose.
    Q_INVOKABLE bool prepareChooser(bool subtitles);
    // Plays the track of a row of `choices`.
    Q_INVOKABLE void choose(int row);
    TrackChoicesModel* choices() { return &m_choices; }

signals:
    void engineChanged();
    void statusChanged();
    void controlsShownChanged();
    void smallChanged();
    void panelsShownChanged();
    void contentChanged();
    void subtitleSizeChanged();
    void backRequested();
    void skipRequested(bool next);
    void skipsChanged();

private:
    void attach(AppStores& stores) override;
    void setContent(ContentsType kind, const QString& id, const QString& seriesId, const QString& title);
    QString categoryTitle(ContentsType kind, const QString& id) const;

    QPointer<MpvEngine> m_engine;
    QPointer<UtilRepository> m_util;
    std::shared_ptr<PlayerRepository> m_player;
    StreamStatus m_status;
    ControlsVisibility m_visibility;
    PlayerTransport m_transport;
    WatchRecorder m_watch;
    bool m_small = false;
    ContentsType m_kind = ContentsType::none;
    QString m_title;
    NowPlaying m_now;
    bool m_canSkipPrevious = false;
    bool m_canSkipNext = false;
    std::shared_ptr<ChannelModel> m_channel;
    ProgramListModel m_programs;
    double m_subtitleSize = UtilRepository::kDefaultSubtitleSize;
    TrackChoicesModel m_choices;
    ContentBloc* m_content = nullptr;
};

} // namespace qiro

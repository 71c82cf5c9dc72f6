// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/player/player_engine.h"
#include "core/repositories/util_repository.h"
#include "core/util/countdown.h"
#include "player/mpv_engine.h"
#include "ui/controls/screen_controller.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace qiro {

// Shows and hides the player's control panels: hidden at first; the mouse moving over the player
// shows them and hides them again a while later (movement while they are shown does not restart
// that time); the mouse leaving hides them at once.
class ControlsVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kShownFor {7};

    explicit ControlsVisibility(QObject* parent = nullptr);
    bool shown() const { return m_shown; }
    void mouseMoved();
    void mouseLeft();

signals:
    void shownChanged();

private:
    void set(bool shown);
    bool m_shown = false;
    Countdown m_hide {kShownFor};
};

// The player's control bar: what its status layer shows, the control panels' visibility, the
// channel information, the keys, the volume and seek controls and the track choosers. Its owner
// (a player screen) sets the engine and the item playing, and hears back, skip and episodes.
class PlayerBarController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool small READ small WRITE setSmall NOTIFY smallChanged)
    Q_PROPERTY(bool panelsShown READ panelsShown NOTIFY panelsShownChanged)
    Q_PROPERTY(bool isChannel READ isChannel NOTIFY contentChanged)
    Q_PROPERTY(bool isEpisode READ isEpisode NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY contentChanged)
    Q_PROPERTY(QString channelIcon READ channelIcon NOTIFY contentChanged)
    Q_PROPERTY(QVariantList programs READ programs NOTIFY programsChanged)
    Q_PROPERTY(double subtitleSize READ subtitleSize NOTIFY subtitleSizeChanged)
    Q_PROPERTY(bool canSkipPrevious READ canSkipPrevious NOTIFY skipsChanged)
    Q_PROPERTY(bool canSkipNext READ canSkipNext NOTIFY skipsChanged)
public:
    enum Status { None, Buffering, Playing, Error };
    Q_ENUM(Status)

    // The item playing as the desktop's media controls show it (its kind and id name it there).
    struct NowPlaying {
        ContentsType kind = ContentsType::none;
        QString id;
        QString title;
        QString picture;
        // The series of an episode, the category of a channel or a movie, when the stores know it.
        QString album;
    };

    // How far a stream must play on after an error to count as playing again.
    static constexpr std::chrono::seconds kRecovered {1};

    explicit PlayerBarController(QObject* parent = nullptr);
    PlayerBarController(AppStores* stores, QObject* parent);

    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    Status status() const { return m_status; }
    bool controlsShown() const { return m_visibility.shown(); }
    bool small() const { return m_small; }
    void setSmall(bool small);
    bool panelsShown() const { return controlsShown() && !m_small; }
    bool isChannel() const { return m_kind == ContentsType::channel; }
    bool isEpisode() const { return m_kind == ContentsType::episod; }
    QString title() const { return m_title; }
    QString channelTitle() const { return m_channel ? m_channel->title : QString(); }
    QString channelIcon() const { return m_channel ? m_channel->icon : QString(); }
    QVariantList programs() const { return m_programs; }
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

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void seekForward();
    Q_INVOKABLE void seekPreview();
    Q_INVOKABLE void seekToFraction(double fraction);
    // The buttons keep to the volume's scale; the keys do not.
    Q_INVOKABLE void volumeUpButton();
    Q_INVOKABLE void volumeDownButton();
    Q_INVOKABLE void setVolumeFraction(double fraction);
    Q_INVOKABLE void skip(bool next) { emit skipRequested(next); }
    Q_INVOKABLE void back() { emit backRequested(); }

    // The chooser to open: {title, labels, selected, width, height}; empty (after a toast) when
    // there is nothing to choose.
    Q_INVOKABLE QVariantMap subtitleChooser();
    Q_INVOKABLE QVariantMap audioChooser();
    Q_INVOKABLE void chooseSubtitle(int position);
    Q_INVOKABLE void chooseAudio(int position);

signals:
    void engineChanged();
    void statusChanged();
    void controlsShownChanged();
    void smallChanged();
    void panelsShownChanged();
    void contentChanged();
    void programsChanged();
    void subtitleSizeChanged();
    void backRequested();
    void skipRequested(bool next);
    void skipsChanged();

private:
    void attach(AppStores& stores) override;
    void setStatus(Status status);
    void setContent(ContentsType kind, const QString& id, const QString& seriesId, const QString& title);
    QVariantMap chooser(bool subtitles);
    QString categoryTitle(ContentsType kind, const QString& id) const;

    QPointer<MpvEngine> m_engine;
    ControlsVisibility m_visibility;
    Status m_status = None;
    std::chrono::microseconds m_errorAt {0};
    bool m_small = false;
    bool m_recorded = false;
    ContentsType m_kind = ContentsType::none;
    QString m_title;
    NowPlaying m_now;
    bool m_canSkipPrevious = false;
    bool m_canSkipNext = false;
    std::shared_ptr<ChannelModel> m_channel;
    QVariantList m_programs;
    double m_subtitleSize = UtilRepository::kDefaultSubtitleSize;
    TrackList m_subtitleChoices;
    TrackList m_audioChoices;
};

} // namespace qiro

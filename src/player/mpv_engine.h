// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/player/player_engine.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

namespace qiro {

// One libmpv instance and the state the screens read from it. libmpv's events are drained on the
// UI thread whenever its wakeup callback says there are some; every operation is a request that
// returns at once, and the state follows when libmpv reports it. The instance starts idle and
// paused, without video output until a video view attaches (it then renders into that view).
class MpvEngine : public QObject, public PlayerEngine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(double positionSeconds READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(double bufferedSeconds READ bufferedSeconds NOTIFY bufferedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QStringList queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(bool released READ released NOTIFY releasedChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY endedChanged)
    Q_PROPERTY(double maxVolume READ maxVolume CONSTANT)
public:
    // The scale of the volume: 0 to this.
    static constexpr double kMaxVolume = 200;
    static constexpr double kDefaultVolume = 100;

    explicit MpvEngine(QObject* parent = nullptr);
    ~MpvEngine() override;

    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    double positionSeconds() const { return static_cast<double>(m_position.count()) / 1e6; }
    double durationSeconds() const { return static_cast<double>(m_duration.count()) / 1e6; }
    // How far the stream is in the cache, in the stream's time (0 when nothing is).
    double bufferedSeconds() const { return m_bufferedSeconds; }
    QStringList queue() const { return m_queue; }
    QString subtitleText() const { return m_subtitleText; }
    bool released() const { return m_released; }
    // The stream came to its end (libmpv holds its last frame, paused); a new open clears it.
    bool ended() const { return m_ended; }
    // The stream can be sought across its length. A live stream cannot: libmpv seeks in it only
    // within what its cache holds, and the length it reports is that of the cache, growing.
    bool seekable() const { return m_streamSeekable && !m_cacheOnlySeek; }
    // The libmpv instance is made (it is made on a worker right after the engine).
    bool ready() const { return m_handle != nullptr; }
    static double maxVolume() { return kMaxVolume; }

    // PlayerEngine
    std::chrono::microseconds position() const override { return m_position; }
    std::chrono::microseconds duration() const override { return m_duration; }
    double volume() const override { return m_volume; }
    TrackList audioTracks() const override { return m_audioTracks; }
    TrackList subtitleTracks() const override { return m_subtitleTracks; }
    Track currentAudioTrack() const override { return m_currentAudio; }
    Track currentSubtitleTrack() const override { return m_currentSubtitle; }
    void seekTo(std::chrono::microseconds position) override;
    // Outside 0 to kMaxVolume the volume is clamped (libmpv refuses such values).
    void setVolume(double volume) override;

    // Stops what plays, makes `url` the queue, loads it and plays it.
    Q_INVOKABLE void open(const QString& url);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void seek(double seconds) { seekTo(std::chrono::microseconds(static_cast<qint64>(seconds * 1e6))); }
    void setAudioTrack(const Track& track);
    void setSubtitleTrack(const Track& track);
    // Stops and lets go of the libmpv instance (freed once the last video view has freed its
    // render context). Nothing is done with the engine afterwards.
    Q_INVOKABLE void release();

    // For the video views: the instance (shared, so that it outlives their render contexts), and
    // the notice that a view's render context exists (the video output is set up once).
    std::shared_ptr<mpv_handle> handle() const { return m_handle; }
    // A view shows this engine from now on: streams opened before its render context exists wait
    // for it (switching the video on after a stream has loaded breaks some streams, HLS among them),
    // but not longer than kVideoWait.
    Q_INVOKABLE void expectVideo();
    void videoAttached();
    static constexpr std::chrono::seconds kVideoWait {3};

    // True when this build's libmpv could not be created (the engine then does nothing).
    bool failed() const { return m_failed; }

    using Overrides = QList<std::pair<QByteArray, QByteArray>>;

signals:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void positionChanged();
    void durationChanged();
    void bufferedChanged();
    void volumeChanged();
    void queueChanged();
    void currentTracksChanged();
    void subtitleTextChanged();
    void releasedChanged();
    void readyChanged();
    void errorOccurred(const QString& message);
    void endedChanged();
    // No sound output could be opened: the stream plays on without sound.
    void audioOutputFailed();
    // A seek (asked here or anywhere) has landed; the position is the new one.
    void seeked();
    void seekableChanged();

private:
    struct Wakeup;
    void drain();
    void handleEvent(const mpv_event& event);
    void setOption(const char* name, const char* value);
    void started(std::shared_ptr<mpv_handle> handle, const QString& error);
    void setPlaying(bool playing);
    void setBuffering(bool buffering);
    void setTimes(std::chrono::microseconds position, std::chrono::microseconds duration);
    void setEnded(bool ended);
    void setSeekable(bool stream, bool cacheOnly);
    void updateBuffering();
    void readTracks(const mpv_node& list);
    void load(const QString& url);

    std::shared_ptr<mpv_handle> m_handle;
    std::shared_ptr<Wakeup> m_wakeup;
    Overrides m_overrides;
    bool m_failed = false;
    bool m_released = false;
    bool m_videoAttached = false;
    bool m_videoExpected = false;
    QString m_pendingUrl;
    QTimer m_videoWait;

    bool m_playing = false;
    bool m_buffering = false;
    bool m_paused = true;
    bool m_awaitingUnpause = false;
    bool m_fileLoaded = false;
    bool m_pausedForCache = false;
    bool m_coreIdle = true;
    bool m_ended = false;
    bool m_streamSeekable = false;
    bool m_cacheOnlySeek = false;
    bool m_seeking = false;
    bool m_seekLanded = false;
    // Between an open and the start of its file, reports still concern the previous file.
    bool m_awaitingStart = false;
    std::chrono::microseconds m_position {0};
    std::chrono::microseconds m_duration {0};
    double m_bufferedSeconds = 0;
    double m_volume = kDefaultVolume;
    int m_volumeRequests = 0;
    QStringList m_queue;
    TrackList m_audioTracks {Track::automatic(), Track::off()};
    TrackList m_subtitleTracks {Track::automatic(), Track::off()};
    Track m_currentAudio = Track::automatic();
    Track m_currentSubtitle = Track::automatic();
    QString m_subtitleText;
};

} // namespace qiro

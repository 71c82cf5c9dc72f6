// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mpv_engine.h"

#include "core/m3u/stream_headers.h"
#include "core/net/http_client.h"
#include "player/mpv_names.h"

#include <mpv/client.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QThreadPool>

#include <cstring>
#include <mutex>

namespace qiro {

Q_LOGGING_CATEGORY(lcEngine, "qiro.player")

namespace {

// Property notices, and the replies of the volume requests (the volume shown is the one asked for
// until libmpv has answered every request).
enum Observed : std::uint64_t {
    VolumeRequestId = 100,
    PropertyRequestId,
    PauseId = 1,
    TimePosId,
    DurationId,
    VolumeId,
    PausedForCacheId,
    CoreIdleId,
    TrackListId,
    SubTextId,
    CacheTimeId,
    EofReachedId,
    SeekableId,
    PartiallySeekableId
};

constexpr const char* kCacheBytes = "268435456"; // 256 MiB forward and backward
constexpr const char* kNetworkTimeoutSeconds = "5";
constexpr const char* kVolumeMax = "200";

// libmpv's demuxer options: HLS retries, and the protocols a stream may use (the brackets keep the
// list one value).
const char* lavfOptions()
{
    return "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
           "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]";
}

// Options a machine or a test sets on top of the program's (QIRO_MPV_OPTIONS="ao=null,hwdec=no"):
// machines without a GPU or a sound device would otherwise log errors of their own.
MpvEngine::Overrides overrides()
{
    MpvEngine::Overrides out;
    for (const QByteArray& pair : qgetenv("QIRO_MPV_OPTIONS").split(',')) {
        const int eq = pair.indexOf('=');
        if (eq > 0)
            out.append({pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed()});
    }
    return out;
}

std::optional<QString> nodeText(const mpv_node_list* map, const char* key)
{
    for (int i = 0; i < map->num; ++i)
        if (std::strcmp(map->keys[i], key) == 0 && map->values[i].format == MPV_FORMAT_STRING)
            return QString::fromUtf8(map->values[i].u.string);
    return std::nullopt;
}

std::optional<qint64> nodeInt(const mpv_node_list* map, const char* key)
{
    for (int i = 0; i < map->num; ++i)
        if (std::strcmp(map->keys[i], key) == 0 && map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    return std::nullopt;
}

// The core is destroyed off the UI thread: mpv_terminate_destroy waits for libmpv's threads.
void destroyLater(mpv_handle* h)
{
    QThreadPool::globalInstance()->start([h] { mpv_terminate_destroy(h); });
}

} // namespace

// The wakeup callback's target. libmpv may call it from any of its threads until the core is
// destroyed, so it outlives the engine and says under its lock whether the engine is still there.
struct MpvEngine::Wakeup {
    std::mutex mutex;
    MpvEngine* engine = nullptr;

    static void notify(void* self)
    {
        auto* w = static_cast<Wakeup*>(self);
        std::lock_guard lock(w->mutex);
        if (w->engine)
            QMetaObject::invokeMethod(w->engine, &MpvEngine::drain, Qt::QueuedConnection);
    }
};

namespace {

// Whether a refusal is worth a warning: an option this libmpv does not know (newer than it) is left
// out quietly.
bool worthWarning(int rc) { return rc < 0 && rc != MPV_ERROR_PROPERTY_NOT_FOUND && rc != MPV_ERROR_OPTION_NOT_FOUND; }

// A machine's own choice (QIRO_MPV_OPTIONS) wins over the program's.
QByteArray chosenValue(const MpvEngine::Overrides& overrides, const char* name, const char* value)
{
    QByteArray chosen = value;
    for (const auto& [key, v] : overrides)
        if (key == name)
            chosen = v;
    return chosen;
}

// Sets an option (before initialisation) or a property (after) of an instance no one plays with
// yet, waiting for libmpv's answer.
void applyOption(mpv_handle* h, const MpvEngine::Overrides& overrides, const char* name, const char* value, bool beforeInit)
{
    const QByteArray chosen = chosenValue(overrides, name, value);
    const int rc = beforeInit ? mpv_set_option_string(h, name, chosen.constData()) : mpv_set_property_string(h, name, chosen.constData());
    if (worthWarning(rc))
        qCWarning(lcEngine) << "libmpv refused" << name << "=" << chosen << ":" << mpv_error_string(rc);
}

// Sets a property without waiting: libmpv answers a request only when its core is free, and while
// it ends one file and opens the next (a channel switch) that takes up to hundreds of
// milliseconds, which the UI thread would stand still for. Requests are carried out in the order
// they are made, commands included; a refusal comes back as a reply event.
void requestProperty(mpv_handle* h, const char* name, const char* value)
{
    const char* v = value;
    mpv_set_property_async(h, PropertyRequestId, name, MPV_FORMAT_STRING, &v);
}

// A new instance with the program's settings, its observed properties and its log level; nullptr
// (and `error`) when libmpv cannot make one. Safe on any thread.
mpv_handle* createConfigured(const MpvEngine::Overrides& overrides, QString* error)
{
    mpv_handle* h = mpv_create();
    if (!h) {
        *error = QStringLiteral("libmpv could not create a player");
        return nullptr;
    }
    auto set = [&](const char* name, const char* value, bool beforeInit = false) { applyOption(h, overrides, name, value, beforeInit); };
    for (const auto& [key, value] : overrides)
        mpv_set_option_string(h, key.constData(), value.constData());
    set(mpv::vid, mpv::no, true);
    set(mpv::config, mpv::no, true);
    set(mpv::terminal, mpv::no, true);
    set(mpv::ytdl, mpv::no, true);
    set(mpv::volumeMax, kVolumeMax, true);
    set(mpv::vo, mpv::voNull, true);
    if (const int rc = mpv_initialize(h); rc < 0) {
        *error = QStringLiteral("libmpv could not be initialised: %1").arg(QString::fromUtf8(mpv_error_string(rc)));
        mpv_terminate_destroy(h);
        return nullptr;
    }
    for (const char* name : {mpv::idle, mpv::pause, mpv::keepOpen, mpv::subsFallback, mpv::subsWithMatchingAudio})
        set(name, mpv::yes);
    set(mpv::audioDisplay, mpv::no);
    set(mpv::networkTimeout, kNetworkTimeoutSeconds);
    set(mpv::osc, mpv::no);
    set(mpv::osdLevel, "0");
    set(mpv::demuxerMaxBytes, kCacheBytes);
    set(mpv::demuxerMaxBackBytes, kCacheBytes);
    set(mpv::demuxerLavfOptions, lavfOptions());
    for (const char* name : {mpv::subAss, mpv::subVisibility, mpv::secondarySubVisibility})
        set(name, mpv::no);

    mpv_observe_property(h, PauseId, mpv::pause, MPV_FORMAT_FLAG);
    mpv_observe_property(h, TimePosId, mpv::timePos, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, DurationId, mpv::duration, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, VolumeId, mpv::volume, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, PausedForCacheId, mpv::pausedForCache, MPV_FORMAT_FLAG);
    mpv_observe_property(h, CoreIdleId, mpv::coreIdle, MPV_FORMAT_FLAG);
    mpv_observe_property(h, TrackListId, mpv::trackList, MPV_FORMAT_NODE);
    mpv_observe_property(h, SubTextId, mpv::subText, MPV_FORMAT_STRING);
    mpv_observe_property(h, CacheTimeId, mpv::demuxerCacheTime, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, EofReachedId, mpv::eofReached, MPV_FORMAT_FLAG);
    mpv_observe_property(h, SeekableId, mpv::seekable, MPV_FORMAT_FLAG);
    mpv_observe_property(h, PartiallySeekableId, mpv::partiallySeekable, MPV_FORMAT_FLAG);
    mpv_request_log_messages(h, mpv::logLevel);
    return h;
}

} // namespace

MpvEngine::MpvEngine(QObject* parent) : QObject(parent), m_wakeup(std::make_shared<Wakeup>()), m_overrides(overrides())
{
    // Making and initialising a libmpv instance takes tens of milliseconds: on a worker, so that a
    // screen with a player opens without a stall. Until it is there, requests are kept and applied
    // when it arrives.
    m_wakeup->engine = this;
    QThreadPool::globalInstance()->start([wakeup = m_wakeup, overrides = m_overrides] {
        QString error;
        mpv_handle* h = createConfigured(overrides, &error);
        // The core is destroyed when its last share goes: a view's render context may hold one.
        const std::shared_ptr<mpv_handle> handle
            = h ? std::shared_ptr<mpv_handle>(h, [wakeup](mpv_handle* x) { destroyLater(x); }) : nullptr;
        std::lock_guard lock(wakeup->mutex);
        if (MpvEngine* engine = wakeup->engine)
            QMetaObject::invokeMethod(
                engine, [engine, handle, error] { engine->started(handle, error); }, Qt::QueuedConnection);
    });
}

MpvEngine::~MpvEngine() { release(); }

void MpvEngine::started(std::shared_ptr<mpv_handle> handle, const QString& error)
{
    if (m_released)
        return; // released meanwhile: the instance goes with `handle`
    if (!handle) {
        m_failed = true;
        qCWarning(lcEngine).noquote() << error;
        return;
    }
    m_handle = std::move(handle);
    mpv_set_wakeup_callback(m_handle.get(), &Wakeup::notify, m_wakeup.get());
    // What was asked for before the instance was there.
    if (m_volume != kDefaultVolume) {
        const double v = m_volume;
        m_volume = kDefaultVolume;
        setVolume(v);
    }
    if (m_currentAudio != Track::automatic())
        setAudioTrack(m_currentAudio);
    if (m_currentSubtitle != Track::automatic())
        setSubtitleTrack(m_currentSubtitle);
    if (!m_pendingUrl.isEmpty() && !(m_videoExpected && !m_videoAttached))
        load(std::exchange(m_pendingUrl, QString()));
    if (m_playing)
        requestProperty(m_handle.get(), mpv::pause, mpv::no);
    emit readyChanged();
    drain();
}

void MpvEngine::setOption(const char* name, const char* value)
{
    if (m_handle)
        requestProperty(m_handle.get(), name, chosenValue(m_overrides, name, value).constData());
}

void MpvEngine::release()
{
    if (m_released)
        return;
    m_released = true;
    {
        std::lock_guard lock(m_wakeup->mutex);
        m_wakeup->engine = nullptr;
    }
    m_videoWait.stop();
    if (!m_handle) {
        emit releasedChanged();
        return;
    }
    mpv_handle* h = m_handle.get();
    mpv_set_wakeup_callback(h, nullptr, nullptr);
    const char* stop[] = {mpv::stop, nullptr};
    mpv_command_async(h, 0, stop);
    m_handle.reset();
    emit releasedChanged();
}

void MpvEngine::load(const QString& url)
{
    const QByteArray u = url.toUtf8();
    const StreamHeaders headers = StreamHeaderTable::forUrl(url);
    if (headers.isEmpty()) {
        const char* load[] = {mpv::loadfile, u.constData(), "replace", nullptr};
        mpv_command_async(m_handle.get(), 0, load);
        return;
    }
    // The stream's own user agent and referrer, as options of this file only: libmpv drops them
    // when the next file is loaded. Values are written with their length (%N%), so commas and
    // quotes in them stay theirs.
    QByteArray options;
    auto add = [&options](const char* name, const QString& value) {
        if (value.isEmpty())
            return;
        const QByteArray v = value.toUtf8();
        if (!options.isEmpty())
            options += ',';
        options += name;
        options += "=%" + QByteArray::number(v.size()) + '%' + v;
    };
    add("user-agent", headers.userAgent);
    add("referrer", headers.referrer);
    // Named arguments: the position of the options differs between libmpv versions.
    mpv_node_list list {};
    mpv_node values[4];
    char* keys[4] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"), const_cast<char*>("options")};
    const char* texts[4] = {mpv::loadfile, u.constData(), "replace", options.constData()};
    for (int i = 0; i < 4; ++i) {
        values[i].format = MPV_FORMAT_STRING;
        values[i].u.string = const_cast<char*>(texts[i]);
    }
    list.num = 4;
    list.values = values;
    list.keys = keys;
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &list;
    mpv_command_node_async(m_handle.get(), 0, &command);
}

void MpvEngine::open(const QString& url)
{
    if (m_released)
        return;
    if (!m_handle || (m_videoExpected && !m_videoAttached))
        m_pendingUrl = url;
    else
        load(url);
    // libmpv reports the pause only when it changes: the unpause is awaited only from a pause.
    m_awaitingUnpause = m_paused;
    if (m_handle)
        requestProperty(m_handle.get(), mpv::pause, mpv::no);
    m_queue = QStringList {url};
    emit queueChanged();
    // The previous file's place and length are not the new one's: reports of it that are still on
    // their way are dropped until the new file starts.
    m_awaitingStart = true;
    setTimes(std::chrono::microseconds(0), std::chrono::microseconds(0));
    setSeekable(false, false);
    setEnded(false);
    setPlaying(true);
}

void MpvEngine::setSeekable(bool stream, bool cacheOnly)
{
    const bool was = seekable();
    m_streamSeekable = stream;
    m_cacheOnlySeek = cacheOnly;
    if (seekable() != was)
        emit seekableChanged();
}

void MpvEngine::setTimes(std::chrono::microseconds position, std::chrono::microseconds duration)
{
    if (position != m_position) {
        m_position = position;
        emit positionChanged();
    }
    if (duration != m_duration) {
        m_duration = duration;
        emit durationChanged();
    }
}

void MpvEngine::setEnded(bool ended)
{
    if (m_ended == ended)
        return;
    m_ended = ended;
    emit endedChanged();
}

void MpvEngine::play()
{
    if (m_handle) {
        // Shown at once, as a pause is: a play and a pause in quick succession may leave libmpv
        // nothing to report.
        m_awaitingUnpause = m_paused;
        requestProperty(m_handle.get(), mpv::pause, mpv::no);
        setPlaying(true);
    } else if (!m_released && !m_queue.isEmpty()) {
        setPlaying(true);
    }
}

void MpvEngine::pause()
{
    if (m_handle) {
        // libmpv reports a property only when it differs from the last report: an unpause still
        // unreported when this pause lands is never reported at all, so nothing is awaited any more.
        m_awaitingUnpause = false;
        requestProperty(m_handle.get(), mpv::pause, mpv::yes);
        setPlaying(false);
    } else if (!m_released) {
        setPlaying(false);
    }
}

void MpvEngine::toggle()
{
    if (m_playing)
        pause();
    else
        play();
}

void MpvEngine::seekTo(std::chrono::microseconds position)
{
    if (!m_handle)
        return;
    const QByteArray seconds = QByteArray::number(static_cast<double>(position.count()) / 1e6, 'f', 3);
    const char* cmd[] = {mpv::seek, seconds.constData(), mpv::absolute, nullptr};
    mpv_command_async(m_handle.get(), 0, cmd);
}

void MpvEngine::setVolume(double volume)
{
    double v = std::clamp(volume, 0.0, kMaxVolume);
    if (!m_handle) {
        // Applied when the instance is there.
        if (!m_released && v != m_volume) {
            m_volume = v;
            emit volumeChanged();
        }
        return;
    }
    if (mpv_set_property_async(m_handle.get(), VolumeRequestId, mpv::volume, MPV_FORMAT_DOUBLE, &v) < 0)
        return;
    // Steps asked for in quick succession (a held key) build on the last request, not on the
    // last volume libmpv reported.
    ++m_volumeRequests;
    if (v != m_volume) {
        m_volume = v;
        emit volumeChanged();
    }
}

void MpvEngine::setAudioTrack(const Track& track)
{
    if (m_released)
        return;
    if (m_handle)
        requestProperty(m_handle.get(), mpv::aid, track.id.toUtf8().constData());
    m_currentAudio = track;
    emit currentTracksChanged();
}

void MpvEngine::setSubtitleTrack(const Track& track)
{
    if (m_released)
        return;
    if (m_handle)
        requestProperty(m_handle.get(), mpv::sid, track.id.toUtf8().constData());
    m_currentSubtitle = track;
    emit currentTracksChanged();
}

void MpvEngine::expectVideo()
{
    if (m_released || m_videoAttached || m_videoExpected)
        return;
    m_videoExpected = true;
    m_videoWait.setSingleShot(true);
    connect(&m_videoWait, &QTimer::timeout, this, [this] {
        // No view drew in time (no OpenGL, a hidden view): the stream plays without waiting more.
        m_videoExpected = false;
        if (m_handle && !m_pendingUrl.isEmpty())
            load(std::exchange(m_pendingUrl, QString()));
    });
    m_videoWait.start(kVideoWait);
}

void MpvEngine::videoAttached()
{
    if (!m_handle || m_videoAttached)
        return;
    m_videoAttached = true;
    m_videoWait.stop();
    setOption(mpv::vo, mpv::voLibmpv);
    setOption(mpv::hwdec, mpv::automatic);
    setOption(mpv::vid, mpv::automatic);
    if (!m_pendingUrl.isEmpty())
        load(std::exchange(m_pendingUrl, QString()));
}

void MpvEngine::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void MpvEngine::setBuffering(bool buffering)
{
    if (m_buffering == buffering)
        return;
    m_buffering = buffering;
    emit bufferingChanged(buffering);
}

void MpvEngine::updateBuffering()
{
    // Until the file is loaded the engine is buffering; afterwards it waits for data when the cache
    // pauses it, or when the core idles while it is not paused.
    if (m_fileLoaded)
        setBuffering(m_pausedForCache || (m_coreIdle && !m_paused));
}

void MpvEngine::drain()
{
    while (m_handle) {
        mpv_event* event = mpv_wait_event(m_handle.get(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // libmpv hands out a seek's new position after the event that ends it, in the same drain.
    if (std::exchange(m_seekLanded, false))
        emit seeked();
}

void MpvEngine::readTracks(const mpv_node& list)
{
    TrackList audio {Track::automatic(), Track::off()};
    TrackList subtitles {Track::automatic(), Track::off()};
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node& item = list.u.list->values[i];
            if (item.format != MPV_FORMAT_NODE_MAP)
                continue;
            const auto type = nodeText(item.u.list, "type");
            const auto id = nodeInt(item.u.list, "id");
            if (!type || !id)
                continue;
            const Track track {QString::number(*id), nodeText(item.u.list, "title"), nodeText(item.u.list, "lang")};
            if (*type == QLatin1String("audio"))
                audio << track;
            else if (*type == QLatin1String("sub"))
                subtitles << track;
        }
    }
    m_audioTracks = std::move(audio);
    m_subtitleTracks = std::move(subtitles);
}

void MpvEngine::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == VolumeRequestId && m_volumeRequests > 0)
            --m_volumeRequests;
        else if (event.reply_userdata == PropertyRequestId && worthWarning(event.error))
            qCWarning(lcEngine) << "libmpv refused a setting:" << mpv_error_string(event.error);
        break;
    case MPV_EVENT_START_FILE:
        m_awaitingStart = false;
        m_fileLoaded = false;
        m_seeking = false; // the start of a new file ends no seek

        setBuffering(true);
        break;
    case MPV_EVENT_SEEK: m_seeking = true; break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (std::exchange(m_seeking, false))
            m_seekLanded = true;
        break;
    case MPV_EVENT_FILE_LOADED:
        m_fileLoaded = true;
        updateBuffering();
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* log = static_cast<const mpv_event_log_message*>(event.data);
        if (!log || std::strcmp(log->level, mpv::logLevel) != 0)
            break;
        const bool module = std::any_of(std::begin(mpv::errorModules), std::end(mpv::errorModules),
                                        [log](const char* m) { return std::strcmp(log->prefix, m) == 0; });
        const bool tcp
            = std::strcmp(log->prefix, mpv::ffmpegModule) == 0 && std::strncmp(log->text, mpv::tcpPrefix, std::strlen(mpv::tcpPrefix)) == 0;
        if (std::strncmp(log->text, mpv::audioOutputFailure, std::strlen(mpv::audioOutputFailure)) == 0) {
            qCWarning(lcEngine).noquote() << "no sound output could be opened; the stream plays without sound";
            emit audioOutputFailed();
            break;
        }
        if (module || tcp) {
            // libmpv's texts quote whole addresses, Xtream credentials included.
            const QString text = HttpClient::redacted(QString::fromUtf8(log->text).trimmed());
            qCWarning(lcEngine).noquote() << "[" + QString::fromUtf8(log->prefix) + "]" << text;
            emit errorOccurred(text);
        }
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(event.data);
        const bool has = p->format != MPV_FORMAT_NONE && p->data;
        switch (event.reply_userdata) {
        case PauseId:
            if (has) {
                m_paused = *static_cast<int*>(p->data) != 0;
                // The pause of the idle start may be reported after an open asked to play.
                if (m_awaitingUnpause && m_paused)
                    break;
                m_awaitingUnpause = false;
                setPlaying(!m_paused);
                updateBuffering();
            }
            break;
        case TimePosId:
            if (!m_awaitingStart)
                setTimes(std::chrono::microseconds(has ? static_cast<qint64>(*static_cast<double*>(p->data) * 1e6) : 0), m_duration);
            break;
        case DurationId:
            if (!m_awaitingStart)
                setTimes(m_position, std::chrono::microseconds(has ? static_cast<qint64>(*static_cast<double*>(p->data) * 1e6) : 0));
            break;
        case SeekableId:
            if (!m_awaitingStart)
                setSeekable(has && *static_cast<int*>(p->data) != 0, m_cacheOnlySeek);
            break;
        case PartiallySeekableId:
            if (!m_awaitingStart)
                setSeekable(m_streamSeekable, has && *static_cast<int*>(p->data) != 0);
            break;
        case EofReachedId:
            if (!m_awaitingStart)
                setEnded(has && *static_cast<int*>(p->data) != 0);
            break;
        case VolumeId:
            if (has && m_volumeRequests == 0 && *static_cast<double*>(p->data) != m_volume) {
                m_volume = *static_cast<double*>(p->data);
                emit volumeChanged();
            }
            break;
        case PausedForCacheId:
            m_pausedForCache = has && *static_cast<int*>(p->data) != 0;
            updateBuffering();
            break;
        case CoreIdleId:
            m_coreIdle = has && *static_cast<int*>(p->data) != 0;
            updateBuffering();
            break;
        case TrackListId:
            if (has)
                readTracks(*static_cast<mpv_node*>(p->data));
            break;
        case CacheTimeId: {
            const double until = has ? *static_cast<double*>(p->data) : 0;
            if (until != m_bufferedSeconds) {
                m_bufferedSeconds = until;
                emit bufferedChanged();
            }
            break;
        }
        case SubTextId: {
            const QString text = has ? QString::fromUtf8(*static_cast<char**>(p->data)) : QString();
            if (text != m_subtitleText) {
                m_subtitleText = text;
                emit subtitleTextChanged();
            }
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
}

} // namespace qiro

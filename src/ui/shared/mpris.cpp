// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mpris.h"

#include "player/mpv_engine.h"
#include "ui/shared/mpris_adaptors.h"
#include "ui/shared/player_bar_controller.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <initializer_list>

namespace qiro {

namespace {

Q_LOGGING_CATEGORY(lcMpris, "qiro.mpris")

using namespace mpris_bus;

QDBusMessage daemonCall(QLatin1String method, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(daemonService, daemonPath, daemonInterface, method);
    call << name;
    return call;
}

bool granted(const QDBusPendingCall& call)
{
    const QDBusPendingReply<uint> reply = call;
    return reply.isValid() && (reply.value() == primaryOwner || reply.value() == alreadyOwner);
}

} // namespace

void MprisPlayerAdaptor::OpenUri(const QString&, const QDBusMessage& call)
{
    m_mpris->refuse(call, QStringLiteral("Qiro Player opens only what is chosen in it"));
}

Mpris::Mpris(QString identity, QString desktopEntry, QObject* parent)
    : QObject(parent), m_identity(std::move(identity)), m_desktopEntry(std::move(desktopEntry))
{
    new MprisRootAdaptor(&m_object, this);
    new MprisPlayerAdaptor(&m_object, this);
    m_state = playerState();
}

Mpris::Mpris(QDBusConnection bus, QString identity, QString desktopEntry, QObject* parent)
    : Mpris(std::move(identity), std::move(desktopEntry), parent)
{
    setBus(std::move(bus));
}

Mpris::~Mpris()
{
    if (!m_bus)
        return;
    if (m_registered)
        m_bus->unregisterObject(objectPath);
    // The bus would keep the name until the program leaves it.
    if (!m_owned.isEmpty()) {
        m_bus->send(daemonCall(releaseName, m_owned));
    } else if (m_call && !m_asking.isEmpty()) {
        // The name may be granted after this object is gone: the call gives it back on arrival.
        QDBusPendingCallWatcher* call = m_call;
        QObject::disconnect(call, nullptr, this, nullptr);
        call->setParent(nullptr);
        connect(call, &QDBusPendingCallWatcher::finished, call, [bus = *m_bus, name = m_asking](QDBusPendingCallWatcher* call) {
            if (granted(*call))
                bus.send(daemonCall(releaseName, name));
            call->deleteLater();
        });
    }
}

void Mpris::setBus(QDBusConnection bus)
{
    m_bus = std::move(bus);
    settle();
}

void Mpris::show(PlayerBarController* bar, bool shown)
{
    if (!bar)
        return;
    m_bars.removeAll(nullptr);
    m_bars.removeAll(bar);
    if (shown) {
        m_bars.append(bar);
        connect(bar, &QObject::destroyed, this, &Mpris::barGone, Qt::UniqueConnection);
    }
    follow();
    settleSoon();
}

void Mpris::barGone()
{
    m_bars.removeAll(nullptr);
    follow();
    settleSoon();
}

PlayerBarController* Mpris::current() const
{
    for (auto it = m_bars.crbegin(); it != m_bars.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

MpvEngine* Mpris::engine() const
{
    const PlayerBarController* bar = current();
    return bar ? bar->engine() : nullptr;
}

// Listens to the player shown (its bar, and the engine the bar shows) and publishes what changed.
void Mpris::follow()
{
    PlayerBarController* bar = current();
    MpvEngine* engine = bar ? bar->engine() : nullptr;
    if (bar != m_followed || engine != m_followedEngine) {
        for (const auto& c : std::as_const(m_follows))
            disconnect(c);
        m_follows.clear();
        m_followed = bar;
        m_followedEngine = engine;
        if (bar) {
            m_follows << connect(bar, &PlayerBarController::engineChanged, this, &Mpris::follow)
                      << connect(bar, &PlayerBarController::contentChanged, this, &Mpris::publishChanges)
                      << connect(bar, &PlayerBarController::skipsChanged, this, &Mpris::publishChanges);
        }
        if (engine) {
            for (const auto signal : {&MpvEngine::queueChanged, &MpvEngine::durationChanged, &MpvEngine::volumeChanged,
                                      &MpvEngine::endedChanged, &MpvEngine::releasedChanged, &MpvEngine::seekableChanged})
                m_follows << connect(engine, signal, this, &Mpris::publishChanges);
            m_follows << connect(engine, &MpvEngine::playingChanged, this, &Mpris::publishChanges)
                      << connect(engine, &MpvEngine::seeked, this, [this, engine] { emit seeked(engine->position().count()); });
        }
    }
    publishChanges();
}

QVariantMap Mpris::playerState() const
{
    const PlayerBarController* bar = current();
    const MpvEngine* e = engine();
    QString status = stopped;
    if (e && !e->released() && !e->queue().isEmpty() && !e->ended())
        status = e->playing() ? QString(playing) : QString(paused);
    // A live stream's length is only what its cache holds so far: it has none to show or seek in.
    const bool timed = e && e->seekable() && e->duration().count() > 0;

    QVariantMap track {{trackId, QVariant::fromValue(trackPath(bar))}};
    if (bar) {
        const PlayerBarController::NowPlaying& now = bar->nowPlaying();
        if (!now.title.isEmpty())
            track.insert(title, now.title);
        if (!now.picture.isEmpty())
            track.insert(artUrl, now.picture);
        if (!now.album.isEmpty())
            track.insert(album, now.album);
    }
    if (timed)
        track.insert(length, qlonglong(e->duration().count()));

    // The engine's normal volume is the desktop's 1.0; louder goes above it.
    const double loudness = (e ? e->volume() : MpvEngine::kDefaultVolume) / MpvEngine::kDefaultVolume;
    return {{playbackStatus, status},
            {metadata, track},
            {volume, loudness},
            {canGoNext, bar && bar->canSkipNext()},
            {canGoPrevious, bar && bar->canSkipPrevious()},
            {canPlay, e != nullptr},
            {canPause, e != nullptr},
            {canSeek, timed},
            {canControl, true}};
}

void Mpris::publishChanges()
{
    const QVariantMap now = playerState();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_state.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_state = now;
    if (changed.isEmpty() || !m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface, propertiesChanged);
    signal << QString(playerInterface) << changed << QStringList();
    m_bus->send(signal);
}

QDBusObjectPath Mpris::trackPath(const PlayerBarController* bar)
{
    if (!bar || (bar->nowPlaying().kind == ContentsType::none && bar->nowPlaying().title.isEmpty()))
        return QDBusObjectPath(noTrack);
    const PlayerBarController::NowPlaying& now = bar->nowPlaying();
    // A path allows letters, digits and underscores: the id (a stream's title) goes in hexadecimal.
    const QString id = now.id.isEmpty() ? now.title : now.id;
    return QDBusObjectPath(trackPrefix + QString::number(int(now.kind)) + QLatin1Char('_') + QString::fromLatin1(id.toUtf8().toHex()));
}

qlonglong Mpris::position() const
{
    const MpvEngine* e = engine();
    return e ? e->position().count() : 0;
}

void Mpris::raise()
{
    if (PlayerBarController* bar = current())
        emit raiseRequested(bar);
}

// The controls act through the bar, as its buttons do: a live channel that came to its end opens again.
void Mpris::play()
{
    PlayerBarController* bar = current();
    if (bar && bar->engine() && !bar->engine()->playing())
        bar->toggle();
}

void Mpris::pause()
{
    if (MpvEngine* e = engine(); e && e->playing())
        e->pause();
}

void Mpris::playPause()
{
    if (PlayerBarController* bar = current())
        bar->toggle();
}

void Mpris::stop()
{
    if (PlayerBarController* bar = current())
        bar->back();
}

void Mpris::skip(bool next)
{
    PlayerBarController* bar = current();
    if (bar && (next ? bar->canSkipNext() : bar->canSkipPrevious()))
        bar->skip(next);
}

void Mpris::seek(qlonglong offset)
{
    MpvEngine* e = engine();
    if (!e || !m_state.value(canSeek).toBool())
        return;
    const auto target = std::max(e->position() + std::chrono::microseconds(offset), std::chrono::microseconds(0));
    // Past the end is the next item, where there is one.
    if (target > e->duration())
        skip(true);
    else
        e->seekTo(target);
}

void Mpris::setPosition(const QDBusObjectPath& track, qlonglong position)
{
    MpvEngine* e = engine();
    // A position meant for an item that no longer plays is dropped.
    if (!e || !m_state.value(canSeek).toBool() || track != trackPath(current()) || position < 0 || position > e->duration().count())
        return;
    e->seekTo(std::chrono::microseconds(position));
}

void Mpris::setVolume(double volume)
{
    if (MpvEngine* e = engine())
        e->setVolume(std::max(volume, 0.0) * MpvEngine::kDefaultVolume);
}

void Mpris::refuse(const QDBusMessage& call, const QString& why)
{
    call.setDelayedReply(true);
    if (m_bus)
        m_bus->send(call.createErrorReply(QString(notSupportedError), why));
}

void Mpris::settleSoon()
{
    // A bar made anew (the live player moving between its places) lets go and shows again in one
    // go: the name is not given back and asked for again in between.
    if (m_settleQueued)
        return;
    m_settleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_settleQueued = false;
            settle();
        },
        Qt::QueuedConnection);
}

// Brings the bus in line with the players shown, one call at a time; every answer comes back here.
void Mpris::settle()
{
    if (m_call || !m_bus)
        return;
    const bool wanted = current() != nullptr;
    if (wanted && m_owned.isEmpty() && !m_failed)
        ask(serviceName);
    else if (!wanted && !m_owned.isEmpty())
        release();
    else if (!wanted)
        m_failed = false; // the next player tries afresh, whatever failed before
}

void Mpris::ask(const QString& name)
{
    if (!m_bus->isConnected()) {
        warnOnce(QStringLiteral("no session bus (%1)").arg(m_bus->lastError().message()));
        return;
    }
    if (!m_registered)
        m_registered = m_bus->registerObject(objectPath, &m_object, QDBusConnection::ExportAdaptors);
    if (!m_registered) {
        warnOnce(QStringLiteral("%1 is taken on this connection").arg(objectPath));
        return;
    }
    QDBusMessage call = daemonCall(requestName, name);
    call << doNotQueue;
    m_asking = name;
    m_call = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(m_call, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* call) { asked(name, call); });
}

void Mpris::asked(const QString& name, QDBusPendingCallWatcher* call)
{
    m_call = nullptr;
    m_asking.clear();
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (granted(*call)) {
        setOwned(name);
    } else if (reply.isValid() && name == serviceName) {
        // Another program holds the name (a second data folder): this one is told apart by its pid.
        ask(serviceName + instanceSuffix + QString::number(QCoreApplication::applicationPid()));
        return;
    } else {
        m_bus->unregisterObject(objectPath);
        m_registered = false;
        warnOnce(QStringLiteral("the bus refused the name %1 (%2)").arg(name, call->error().message()));
    }
    // When every player went while the answer travelled, the name goes back at once.
    settle();
}

void Mpris::release()
{
    const QDBusMessage call = daemonCall(releaseName, m_owned);
    m_bus->unregisterObject(objectPath);
    m_registered = false;
    setOwned({});
    // A failed release needs nothing more: the bus drops the name when the program leaves it.
    m_call = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(m_call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        m_call = nullptr;
        call->deleteLater();
        settle();
    });
}

void Mpris::warnOnce(const QString& why)
{
    m_failed = true;
    if (m_warned)
        return;
    m_warned = true;
    qCWarning(lcMpris).noquote() << "The desktop's media controls will not see the player:" << why;
}

void Mpris::setOwned(const QString& name)
{
    if (m_owned == name)
        return;
    m_owned = name;
    emit busNameChanged();
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class QDBusPendingCallWatcher;

Q_MOC_INCLUDE("ui/shared/player_bar_controller.h")

namespace qiro {

class MpvEngine;
class PlayerBarController;

// The names the desktop's media controls know a player by, written once.
namespace mpris_bus {

inline constexpr QLatin1String serviceName {"org.mpris.MediaPlayer2.qiroplayer"};
// A second program on the same bus (another data folder) takes the name with this and its pid.
inline constexpr QLatin1String instanceSuffix {".instance"};
inline constexpr QLatin1String objectPath {"/org/mpris/MediaPlayer2"};
inline constexpr QLatin1String rootInterface {"org.mpris.MediaPlayer2"};
inline constexpr QLatin1String playerInterface {"org.mpris.MediaPlayer2.Player"};
inline constexpr QLatin1String propertiesInterface {"org.freedesktop.DBus.Properties"};
inline constexpr QLatin1String propertiesChanged {"PropertiesChanged"};
inline constexpr QLatin1String noTrack {"/org/mpris/MediaPlayer2/TrackList/NoTrack"};
inline constexpr QLatin1String trackPrefix {"/tv/qiro/Player/track/"};
inline constexpr QLatin1String notSupportedError {"org.freedesktop.DBus.Error.NotSupported"};

inline constexpr QLatin1String playing {"Playing"};
inline constexpr QLatin1String paused {"Paused"};
inline constexpr QLatin1String stopped {"Stopped"};

// The player interface's changing properties, as published.
inline constexpr QLatin1String playbackStatus {"PlaybackStatus"};
inline constexpr QLatin1String metadata {"Metadata"};
inline constexpr QLatin1String volume {"Volume"};
inline constexpr QLatin1String canGoNext {"CanGoNext"};
inline constexpr QLatin1String canGoPrevious {"CanGoPrevious"};
inline constexpr QLatin1String canPlay {"CanPlay"};
inline constexpr QLatin1String canPause {"CanPause"};
inline constexpr QLatin1String canSeek {"CanSeek"};
inline constexpr QLatin1String canControl {"CanControl"};

inline constexpr QLatin1String trackId {"mpris:trackid"};
inline constexpr QLatin1String length {"mpris:length"};
inline constexpr QLatin1String artUrl {"mpris:artUrl"};
inline constexpr QLatin1String title {"xesam:title"};
inline constexpr QLatin1String album {"xesam:album"};

// The bus daemon's own interface, for owning a name without waiting for the answer.
inline constexpr QLatin1String daemonService {"org.freedesktop.DBus"};
inline constexpr QLatin1String daemonPath {"/org/freedesktop/DBus"};
inline constexpr QLatin1String daemonInterface {"org.freedesktop.DBus"};
inline constexpr QLatin1String requestName {"RequestName"};
inline constexpr QLatin1String releaseName {"ReleaseName"};
inline constexpr uint doNotQueue = 4;
inline constexpr uint primaryOwner = 1;
inline constexpr uint alreadyOwner = 4;

} // namespace mpris_bus

// Publishes the player that shows to the desktop's media controls (media keys, the desktop's media
// panel, playerctl) on the session bus, and carries out what they ask of it. Players' control
// bars say when they show and when they stop; the one shown last is the one published. The bus
// name is owned while at least one shows and given back when the last one goes, asked for without
// waiting on the UI thread. Without a bus nothing fails: one warning says the controls are absent.
class Mpris : public QObject {
    Q_OBJECT
public:
    // `bus` can be handed in later (made on a worker); nothing is published until it is there.
    explicit Mpris(QString identity, QString desktopEntry, QObject* parent = nullptr);
    Mpris(QDBusConnection bus, QString identity, QString desktopEntry, QObject* parent = nullptr);
    ~Mpris() override;

    void setBus(QDBusConnection bus);
    // A bar says whether its player shows; saying it again brings that player to the front.
    void show(PlayerBarController* bar, bool shown);
    PlayerBarController* current() const;
    // The name owned on the bus; empty while none is.
    QString busName() const { return m_owned; }

    // What the adaptors answer and do.
    QString identity() const { return m_identity; }
    QString desktopEntry() const { return m_desktopEntry; }
    QVariant playerValue(QLatin1String name) const { return m_state.value(name); }
    qlonglong position() const;
    void raise();
    void play();
    void pause();
    void playPause();
    void stop();
    void skip(bool next);
    void seek(qlonglong offset);
    void setPosition(const QDBusObjectPath& track, qlonglong position);
    void setVolume(double volume);
    void refuse(const QDBusMessage& call, const QString& why);

    // The object path that names an item (the same item always gets the same path).
    static QDBusObjectPath trackPath(const PlayerBarController* bar);

signals:
    void busNameChanged();
    // The desktop asked for the window of `bar` to come to the front.
    void raiseRequested(qiro::PlayerBarController* bar);
    // A seek has landed at `position` µs (the player interface sends it on the bus).
    void seeked(qlonglong position);

private:
    void barGone();
    void follow();
    void publishChanges();
    QVariantMap playerState() const;
    void settleSoon();
    void settle();
    void ask(const QString& name);
    void asked(const QString& name, QDBusPendingCallWatcher* call);
    void release();
    void warnOnce(const QString& why);
    void setOwned(const QString& name);
    MpvEngine* engine() const;

    std::optional<QDBusConnection> m_bus;
    QString m_identity;
    QString m_desktopEntry;
    // The object the adaptors hang on, registered at the object path while a name is owned.
    QObject m_object;
    bool m_registered = false;
    QList<QPointer<PlayerBarController>> m_bars;
    QPointer<PlayerBarController> m_followed;
    QPointer<MpvEngine> m_followedEngine;
    QList<QMetaObject::Connection> m_follows;
    QVariantMap m_state;
    QString m_owned;
    // The one call to the bus daemon in flight; the next is sent after its answer.
    QDBusPendingCallWatcher* m_call = nullptr;
    QString m_asking;
    bool m_settleQueued = false;
    bool m_failed = false;
    bool m_warned = false;
};

} // namespace qiro

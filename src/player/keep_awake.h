// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QLatin1String>
#include <QObject>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The desktop's names for keeping the display awake, written once.
namespace qiro::desktop_bus {

inline constexpr QLatin1String screenSaverService {"org.freedesktop.ScreenSaver"};
inline constexpr QLatin1String screenSaverPath {"/org/freedesktop/ScreenSaver"};
inline constexpr QLatin1String screenSaverInterface {"org.freedesktop.ScreenSaver"};
inline constexpr QLatin1String inhibitMethod {"Inhibit"};
inline constexpr QLatin1String unInhibitMethod {"UnInhibit"};

inline constexpr QLatin1String portalService {"org.freedesktop.portal.Desktop"};
inline constexpr QLatin1String portalPath {"/org/freedesktop/portal/desktop"};
inline constexpr QLatin1String portalInhibitInterface {"org.freedesktop.portal.Inhibit"};
inline constexpr QLatin1String portalRequestInterface {"org.freedesktop.portal.Request"};
inline constexpr QLatin1String portalCloseMethod {"Close"};
inline constexpr QLatin1String portalReasonOption {"reason"};
// The portal's flag for "the session must not go idle" (1 logout, 2 user switch, 4 suspend, 8 idle).
inline constexpr uint portalIdleFlag = 8;

inline constexpr QLatin1String playingVideoReason {"Playing video"};

} // namespace qiro::desktop_bus

namespace qiro {

// Keeps the display awake while any holder (a video view that is shown and whose engine plays)
// asks for it: one inhibition for the whole program, asked of the desktop when the first holder
// arrives and given back when the last one lets go or is destroyed. The desktop is asked over the
// session bus without ever waiting for it: its screen saver service first, the inhibit portal when
// that service is absent. Without either (or without a bus) nothing fails; one warning says so.
class KeepAwake : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool inhibited READ inhibited NOTIFY inhibitedChanged)
    Q_PROPERTY(int holders READ holders NOTIFY holdersChanged)

public:
    explicit KeepAwake(QString applicationName, QObject* parent = nullptr);
    // Asks over `bus` instead of the session bus (tests hand in a bus of their own).
    KeepAwake(QDBusConnection bus, QString applicationName, QObject* parent = nullptr);
    ~KeepAwake() override;

    // A holder says whether it wants the display awake now; saying the same twice counts once.
    void hold(const QObject* holder, bool held);

    int holders() const { return int(m_holders.size()); }
    // True while the desktop has granted the inhibition and it has not been given back.
    bool inhibited() const { return m_inhibited; }

signals:
    void inhibitedChanged(bool inhibited);
    void holdersChanged(int holders);

private:
    enum class Route { None, ScreenSaver, Portal };
    // What the desktop handed back for an inhibition, needed to give it back.
    struct Grant {
        Route route = Route::None;
        uint cookie = 0;
        QString requestPath;
        explicit operator bool() const { return route != Route::None; }
    };

    void forget(const QObject* holder);
    void settle();
    void ask(Route route);
    void asked(Route route, QDBusPendingCallWatcher* call);
    void release();
    void giveUp(const QString& why);
    void setInhibited(bool inhibited);

    static Grant grantFrom(Route route, const QDBusPendingCallWatcher& call);
    static QDBusMessage releaseCall(const Grant& grant);

    QDBusConnection m_bus;
    QString m_applicationName;
    QHash<const QObject*, QMetaObject::Connection> m_holders;
    // The one call to the desktop in flight; no other is sent before its answer, which settles again.
    QDBusPendingCallWatcher* m_call = nullptr;
    Route m_asking = Route::None; // the route the call in flight asks on; None while it gives back
    Grant m_grant;
    // Where the next inhibition is asked; None once both routes failed, until the holders are gone.
    Route m_next = Route::ScreenSaver;
    bool m_inhibited = false;
    bool m_warned = false;
};

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keep_awake.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace qiro {

namespace {
Q_LOGGING_CATEGORY(lcPlayer, "qiro.player")
}

using namespace desktop_bus;

KeepAwake::KeepAwake(QString applicationName, QObject* parent)
    : KeepAwake(QDBusConnection::sessionBus(), std::move(applicationName), parent)
{ }

KeepAwake::KeepAwake(QDBusConnection bus, QString applicationName, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_applicationName(std::move(applicationName))
{ }

KeepAwake::~KeepAwake()
{
    // The desktop would hold the inhibition until the program leaves the bus.
    if (m_grant) {
        m_bus.send(releaseCall(m_grant));
    } else if (m_call && m_asking != Route::None) {
        // The grant is still on its way: the call outlives this object and gives it back on arrival.
        QDBusPendingCallWatcher* call = m_call;
        QObject::disconnect(call, nullptr, this, nullptr);
        call->setParent(nullptr);
        connect(call, &QDBusPendingCallWatcher::finished, call, [bus = m_bus, route = m_asking](QDBusPendingCallWatcher* call) {
            if (const Grant grant = grantFrom(route, *call))
                bus.send(releaseCall(grant));
            call->deleteLater();
        });
    }
}

void KeepAwake::hold(const QObject* holder, bool held)
{
    if (!holder)
        return;
    const auto it = m_holders.constFind(holder);
    if (held == (it != m_holders.cend()))
        return;
    if (held)
        m_holders.insert(holder, connect(holder, &QObject::destroyed, this, [this, holder] { forget(holder); }));
    else {
        disconnect(*it);
        m_holders.erase(it);
    }
    emit holdersChanged(holders());
    settle();
}

void KeepAwake::forget(const QObject* holder)
{
    if (m_holders.remove(holder)) {
        emit holdersChanged(holders());
        settle();
    }
}

// Brings the desktop in line with the holders, one call at a time; every answer comes back here.
void KeepAwake::settle()
{
    if (m_call)
        return;
    const bool wanted = !m_holders.isEmpty();
    if (wanted && !m_grant && m_next != Route::None)
        ask(m_next);
    else if (!wanted && m_grant)
        release();
    else if (!wanted)
        m_next = Route::ScreenSaver; // the next video asks the desktop afresh, whatever failed before
}

void KeepAwake::ask(Route route)
{
    if (!m_bus.isConnected()) {
        giveUp(QStringLiteral("no session bus (%1)").arg(m_bus.lastError().message()));
        return;
    }
    QDBusMessage call;
    if (route == Route::ScreenSaver) {
        call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface, inhibitMethod);
        call << m_applicationName << QString(playingVideoReason);
    } else {
        call = QDBusMessage::createMethodCall(portalService, portalPath, portalInhibitInterface, inhibitMethod);
        // No parent window identifier: the inhibition is for the session, not for a window.
        call << QString() << portalIdleFlag << QVariantMap {{portalReasonOption, QString(playingVideoReason)}};
    }
    m_call = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    m_asking = route;
    connect(m_call, &QDBusPendingCallWatcher::finished, this, [this, route](QDBusPendingCallWatcher* call) { asked(route, call); });
}

void KeepAwake::asked(Route route, QDBusPendingCallWatcher* call)
{
    m_call = nullptr;
    m_asking = Route::None;
    call->deleteLater();
    if (const Grant grant = grantFrom(route, *call)) {
        m_grant = grant;
        // When every holder let go while the answer travelled, settle() gives it back at once.
        if (!m_holders.isEmpty())
            setInhibited(true);
    } else if (route == Route::ScreenSaver) {
        m_next = Route::Portal;
    } else {
        giveUp(QStringLiteral("neither the screen saver service nor the inhibit portal answered (%1)").arg(call->error().message()));
    }
    settle();
}

void KeepAwake::release()
{
    m_call = new QDBusPendingCallWatcher(m_bus.asyncCall(releaseCall(m_grant)), this);
    m_grant = {};
    setInhibited(false);
    // A failed release needs nothing more: the desktop drops our inhibitions when we leave the bus.
    connect(m_call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        m_call = nullptr;
        call->deleteLater();
        settle();
    });
}

void KeepAwake::giveUp(const QString& why)
{
    m_next = Route::None;
    if (!m_warned) {
        m_warned = true;
        qCWarning(lcPlayer).noquote() << "Cannot keep the display awake during playback:" << why;
    }
}

void KeepAwake::setInhibited(bool inhibited)
{
    if (m_inhibited == inhibited)
        return;
    m_inhibited = inhibited;
    emit inhibitedChanged(inhibited);
}

KeepAwake::Grant KeepAwake::grantFrom(Route route, const QDBusPendingCallWatcher& call)
{
    if (route == Route::ScreenSaver) {
        const QDBusPendingReply<uint> reply = call;
        if (reply.isValid())
            return {Route::ScreenSaver, reply.value(), {}};
    } else {
        const QDBusPendingReply<QDBusObjectPath> reply = call;
        if (reply.isValid())
            return {Route::Portal, 0, reply.value().path()};
    }
    return {};
}

QDBusMessage KeepAwake::releaseCall(const Grant& grant)
{
    if (grant.route == Route::ScreenSaver) {
        QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface, unInhibitMethod);
        call << grant.cookie;
        return call;
    }
    return QDBusMessage::createMethodCall(portalService, grant.requestPath, portalRequestInterface, portalCloseMethod);
}

} // namespace qiro

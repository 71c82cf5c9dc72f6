// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "media_controls.h"

#include "ui/shared/mpris.h"
#include "ui/shared/player_bar_controller.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace qiro {

namespace {

// The window the bar's player lies in: the bar is a child of its QML item.
QWindow* windowOf(QObject* bar)
{
    for (QObject* o = bar; o; o = o->parent())
        if (auto* item = qobject_cast<QQuickItem*>(o); item && item->window())
            return item->window();
    return nullptr;
}

} // namespace

MediaControls::MediaControls(Mpris* mpris, QObject* parent) : QObject(parent), m_mpris(mpris)
{
    m_mpris->setParent(this);
    connect(m_mpris, &Mpris::raiseRequested, this, [](PlayerBarController* bar) {
        QWindow* window = windowOf(bar);
        if (!window)
            return;
        // Not show(): it would also take the window out of full screen.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
    });
}

MediaControls* MediaControls::create(QQmlEngine*, QJSEngine*)
{
    auto* controls = new MediaControls(new Mpris(QGuiApplication::applicationDisplayName(), QGuiApplication::desktopFileName()));
    // Connecting waits for the bus daemon's greeting: a worker waits for it, not the UI thread.
    auto* connecting = new QFutureWatcher<void>(controls);
    connect(connecting, &QFutureWatcher<void>::finished, controls, [controls, connecting] {
        controls->mpris()->setBus(QDBusConnection::sessionBus());
        connecting->deleteLater();
    });
    connecting->setFuture(QtConcurrent::run([] { QDBusConnection::sessionBus(); }));
    return controls;
}

void MediaControls::show(QObject* bar, bool shown) { m_mpris->show(qobject_cast<PlayerBarController*>(bar), shown); }

} // namespace qiro

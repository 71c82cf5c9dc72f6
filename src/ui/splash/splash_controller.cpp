// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "splash_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/theme_bloc.h"
#include "core/registry/session.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"

#include <QPointer>

#include <algorithm>

namespace qiro {

// Runs the start-up as a coroutine that identifies the device, applies the theme and loads the
// playlists, with a single-shot timer to repeat it after a failed load. start(), retryNow() and
// the timer all lead to initInfo(), where m_trying admits one run at a time. attach() must have
// supplied the stores, or a run ends at once.
SplashController::SplashController(QObject* parent) : ScreenController(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { initInfo(); });
}

void SplashController::attach(AppStores& stores)
{
    m_stores = &stores;
    const Services& s = stores.services();
    s.playlists->restoreIdentity();
    m_macAddress = s.session->macAddress;
    m_deviceKey = s.session->deviceKey;
}

void SplashController::start() { initInfo(); }

void SplashController::retryNow()
{
    if (!m_failure.isEmpty() && !m_trying)
        initInfo();
}

QCoro::Task<> SplashController::initInfo()
{
    if (m_trying)
        co_return;
    // Either object may be destroyed while the coroutine is suspended, so self is tested after
    // each co_await before a member is touched.
    QPointer<SplashController> self(this);
    QPointer<AppStores> stores = m_stores;
    if (!stores)
        co_return;
    m_trying = true;
    // A retry by hand can come while the timer is pending; stopping it prevents a second, needless
    // run.
    m_retry.stop();
    const Services services = stores->services();
    auto identifying = services.util->getDeviceId();
    const bool ok = co_await identifying;
    if (!self || !stores)
        co_return;
    if (!ok) {
        m_trying = false;
        co_return;
    }
    stores->theme()->selectTheme(services.storage->getCoreData(keys::theme));
    auto loading = services.playlists->load(stores);
    const bool reached = co_await loading;
    if (!self)
        co_return;
    m_trying = false;
    if (reached) {
        m_failures = 0;
        if (!m_failure.isEmpty()) {
            m_failure.clear();
            emit failureChanged();
        }
        co_return;
    }
    // The text stays the same over repeated failures, so only the first one signals a change.
    if (m_failure.isEmpty()) {
        m_failure = QString::fromLatin1(PlaylistRepository::kConnectFailed);
        emit failureChanged();
    }
    // m_failures does not yet count this failure: with the default pauses the first waits 5 s, the
    // second 10 s, the third 20 s and later ones 60 s. An empty list turns automatic retries off.
    if (!m_pauses.isEmpty())
        m_retry.start(m_pauses.at(std::min<qsizetype>(m_failures, m_pauses.size() - 1)));
    ++m_failures;
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace qiro {

class ServiceRegistry;
struct Session;

// Fills the registry: AppConfig (asynchronous) first, then the session and the repositories as lazy
// singletons, each taking what it depends on from the registry; completes when every asynchronous
// singleton is ready.
QCoro::Task<> setupRegistry(ServiceRegistry& registry, std::shared_ptr<Session> session);

} // namespace qiro

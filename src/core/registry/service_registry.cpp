// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service_registry.h"

namespace qiro {

QCoro::Task<> ServiceRegistry::allReady()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& task : pending)
        co_await task;
}

} // namespace qiro

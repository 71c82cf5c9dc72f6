// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_config.h"

namespace qiro {

std::shared_ptr<AppConfig> AppConfig::instance()
{
    static auto config = std::make_shared<AppConfig>();
    return config;
}

QCoro::Task<> AppConfig::init()
{
    m_ready = true;
    co_return;
}

} // namespace qiro

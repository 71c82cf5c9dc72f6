// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace qiro {

// The application configuration object. It carries no data; its asynchronous initialisation
// completes at once. The start-up sequence registers it first and waits until it is ready.
class AppConfig {
public:
    static std::shared_ptr<AppConfig> instance();
    QCoro::Task<> init();
    bool isReady() const { return m_ready; }

private:
    bool m_ready = false;
};

} // namespace qiro

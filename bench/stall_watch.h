// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The calling thread's longest stall while it is watched: a 1 ms timer on its event loop notes the
// longest gap between two of its ticks from start() to stop().

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace qiro::bench {

class StallWatch {
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    // Stops watching; the longest stall since start(), in milliseconds.
    double stop()
    {
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace qiro::bench

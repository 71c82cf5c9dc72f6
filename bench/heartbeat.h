#pragma once

// The calling thread's longest stall: a 1 ms timer on its event loop notes the longest gap
// between two of its ticks since the last reset.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace qiro::bench {

class Heartbeat {
public:
    Heartbeat()
    {
        m_clock.start();
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    double longestMs() const { return m_longest / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace qiro::bench

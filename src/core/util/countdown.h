// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace qiro {

// A timer for the rules that prescribe a time (how long the control panels and the toasts stay,
// how often the clock refreshes). It runs on a QTimer; while a test holds a ManualTime it runs on
// that time instead, which only the test moves on, so those rules are checked to the millisecond
// without waiting. Timers live on the UI thread.
class Countdown : public QObject {
    Q_OBJECT
public:
    explicit Countdown(std::chrono::milliseconds interval, bool repeating = false, QObject* parent = nullptr);
    ~Countdown() override;

    std::chrono::milliseconds interval() const { return m_interval; }
    void setInterval(std::chrono::milliseconds interval);
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive() || m_due.has_value(); }

signals:
    void timeout();

private:
    friend class ManualTime;

    QTimer m_timer;
    std::chrono::milliseconds m_interval;
    bool m_repeating;
    std::optional<std::chrono::milliseconds> m_due; // on the manual time
};

// Tests: while one exists, every Countdown started runs on this time, which stands still until
// advance() moves it on and fires the timers that fall due meanwhile, in the order they fall due.
class ManualTime {
public:
    ManualTime();
    ~ManualTime();
    ManualTime(const ManualTime&) = delete;
    ManualTime& operator=(const ManualTime&) = delete;

    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds elapsed() const { return m_now; }

private:
    friend class Countdown;
    std::chrono::milliseconds m_now {0};
};

} // namespace qiro

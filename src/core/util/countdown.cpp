// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "countdown.h"

#include <QList>

namespace qiro {

namespace {
// Only tests set it; every Countdown is made and driven on the UI thread.
ManualTime* g_manual = nullptr;
QList<Countdown*>& everyCountdown()
{
    static QList<Countdown*> all;
    return all;
}
} // namespace

Countdown::Countdown(std::chrono::milliseconds interval, bool repeating, QObject* parent)
    : QObject(parent), m_interval(interval), m_repeating(repeating)
{
    m_timer.setSingleShot(!repeating);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &Countdown::timeout);
    everyCountdown().append(this);
}

Countdown::~Countdown() { everyCountdown().removeOne(this); }

void Countdown::setInterval(std::chrono::milliseconds interval)
{
    m_interval = interval;
    m_timer.setInterval(interval);
}

void Countdown::start()
{
    if (g_manual) {
        m_timer.stop();
        m_due = g_manual->m_now + m_interval;
    } else {
        m_timer.start();
    }
}

void Countdown::stop()
{
    m_timer.stop();
    m_due.reset();
}

ManualTime::ManualTime() { g_manual = this; }

ManualTime::~ManualTime()
{
    g_manual = nullptr;
    for (Countdown* c : std::as_const(everyCountdown()))
        c->m_due.reset();
}

void ManualTime::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds until = m_now + by;
    for (;;) {
        // The first timer due (the earliest made on a tie); a timeout may start, stop or delete
        // timers, so the list is searched again after each.
        Countdown* next = nullptr;
        for (Countdown* c : std::as_const(everyCountdown()))
            if (c->m_due && *c->m_due <= until && (!next || *c->m_due < *next->m_due))
                next = c;
        if (!next)
            break;
        m_now = *next->m_due;
        if (next->m_repeating)
            next->m_due = m_now + std::max(next->m_interval, std::chrono::milliseconds(1));
        else
            next->m_due.reset();
        emit next->timeout();
    }
    m_now = until;
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clock_text.h"

#include "core/blocs/app_stores.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "ui/controls/app_scope.h"

namespace qiro {

ClockText::ClockText(UtilRepository* util, QObject* parent) : QObject(parent), m_util(util)
{
    connect(&m_timer, &Countdown::timeout, this, &ClockText::refresh);
    m_timer.start();
    // Fills in the text at once, so that the clock is not blank until the first tick.
    refresh();
}

ClockText* ClockText::create(QQmlEngine* engine, QJSEngine*)
{
    AppStores* stores = storesOf(engine);
    return new ClockText(stores ? stores->services().util.get() : nullptr);
}

void ClockText::refresh()
{
    // The pattern is read on every tick, so a changed setting shows at the next one. The default
    // serves when there is no repository or it has been destroyed.
    const QString pattern = m_util ? m_util->getTimeFormat() : UtilRepository::defaultTimeFormat();
    const QString now = UtilRepository::formatTime(clock::now(), pattern);
    // With a pattern that shows only hours and minutes, most ticks end here and bindings are
    // updated once a minute.
    if (now == m_time)
        return;
    m_time = now;
    emit timeChanged();
}

} // namespace qiro

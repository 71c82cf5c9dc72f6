// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/reply/reply_guide.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/models/special_category.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace qiro {

// Asks the content repository for one channel's guide and keeps its programme list with the title,
// times and elapsed share of the current programme. Both setChannelId() and componentComplete()
// lead to load(), which suspends until the answer comes, fills the fields and then emits
// loadedChanged. open() relies on the list that load() left behind.
QString ReplyGuide::timesOf(const UtilRepository* util, const ProgramModel& program)
{
    return util ? util->programTimes(program, QLatin1String(" - ")) : QString();
}

ReplyGuide::ReplyGuide(QObject* parent) : ScreenController(parent) { }

ReplyGuide::ReplyGuide(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

void ReplyGuide::setChannelId(const QString& id)
{
    if (id == m_channelId)
        return;
    m_channelId = id;
    emit channelIdChanged();
    // An id set before construction has finished is just stored; componentComplete() then starts
    // the load with it.
    if (m_complete)
        load();
}

void ReplyGuide::componentComplete()
{
    m_complete = true;
    load();
}

double ReplyGuide::progressAt(const ProgramModel& program, qint64 nowMs)
{
    bool okStart = false, okStop = false;
    const qint64 start = program.startTimestamp.toLongLong(&okStart);
    const qint64 stop = program.stopTimestamp.toLongLong(&okStop);
    // Rejecting stop <= start also keeps the division below from dividing by zero.
    if (!okStart || !okStop || stop <= start)
        return 0;
    // The timestamps are in seconds and nowMs in milliseconds, hence the factor 1000. Start 1000,
    // stop 3000 and nowMs 1500000 give 500000 / 2000000 = 0.25.
    const double share = (static_cast<double>(nowMs) - static_cast<double>(start) * 1000) / (static_cast<double>(stop - start) * 1000);
    return std::clamp(share, 0.0, 1.0);
}

QCoro::Task<> ReplyGuide::load()
{
    if (m_loaded || m_loading || m_channelId.isEmpty())
        co_return;
    m_loading = true;
    // Becomes null if the tile is destroyed during the wait, so it is tested before members are
    // touched again.
    QPointer<ReplyGuide> self(this);
    const auto content = m_catalogue;
    const auto util = m_util;
    auto asking = content->getPrograms(m_channelId);
    GuideResult guide = co_await asking;
    if (!self)
        co_return; // the tile is gone
    m_loading = false;
    m_loaded = true;
    // An answer without a list still counts as loaded; open() then shows its toast.
    m_programs = guide.programs.value_or(ProgramList());
    m_current = guide.currentProgram;
    if (m_current) {
        m_currentTitle = UtilRepository::programTitle(*m_current);
        m_currentTimes = timesOf(util.get(), *m_current);
        m_progress = progressAt(*m_current, clock::now().toMSecsSinceEpoch());
    }
    emit loadedChanged();
}

bool ReplyGuide::open()
{
    if (m_programs.isEmpty()) {
        m_util->showToast(QStringLiteral("Failed to load programs"));
        return false;
    }
    return true;
}

void ReplyGuide::attach(AppStores& stores)
{
    m_catalogue = stores.services().content;
    m_util = stores.services().util;
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reply_controller.h"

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

namespace {

// A programme's start and stop, "hh:mm AP - hh:mm AP" in the chosen time format.
QString timesOf(const UtilRepository* util, const ProgramModel& p)
{
    // Without a UtilRepository the times are empty; showDay passes null when there are no stores.
    return util ? util->programTimes(p, QLatin1String(" - ")) : QString();
}

} // namespace

ReplyCategoriesController::ReplyCategoriesController(QObject* parent) : ScreenController(parent) { }

ReplyCategoriesController::ReplyCategoriesController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(stores); }

void ReplyCategoriesController::attach(AppStores& stores)
{
    m_hidden = stores.services().storage->hiddenCategories().setOf(ContentsType::channel);
    connect(stores.content(), &BlocBase::stateChanged, this, &ReplyCategoriesController::refresh);
    refresh();
}

void ReplyCategoriesController::refresh()
{
    if (!stores())
        return;
    const ContentState& s = stores()->content()->state();
    const bool loading = s.status == ContentProcessStatus::LOADING;
    // Equal size and equal buffer address mean the list was not replaced. A new selection leaves
    // both buffers as they were, so refresh returns without counting.
    auto same = [](const auto& a, const auto& b) { return a.size() == b.size() && a.constData() == b.constData(); };
    // The state changes with every search letter and selection: count only when the lists change.
    if (loading == m_loading && same(s.channelCategories, m_countedCategories) && same(s.channels, m_countedChannels))
        return;
    m_loading = loading;
    m_countedCategories = s.channelCategories;
    m_countedChannels = s.channels;
    CategoryList shown;
    QList<int> shownCounts;
    if (!loading) {
        CategoryCounts counts;
        for (const auto& channel : s.channels)
            counts.addRecords(channel->categoryId, m_hidden.contains(channel->categoryId));
        for (const auto& c : s.channelCategories) {
            // Catch-up lists a category's own channels: the special categories have none here.
            if (isSpecialCategory(c->id) || m_hidden.contains(c->id))
                continue;
            const int count = counts.of(c->id);
            if (count > 0) {
                shown << c;
                // Both lists grow in step, so a count belongs to the category at the same
                // position: categories with 3, 0 and 5 channels give two rows with the counts 3
                // and 5.
                shownCounts << count;
            }
        }
    }
    m_categories.set(shown, shownCounts);
    emit changed();
}

ReplyChannelsController::ReplyChannelsController(QObject* parent) : ScreenController(parent), m_channels(this) { }

ReplyChannelsController::ReplyChannelsController(AppStores* stores, QObject* parent) : ReplyChannelsController(parent) { wire(stores); }

void ReplyChannelsController::setCategoryId(const QString& id)
{
    // Without stores the id is not kept either, so setting the same id again later still takes
    // effect.
    if (id == m_categoryId || !stores())
        return;
    m_categoryId = id;
    const ChannelList& all = stores()->content()->state().channels;
    // Only a category the categories screen shows comes here: one of the playlist's own, not hidden.
    const CategoryFilter category(id);
    const QSet<QString> noneHidden;
    std::vector<int> rows;
    // The positions go in ascending order, which keeps the channels in store order.
    for (int i = 0; i < all.size(); ++i)
        if (category.admits(all[i]->categoryId, noneHidden, {}))
            rows.push_back(i);
    m_channels.set(all, std::move(rows));
    emit categoryChanged();
}

ReplyGuide::ReplyGuide(QObject* parent) : ScreenController(parent) { }

ReplyGuide::ReplyGuide(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(stores); }

void ReplyGuide::setChannelId(const QString& id)
{
    if (id == m_channelId)
        return;
    m_channelId = id;
    emit channelIdChanged();
    // Until the component is complete the id is only kept, and componentComplete then starts the
    // load. An id that comes later starts it here.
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
    // Also keeps the division below from a zero or negative span.
    if (!okStart || !okStop || stop <= start)
        return 0;
    // The timestamps are text in seconds while nowMs is in milliseconds, hence the factor 1000.
    // With start 1000, stop 3000 and nowMs 1500000 the share is 500000 / 2000000 = 0.25. A time
    // before the start comes out negative and is raised to 0 below.
    const double share = (static_cast<double>(nowMs) - static_cast<double>(start) * 1000) / (static_cast<double>(stop - start) * 1000);
    return std::clamp(share, 0.0, 1.0);
}

QCoro::Task<> ReplyGuide::load()
{
    // m_loading stops a second request while one is under way, and m_loaded stops one after the
    // answer, even if that answer had no programmes.
    if (m_loaded || m_loading || m_channelId.isEmpty() || !stores())
        co_return;
    m_loading = true;
    QPointer<ReplyGuide> self(this);
    // Both are held by the coroutine itself, so they stay usable through the wait whatever happens
    // to the stores.
    const auto content = stores()->services().content;
    const auto util = stores()->services().util;
    auto asking = content->getPrograms(m_channelId);
    GuideResult guide = co_await asking;
    if (!self)
        co_return; // the tile is gone
    m_loading = false;
    m_loaded = true;
    // A missing guide becomes an empty list, which open() answers with the failure toast.
    m_programs = guide.programs.value_or(ProgramList());
    m_current = guide.currentProgram;
    if (m_current) {
        m_currentTitle = UtilRepository::programTitle(*m_current);
        m_currentTimes = timesOf(util.get(), *m_current);
        m_progress = progressAt(*m_current, clock::now().toMSecsSinceEpoch());
    }
    // One signal for all the results, sent once they are all set, so a reader never sees a title
    // without its times and progress.
    emit loadedChanged();
}

bool ReplyGuide::open()
{
    if (m_programs.isEmpty()) {
        if (stores())
            stores()->services().util->showToast(QStringLiteral("Failed to load programs"));
        return false;
    }
    return true;
}

ReplyProgramsController::ReplyProgramsController(QObject* parent) : ScreenController(parent) { }

ReplyProgramsController::ReplyProgramsController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(stores); }

QString ReplyProgramsController::dayLabel(const ProgramModel& program)
{
    bool ok = false;
    const qint64 start = program.startTimestamp.toLongLong(&ok);
    if (!ok)
        return {};
    // The day depends on the local time zone: a start at 23:30 UTC belongs to the next day at
    // UTC+1.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(start).toLocalTime();
    if (!at.isValid())
        return {};
    // A fixed locale keeps the labels the same whatever language the system uses.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(at.date(), QStringLiteral("dd MMM, yyyy"));
}

void ReplyProgramsController::setGuide(ReplyGuide* guide)
{
    if (guide == m_guide)
        return;
    m_guide = guide;
    // The channel has to be set before setPrograms, whose showDay asks for archive addresses by
    // m_channel. Without a guide or stores it is null and no row is playable.
    m_channel = guide && stores() ? findById(stores()->content()->state().channels, guide->channelId()) : nullptr;
    setPrograms(guide ? guide->programs() : ProgramList());
}

void ReplyProgramsController::setChannel(std::shared_ptr<ChannelModel> channel)
{
    m_channel = std::move(channel);
    // Whether a row can be played depends on the channel, so the rows are built again.
    showDay();
}

QStringList ReplyProgramsController::archiveUrlsOf(const ProgramModel& program) const
{
    if (!m_channel || !stores())
        return {};
    return stores()->services().player->archiveUrls(*m_channel, program);
}

void ReplyProgramsController::setPrograms(const ProgramList& programs)
{
    m_programs = programs;
    m_labels.clear();
    m_days.clear();
    m_labels.reserve(programs.size());
    // m_labels gets one entry per programme and m_days one per distinct label. Labels A, A, B, A
    // give the days A and B, and the fourth programme is listed under A. Programmes without a
    // readable start share the empty label as their day.
    for (const auto& p : programs) {
        m_labels << dayLabel(*p);
        if (!m_days.contains(m_labels.last()))
            m_days << m_labels.last();
    }
    // Reset before showDay, which picks the rows by m_selectedDay; an index from the previous
    // guide could lie beyond the new days.
    m_selectedDay = 0;
    m_selectedProgram = -1;
    showDay();
    emit selectionChanged();
}

void ReplyProgramsController::showDay()
{
    QList<ProgramRow> rows;
    m_shownPrograms.clear();
    const UtilRepository* util = stores() ? stores()->services().util.get() : nullptr;
    const QString day = m_days.value(m_selectedDay);
    for (qsizetype i = 0; i < m_programs.size(); ++i) {
        if (m_labels[i] != day)
            continue;
        const ProgramModel& p = *m_programs[i];
        // A programme that plays is kept in the archive, also where the guide does not say so (an
        // M3U playlist's guide never does).
        const bool playable = !archiveUrlsOf(p).isEmpty();
        rows.append({UtilRepository::programTitle(p), timesOf(util, p), false, p.hasArchive || playable, playable});
        // Added together with the row, so row n of the model is entry n here. play() relies on
        // this to get from a row to its programme: if a day holds programmes 4, 5 and 6 of the
        // guide, row 1 is programme 5.
        m_shownPrograms << m_programs[i];
    }
    m_shown.setRows(std::move(rows));
    emit changed();
}

void ReplyProgramsController::selectDay(int day)
{
    if (day < 0 || day >= m_days.size())
        return;
    m_selectedDay = day;
    // A row number only has meaning within one day's list, so the mark is dropped with the old
    // rows.
    m_selectedProgram = -1;
    showDay();
    emit selectionChanged();
    emit dayChosen();
}

void ReplyProgramsController::selectProgram(int row)
{
    if (row < 0 || row >= m_shown.count() || row == m_selectedProgram)
        return;
    m_selectedProgram = row;
    emit selectionChanged();
}

bool ReplyProgramsController::play(int row)
{
    // Also refuses the -1 that playSelected passes when no programme is marked.
    if (row < 0 || row >= m_shownPrograms.size())
        return false;
    // Asked again rather than read from the row: the archive's window moves on while the screen
    // is open.
    const ProgramModel& program = *m_shownPrograms[row];
    const QStringList urls = archiveUrlsOf(program);
    if (urls.isEmpty())
        return false;
    emit archiveRequested(UtilRepository::programTitle(program), urls);
    return true;
}

} // namespace qiro

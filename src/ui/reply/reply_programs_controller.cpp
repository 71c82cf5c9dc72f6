// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/reply/reply_programs_controller.h"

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

// Splits one channel's guide into local days and presents the chosen day as rows. setPrograms()
// labels each programme with its day and collects the distinct labels as tabs; showDay() then
// filters by the selected label into the row model and a parallel programme list. play() uses that
// parallel list to get from a row back to its programme. Whether a row can be played depends on
// the channel, so the channel has to be in place before rows are built.
ReplyProgramsController::ReplyProgramsController(QObject* parent) : ScreenController(parent) { }

ReplyProgramsController::ReplyProgramsController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

QString ReplyProgramsController::dayLabel(const ProgramModel& program)
{
    bool ok = false;
    const qint64 start = program.startTimestamp.toLongLong(&ok);
    if (!ok)
        return {};
    const QDateTime at = QDateTime::fromSecsSinceEpoch(start).toLocalTime();
    if (!at.isValid())
        return {};
    // A fixed locale keeps the month names English whatever the system language is.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(at.date(), QStringLiteral("dd MMM, yyyy"));
}

void ReplyProgramsController::setGuide(ReplyGuide* guide)
{
    if (guide == m_guide)
        return;
    m_guide = guide;
    // Set before setPrograms(), because that call builds the rows and archiveUrlsOf() needs the
    // channel for them.
    m_channel = guide ? findById(m_content->state().channels, guide->channelId()) : nullptr;
    setPrograms(guide ? guide->programs() : ProgramList());
}

void ReplyProgramsController::setChannel(std::shared_ptr<ChannelModel> channel)
{
    m_channel = std::move(channel);
    // The rows' playable flags come from the channel, so they are rebuilt; the chosen day and the
    // marked row stay as they were.
    showDay();
}

QStringList ReplyProgramsController::archiveUrlsOf(const ProgramModel& program) const
{
    if (!m_channel)
        return {};
    return m_player->archiveUrls(*m_channel, program);
}

void ReplyProgramsController::setPrograms(const ProgramList& programs)
{
    m_programs = programs;
    m_labels.clear();
    m_days.clear();
    m_labels.reserve(programs.size());
    for (const auto& p : programs) {
        m_labels << dayLabel(*p);
        // Labels A, A, B, A give the tabs A, B. A programme whose start cannot be read has the
        // label "" and so gets a tab of its own.
        if (!m_days.contains(m_labels.last()))
            m_days << m_labels.last();
    }
    // Setting an equal list would still reset the tab model and make its views rebuild.
    if (m_dayTabs.stringList() != m_days)
        m_dayTabs.setStringList(m_days);
    m_selectedDay = 0;
    m_selectedProgram = -1;
    showDay();
    emit selectionChanged();
}

void ReplyProgramsController::showDay()
{
    QList<ProgramRow> rows;
    m_shownPrograms.clear();
    const UtilRepository* util = m_util.get();
    const QString day = m_days.value(m_selectedDay);
    for (qsizetype i = 0; i < m_programs.size(); ++i) {
        if (m_labels[i] != day)
            continue;
        const ProgramModel& p = *m_programs[i];
        // A programme that plays is kept in the archive, also where the guide does not say so (an
        // M3U playlist's guide never does).
        const bool playable = !archiveUrlsOf(p).isEmpty();
        rows.append({UtilRepository::programTitle(p), ReplyGuide::timesOf(util, p), false, p.hasArchive || playable, playable});
        // Appended together with the row, so the same index finds the programme in play().
        m_shownPrograms << m_programs[i];
    }
    m_shown.setRows(std::move(rows));
    emit changed();
}

void ReplyProgramsController::selectDay(int day)
{
    if (day < 0 || day >= m_days.size())
        return;
    // Choosing the current day again is not filtered out: it clears the mark and emits dayChosen
    // as well.
    m_selectedDay = day;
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
    // Also covers playSelected() with no programme marked, which passes -1.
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

void ReplyProgramsController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_player = stores.services().player;
    m_util = stores.services().util;
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "playlist_bloc.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

namespace {
// The pause between the two states of a list update.
constexpr std::chrono::milliseconds kUpdatePause {50};
} // namespace

// `select` may be empty; onSelect then skips the procedure and publishes the selection directly.
PlayListBloc::PlayListBloc(SelectFn select, QObject* parent) : Bloc(PlayListState {}, parent), m_select(std::move(select)) { }

void PlayListBloc::add(UpdatePlayList event) { onUpdate(std::move(event)); }

void PlayListBloc::add(SelectPlayList event) { onSelect(std::move(event)); }

QCoro::Task<> PlayListBloc::onUpdate(UpdatePlayList event)
{
    // Becomes null if the bloc is destroyed during the pause, which is the only way to tell after
    // resuming that `this` is gone.
    QPointer<PlayListBloc> self(this);
    PlayListState s = state();
    // UPDATE goes out with the old playlists; the new ones arrive with UPDATED.
    s.status = PlayListProcessStatus::UPDATE;
    emitState(s);
    auto pause = QCoro::sleepFor(kUpdatePause);
    co_await pause;
    if (!self)
        co_return;
    // Read again, not reused from above: a selection may have been published during the pause, and
    // the older copy would overwrite its id.
    s = state();
    s.status = PlayListProcessStatus::UPDATED;
    s.playlists = std::move(event.playlists);
    emitState(s);
}

QCoro::Task<> PlayListBloc::onSelect(SelectPlayList event)
{
    QPointer<PlayListBloc> self(this);
    if (!event.fromSplash && m_select) {
        auto selecting = m_select(event.context, event.id, false);
        const bool selected = co_await selecting;
        // `self` is tested before any member is touched. A false result leaves the state as it
        // was, so the earlier selection stays.
        if (!self || !selected)
            co_return;
    }
    PlayListState s = state();
    s.status = PlayListProcessStatus::SELECTED;
    s.selectedPlaylistId = event.id;
    emitState(s);
}

} // namespace qiro

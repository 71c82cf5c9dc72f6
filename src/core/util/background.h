// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtConcurrent>

#include <utility>

namespace qiro {

// Heavy work off the UI thread (reading a catalogue, a playlist) runs at a lower scheduling
// priority, so that on a machine with few cores the UI and render threads still get a core the
// moment they need one: an animation stays smooth while a catalogue loads, and the load loses
// nothing while the UI is idle.
//
// Such work runs on a pool of its own: the shared pool's threads also start the player, and
// libmpv's threads would inherit the priority. Threads that the work starts to share it inherit
// the lower priority too.
QThreadPool* backgroundPool();
// Lowers the calling thread's priority (once per thread).
void lowerThreadPriority();

// Runs `work` on the background pool at the lower priority.
template<class Work>
auto runInBackground(Work work)
{
    return QtConcurrent::run(backgroundPool(), [work = std::move(work)]() mutable {
        lowerThreadPriority();
        return work();
    });
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory.h"

#include "text_arena.h"

#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <utility>

namespace qiro {

namespace {
constexpr int kReleaseDelayMs = 2000;
}

void tuneAllocator()
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
}

void releaseFreeMemorySoon(void (*letGo)())
{
    // One release for several loads in a row (the timer runs on the calling thread, the UI thread).
    static bool pending = false;
    static void (*pendingLetGo)() = nullptr;
    if (letGo)
        pendingLetGo = letGo;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(kReleaseDelayMs, [] {
        pending = false;
        void (*letGo)() = std::exchange(pendingLetGo, nullptr);
        // 2–20 ms for a large catalogue's leftovers; each arena is locked only while it is trimmed.
        QThreadPool::globalInstance()->start([letGo] { releaseFreeMemory(letGo); });
    });
}

void releaseFreeMemory(void (*letGo)())
{
    if (letGo)
        letGo();
    TextArena::releaseSpareBlocks();
    malloc_trim(0);
}

} // namespace qiro

// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qiro {

// The program builds and drops catalogues of tens of megabytes; keeping freed memory in the process
// for the next catalogue is much cheaper than returning it to the system and faulting it in again.
void tuneAllocator();

// Once a catalogue is loaded, the answers and parser buffers it was read from are free but still
// held by the allocator (the setting above keeps them): they are given back to the system on a
// worker, a moment after the load, when the cache writes and the indexes built after the load are
// done with them. A later load faults its memory in again, on the workers that read it.
// `letGo`, when given, drops memory kept for reuse first (it runs on the worker).
void releaseFreeMemorySoon(void (*letGo)() = nullptr);

// The same at once, on the calling thread: `letGo`, the blocks kept for the next catalogue's
// records, then the allocator's free memory.
void releaseFreeMemory(void (*letGo)() = nullptr);

} // namespace qiro

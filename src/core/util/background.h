#pragma once

class QThreadPool;

namespace qiro {

// Heavy work off the UI thread (reading a catalogue, a playlist) runs at a lower scheduling
// priority, so that on a machine with few cores the UI and render threads still get a core the
// moment they need one: an animation stays smooth while a catalogue loads, and the load loses
// nothing while the UI is idle.
//
// The pool for such work: its threads lower their priority when they start a task. It is not the
// shared pool, whose threads also start the player (libmpv's threads would inherit the priority).
QThreadPool* backgroundPool();

// Lowers the calling thread's priority (once per thread; threads it starts inherit it). For the
// extra threads a background task starts to share its work.
void lowerThreadPriority();

} // namespace qiro

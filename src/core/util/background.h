#pragma once

namespace qiro {

// Heavy work off the UI thread (reading a catalogue, a guide, a playlist) runs at a lower
// scheduling priority, so that on a machine with few cores the UI and render threads still get a
// core the moment they need one: an animation stays smooth while a catalogue loads, and the load
// loses nothing while the UI is idle. Applied once per thread; a thread of the shared pool keeps it
// for later tasks, which are background work as well.
void lowerThreadPriority();

} // namespace qiro

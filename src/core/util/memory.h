#pragma once

namespace qiro {

// The program builds and drops catalogues of tens of megabytes; keeping freed memory in the process
// for the next catalogue is much cheaper than returning it to the system and faulting it in again.
void tuneAllocator();

} // namespace qiro

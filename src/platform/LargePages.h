#pragma once

#include <cstddef>

namespace LargePages {

// Asks the system to back the buffer with large pages (2 MiB on x86-64)
// where it can. Every page of a fresh buffer costs a fault when it is first
// written; for a buffer of many megabytes written once, large pages take
// several hundred times fewer. Only advice: nothing changes for the caller.
void prefer(void *buffer, std::size_t size);

} // namespace LargePages

/*
 * Returns the short program name from glibc's global or the BSD getprogname(), otherwise a fixed
 * name compiled in.
 */
#include "files/SystemSpecific.h"

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace SystemSpecific {

const char *programName()
{
#if defined(__GLIBC__)
    return program_invocation_short_name;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return getprogname();
#else
    return "quorvane-migrator";
#endif
}

} // namespace SystemSpecific

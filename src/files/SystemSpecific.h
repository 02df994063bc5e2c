#pragma once

#include <optional>

#include <sys/types.h>

// The few calls whose best form only some systems have. Linux sets the
// close-on-exec and non-blocking flags of a new socket in the same call
// (no window in which another thread's exec inherits it) and names a
// connected peer with SO_PEERCRED; elsewhere the portable POSIX calls do
// the same in two steps, and the BSDs and macOS name the peer with
// getpeereid(). Everything else of the program builds on any POSIX system.
namespace SystemSpecific {

// A new Unix-domain stream socket, closed on exec, optionally
// non-blocking; -1 on failure.
int localStreamSocket(bool nonBlocking);

// The next connection waiting on the listener, closed on exec; -1 when
// none is waiting or accepting failed.
int acceptConnection(int listener);

// The effective user id of the process at the other end of a connected
// Unix-domain socket; none when the system cannot tell.
std::optional<uid_t> peerUserId(int socket);

// The name the program was started by, without its folder, for messages
// written before the application object exists; a fixed name where the
// system does not keep it.
const char *programName();

} // namespace SystemSpecific

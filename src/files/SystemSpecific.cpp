#include "files/SystemSpecific.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SystemSpecific {

namespace {

#if !defined(__linux__)
// The portable second step: the flags set on a descriptor made without them.
int withFlags(int descriptor, bool nonBlocking)
{
    if (descriptor < 0)
        return -1;
    const bool set = ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0
        && (!nonBlocking || ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) == 0);
    if (!set) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}
#endif

} // namespace

int localStreamSocket(bool nonBlocking)
{
#if defined(__linux__)
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
#else
    return withFlags(::socket(AF_UNIX, SOCK_STREAM, 0), nonBlocking);
#endif
}

int acceptConnection(int listener)
{
#if defined(__linux__)
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
    return withFlags(::accept(listener, nullptr, nullptr), false);
#endif
}

std::optional<uid_t> peerUserId(int socket)
{
#if defined(__linux__)
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return peer.uid;
#else
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(socket, &user, &group) != 0)
        return std::nullopt;
    return user;
#endif
}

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

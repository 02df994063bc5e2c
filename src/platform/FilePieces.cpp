#include "platform/FilePieces.h"

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FilePieces {

namespace {

// Fills the buffer from the file unless the file ends first; the count
// read, or -1 when a read fails.
qsizetype fill(int descriptor, char *buffer, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor, buffer + done, size_t(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += count;
    }
    return done;
}

} // namespace

Outcome read(const QString &path, qint64 maximumSize, qsizetype pieceSize,
             const std::function<void(QByteArrayView piece)> &receiver, std::stop_token stop)
{
    // Opening a FIFO for reading blocks until a writer comes; O_NONBLOCK
    // returns at once, and the type is checked on the opened file so that
    // nothing can swap it between the check and the read.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return Outcome::unreadable;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumSize)
        return Outcome::unreadable;

    QByteArray buffer(pieceSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (stop.stop_requested())
            return Outcome::stopped;
        const qsizetype count = fill(file.get(), buffer.data(), pieceSize);
        if (count < 0)
            return Outcome::unreadable;
        total += count;
        if (total > maximumSize)
            return Outcome::unreadable;
        if (count > 0)
            receiver(QByteArrayView(buffer.constData(), count));
        if (count < pieceSize)
            return Outcome::complete;
    }
}

} // namespace FilePieces

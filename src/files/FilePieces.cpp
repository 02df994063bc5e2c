/*
 * Streams a regular file through one reused buffer: openRegularFile opens and size-checks it, fill
 * reads until the buffer is full or the file ends, and read passes each filled part to the
 * receiver while counting bytes against the cap.
 */
#include "files/FilePieces.h"

#include "files/FileContents.h"

#include <QByteArray>

#include <cerrno>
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
    const std::optional<FileDescriptor> opened = FileContents::openRegularFile(path, maximumSize);
    if (!opened)
        return Outcome::unreadable;
    const FileDescriptor &file = *opened;

    // The view handed over points into this buffer, which the next fill overwrites.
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
        // A short fill means end of file; 8 bytes in pieces of 4 take fills of 4, 4 and 0, the
        // last handing nothing over.
        if (count < pieceSize)
            return Outcome::complete;
    }
}

} // namespace FilePieces

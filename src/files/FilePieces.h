#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <stop_token>

// Reading a file from start to end in pieces, so that no copy of the whole
// file is ever made.
namespace FilePieces {

enum class Outcome {
    complete,   // every byte was handed over
    unreadable, // missing, no regular file, a read failed, or too large
    stopped,    // a stop was requested
};

// Hands the regular file at the path (symbolic links followed) to the
// receiver in pieces of pieceSize bytes, the last one possibly shorter.
// A file larger than maximumSize is unreadable, also when it grows past it
// while being read; pieces already handed over stay handed over. A FIFO or
// a device is refused without blocking on it. The stop is looked at
// between pieces.
Outcome read(const QString &path, qint64 maximumSize, qsizetype pieceSize,
             const std::function<void(QByteArrayView piece)> &receiver, std::stop_token stop = {});

} // namespace FilePieces

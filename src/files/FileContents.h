#pragma once

#include "files/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace FileContents {

// The regular file at the path (symbolic links followed), opened for
// reading; nothing when it is missing, cannot be opened, is not a regular
// file, or is larger than maximumSize (when one is given). A FIFO or a
// device is refused without blocking on it.
std::optional<FileDescriptor> openRegularFile(const QString &path, std::optional<qint64> maximumSize = std::nullopt);

// The whole content of the regular file at the path (symbolic links
// followed), or nothing when it is missing, cannot be read, is not a
// regular file, or is larger than maximumSize (when one is given). A FIFO
// or a device is refused without blocking on it.
std::optional<QByteArray> readRegularFile(const QString &path, std::optional<qint64> maximumSize = std::nullopt);

} // namespace FileContents

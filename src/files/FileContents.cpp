#include "files/FileContents.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace FileContents {

std::optional<FileDescriptor> openRegularFile(const QString &path, std::optional<qint64> maximumSize)
{
    // Opening a FIFO for reading blocks until a writer comes; O_NONBLOCK
    // returns at once, and the type is checked on the opened file so that
    // nothing can swap it between the check and the read.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || (maximumSize && status.st_size > *maximumSize))
        return std::nullopt;
    return file;
}

std::optional<QByteArray> readRegularFile(const QString &path, std::optional<qint64> maximumSize)
{
    std::optional<FileDescriptor> opened = openRegularFile(path, maximumSize);
    if (!opened)
        return std::nullopt;
    QFile file;
    if (!file.open(opened->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    opened->release(); // the file closes it now
    // With a cap, one byte past it is read, so that a file that grew since
    // the size check is still refused.
    QByteArray contents = maximumSize ? file.read(*maximumSize + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError || (maximumSize && contents.size() > *maximumSize))
        return std::nullopt;
    return contents;
}

} // namespace FileContents

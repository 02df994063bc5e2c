#pragma once

#include <utility>

#include <unistd.h>

// A POSIX file descriptor, closed when it goes out of scope; -1 for none.
class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_descriptor(other.release())
    {
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_descriptor; }
    // Hands the descriptor over: it is no longer closed here.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

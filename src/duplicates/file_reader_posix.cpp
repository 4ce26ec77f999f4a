/*
 * Reads a file through a POSIX descriptor, kept in handle_ until the destructor closes it. A path
 * that cannot be encoded or opened sets no descriptor, and seek and read report failure whenever
 * isOpen is false.
 */
#include "duplicates/file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/utf8.h"

FileReader::FileReader(const std::wstring& path) {
    std::string native;
    if (!encodeUtf8(path, native)) return;
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    handle_ = fd;
}

FileReader::~FileReader() {
    if (isOpen()) ::close(static_cast<int>(handle_));
}

bool FileReader::seek(std::uint64_t offset) {
    if (!isOpen() || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    return ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t FileReader::read(void* buffer, std::size_t size) {
    if (!isOpen()) return -1;
    for (;;) {
        ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
        if (got >= 0) return got;
        // A signal that interrupts the call before any data arrives is no failure, so the read is
        // repeated.
        if (errno != EINTR) return -1;
    }
}

/*
 * Reads through one descriptor that the constructor opens and the destructor closes. A failed open
 * leaves handle_ at kClosed, and the other methods check for that before they use it. Reads go
 * through pread, which leaves the descriptor's own offset alone, so position_ plays no part here.
 */
#include "common/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/utf8.h"

FileReader::FileReader(const std::wstring& path) {
    std::string native;
    // A path that cannot be encoded leaves the reader closed, just like a missing file.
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

std::int64_t FileReader::read(std::uint64_t offset, void* buffer, std::size_t size) {
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (!isOpen() || offset > static_cast<std::uint64_t>(INT64_MAX)) return -1;
    for (;;) {
        ssize_t got = ::pread(static_cast<int>(handle_), buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return got;
        // A read interrupted by a signal is tried again; a short count is returned as it is.
        if (errno != EINTR) return -1;
    }
}

bool FileReader::facts(FileFacts& out) {
    struct stat st;
    if (!isOpen() || ::fstat(static_cast<int>(handle_), &st) != 0 || st.st_size < 0) return false;
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.links = static_cast<std::uint32_t>(st.st_nlink);
    return true;
}

bool FileReader::identity(FileIdentity& out) {
    struct stat st;
    if (!isOpen() || ::fstat(static_cast<int>(handle_), &st) != 0) return false;
    out.volume = static_cast<std::uint64_t>(st.st_dev);
    out.idHigh = 0;
    out.idLow = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

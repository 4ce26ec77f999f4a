#include "duplicates/file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// File names are UTF-8 bytes here; wide paths hold code points. False for a
// value that is no code point (such a path cannot name a file).
bool toUtf8(const std::wstring& wide, std::string& out) {
    out.clear();
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u == 0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return true;
}

}  // namespace

FileReader::FileReader(const std::wstring& path) {
    std::string native;
    if (!toUtf8(path, native)) return;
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
        if (errno != EINTR) return -1;
    }
}

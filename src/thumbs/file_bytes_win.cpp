/*
 * Reads the start of a file into memory, up to a limit, and reports the file's full size beside
 * it. The handle closes itself on every return.
 */
#include "thumbs/file_bytes_win.h"

#include <algorithm>

#include "common/unique_handle_win.h"

std::optional<FileStart> readFileStart(const std::wstring& path, std::uint64_t maxBytes) {
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return std::nullopt;
    FileStart start;
    start.fileSize = static_cast<std::uint64_t>(size.QuadPart);
    const std::uint64_t wanted = std::min(start.fileSize, maxBytes);
    start.bytes.resize(static_cast<std::size_t>(wanted));
    std::size_t done = 0;
    while (done < start.bytes.size()) {
        // ReadFile takes a 32-bit count, so large reads go in pieces of at most 16 MB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(start.bytes.size() - done, 1u << 24));
        DWORD read = 0;
        if (!ReadFile(file.get(), start.bytes.data() + done, chunk, &read, nullptr)) return std::nullopt;
        if (read == 0) break;  // the file shrank meanwhile
        done += read;
    }
    // Drops the unread tail, so bytes holds only what was really read.
    start.bytes.resize(done);
    return start;
}

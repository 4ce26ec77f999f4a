/*
 * Opens a file, takes its size, link count and last-write time through that one handle, and
 * compares two open files block by block. When openFile fails, the handle is empty and the error
 * code is set, which notFound and systemReason can interpret. differenceOf moves both file
 * positions forward, so comparing the same handles again needs them rewound first.
 */
#include "duplicates/file_checks_win.h"

#include <algorithm>

#include "common/long_paths.h"
#include "common/system_error_win.h"
#include "duplicates/same_bytes.h"

std::wstring systemPath(const std::wstring& path) {
    return classicFormKeepsPath(path) ? path : extendedLengthPath(path);
}

OpenedFile openFile(const std::wstring& path, DWORD access, DWORD share) {
    OpenedFile file;
    file.handle.reset(CreateFileW(systemPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.handle) {
        file.error = GetLastError();
        return file;
    }
    FILE_STANDARD_INFO standard{};
    FILETIME written{};
    if (!GetFileInformationByHandleEx(file.handle.get(), FileStandardInfo, &standard, sizeof standard) ||
        !GetFileTime(file.handle.get(), nullptr, nullptr, &written)) {
        // Taken before the reset, because closing the handle may overwrite the thread's last
        // error.
        file.error = GetLastError();
        file.handle.reset();
        return file;
    }
    file.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    file.links = standard.NumberOfLinks;
    // Joins the halves into one count of 100-nanosecond ticks: high 1 and low 5 give 4294967301.
    // The high half is widened first, as shifting a 32-bit value by 32 is undefined.
    file.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                              written.dwLowDateTime);
    return file;
}

bool asAnalysed(const OpenedFile& file, const PlannedFile& planned) {
    return file.size == planned.size && file.modified == planned.modified;
}

bool notFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::wstring systemReason(DWORD error) {
    std::wstring text = systemErrorText(error);
    return text.empty() ? L"error " + std::to_wstring(error) : text;
}

std::optional<std::wstring> differenceOf(HANDLE file, HANDLE other, std::uint64_t size, CompareBuffers& buffers) {
    std::uint64_t offset = 0;
    while (offset < size) {
        // Never more than a buffer holds: 2.5 MiB goes as 1, 1 and 0.5 MiB. Size zero skips the
        // loop and counts as equal.
        const auto want = static_cast<DWORD>(std::min<std::uint64_t>(kCompareBlock, size - offset));
        DWORD gotFile = 0;
        DWORD gotOther = 0;
        if (!ReadFile(file, buffers.a.data(), want, &gotFile, nullptr)) return systemReason(GetLastError());
        if (!ReadFile(other, buffers.b.data(), want, &gotOther, nullptr)) return systemReason(GetLastError());
        // Shorter than its size said a moment ago: it is being changed.
        if (gotFile != want || gotOther != want) return std::wstring(kReasonNotEqual);
        if (!sameBytes(buffers.a.data(), buffers.b.data(), want)) return std::wstring(kReasonNotEqual);
        offset += want;
    }
    return std::nullopt;
}

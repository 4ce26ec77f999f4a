/*
 * Puts the bytes in a uniquely named file beside the target, then renames it over the target. The
 * target is untouched until that rename, which comes only after all bytes are written and flushed.
 * A failed write or rename deletes the temporary file and returns the error's text.
 */
#include "common/replace_file_win.h"

#include <algorithm>
#include <atomic>

#include "common/system_error_win.h"
#include "common/unique_handle_win.h"

namespace {

std::atomic<unsigned> temporaryCounter{0};

// A new, empty file beside path, opened for writing; its name is set in temporary.
UniqueFileHandle createTemporaryBeside(const std::wstring& path, std::wstring& temporary, DWORD& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++temporaryCounter) + L".tmp";
        UniqueFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        error = GetLastError();
        // Only a name already taken leads to another try, with the next number; other errors end
        // the loop.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    temporary.clear();
    return UniqueFileHandle();
}

bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 MiB a call, so the size fits a DWORD: 2.5 MiB goes as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

std::optional<std::wstring> writeFileReplacing(const std::wstring& path, const std::string& bytes) {
    std::wstring temporary;
    DWORD error = ERROR_SUCCESS;
    UniqueFileHandle file = createTemporaryBeside(path, temporary, error);
    if (!file) return systemErrorText(error);
    const bool written = writeAll(file.get(), bytes);
    // Taken before the handle closes, which may change it; the close must precede the rename, as
    // the file is open without sharing.
    error = GetLastError();
    file.reset();
    if (written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    if (written) error = GetLastError();
    DeleteFileW(temporary.c_str());
    return systemErrorText(error);
}

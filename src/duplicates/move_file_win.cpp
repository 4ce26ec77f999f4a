#include "duplicates/move_file_win.h"

#include <algorithm>

#include "duplicates/move_target.h"

namespace {

bool taken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and every missing folder above it; 0 or the error that stopped it.
DWORD makeFolders(const std::wstring& folder) {
    if (isFolder(folder)) return 0;
    const std::size_t slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0) {
        const std::wstring parent = folder.substr(0, slash);
        // A drive's or a share's root ends the climb: it is there, or nothing can be made.
        if (parent.size() > 2 && parent.back() != L':') {
            if (const DWORD error = makeFolders(parent)) return error;
        }
    }
    if (CreateDirectoryW(systemPath(folder).c_str(), nullptr)) return 0;
    const DWORD error = GetLastError();
    // Made meanwhile by someone else, fine; a file of that name is not a folder.
    return error == ERROR_ALREADY_EXISTS && isFolder(folder) ? 0 : error;
}

// The copy that is made, as long as it is not yet proved: closing the owner deletes it.
class PartialCopy {
public:
    explicit PartialCopy(std::wstring path) : path_(std::move(path)) {}
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;
    ~PartialCopy() {
        if (keep_) return;
        handle.reset();
        DeleteFileW(systemPath(path_).c_str());
    }
    void keep() { keep_ = true; }

    UniqueFileHandle handle;

private:
    std::wstring path_;
    bool keep_ = false;
};

enum class CopyStep { Moved, Taken, Failed };

struct CopyResult {
    CopyStep step = CopyStep::Failed;
    std::wstring reason;
};

CopyResult failed(std::wstring reason) { return {CopyStep::Failed, std::move(reason)}; }

// Copies the file to destination (which must not exist), proves the copy, then deletes
// the file through the handle that read it.
CopyResult copyThenDelete(const PlannedFile& file, const std::wstring& destination, const MoveOptions& options,
                          CompareBuffers& buffers) {
    // Nobody writes to the file while it is copied and compared.
    const OpenedFile source = openFile(file.path, GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (!source.handle)
        return failed(notFound(source.error) ? std::wstring(kReasonChanged) : systemReason(source.error));
    if (!asAnalysed(source, file)) return failed(kReasonChanged);

    PartialCopy copy(destination);
    copy.handle.reset(CreateFileW(systemPath(destination).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!copy.handle) {
        const DWORD error = GetLastError();
        copy.keep();  // nothing was made: the name belongs to someone else
        return taken(error) ? CopyResult{CopyStep::Taken, {}} : failed(systemReason(error));
    }

    std::uint64_t written = 0;
    while (written < file.size) {
        const auto want = static_cast<DWORD>(std::min<std::uint64_t>(kCompareBlock, file.size - written));
        DWORD got = 0;
        if (!ReadFile(source.handle.get(), buffers.a.data(), want, &got, nullptr)) return failed(systemReason(GetLastError()));
        if (got != want) return failed(kReasonChanged);
        DWORD put = 0;
        if (written + want > options.failWritesAfter) return failed(systemReason(ERROR_WRITE_FAULT));
        if (!WriteFile(copy.handle.get(), buffers.a.data(), want, &put, nullptr)) return failed(systemReason(GetLastError()));
        if (put != want) return failed(systemReason(ERROR_WRITE_FAULT));
        written += want;
    }
    if (!FlushFileBuffers(copy.handle.get())) return failed(systemReason(GetLastError()));
    // The copy keeps the file's times, as a move would.
    FILETIME created{}, accessed{}, modified{};
    if (GetFileTime(source.handle.get(), &created, &accessed, &modified))
        SetFileTime(copy.handle.get(), &created, &accessed, &modified);

    // Read back from the start and compared byte for byte with the file.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(source.handle.get(), start, nullptr, FILE_BEGIN) ||
        !SetFilePointerEx(copy.handle.get(), start, nullptr, FILE_BEGIN))
        return failed(systemReason(GetLastError()));
    if (std::optional<std::wstring> difference = differenceOf(source.handle.get(), copy.handle.get(), file.size, buffers))
        return failed(*difference == kReasonNotEqual ? std::wstring(kReasonCopyDiffers) : *difference);

    // The file goes when the handle that read it closes: exactly the file that was copied.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(source.handle.get(), FileDispositionInfo, &disposition, sizeof disposition))
        return failed(systemReason(GetLastError()));
    copy.keep();
    return {CopyStep::Moved, {}};
}

}  // namespace

MoveOutcome moveIntoFolder(const PlannedFile& file, const std::wstring& folder, const std::wstring& name,
                           const MoveOptions& options, CompareBuffers& buffers) {
    MoveOutcome outcome;
    if (const DWORD error = makeFolders(folder)) {
        outcome.reason = systemReason(error);
        return outcome;
    }
    bool copying = options.alwaysCopy;
    for (unsigned n = 1; n <= kMaxNumberedNames; ++n) {
        const std::wstring destination = folder + L"\\" + numberedName(name, n);
        if (n == 1 && pathKey(destination) == pathKey(file.path)) {
            outcome.reason = kReasonInTargetAlready;
            return outcome;
        }
        if (!copying) {
            // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays as it is.
            if (MoveFileExW(systemPath(file.path).c_str(), systemPath(destination).c_str(), 0)) {
                outcome.moved = true;
                outcome.destination = destination;
                return outcome;
            }
            const DWORD error = GetLastError();
            if (taken(error)) continue;
            if (error != ERROR_NOT_SAME_DEVICE) {
                outcome.reason = notFound(error) ? std::wstring(kReasonChanged) : systemReason(error);
                return outcome;
            }
            copying = true;
        }
        const CopyResult copied = copyThenDelete(file, destination, options, buffers);
        if (copied.step == CopyStep::Taken) continue;
        outcome.moved = copied.step == CopyStep::Moved;
        if (outcome.moved)
            outcome.destination = destination;
        else
            outcome.reason = copied.reason;
        return outcome;
    }
    outcome.reason = kReasonNoFreeName;
    return outcome;
}

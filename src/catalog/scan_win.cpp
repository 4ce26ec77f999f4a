// The directory listing on Windows: each folder is opened once and read in batches with
// the native directory query, which delivers name, attributes, size and last-write time
// of every item, so plain files cost no query of their own; the open folder's handle also
// tells its identity, which guards the walk against loops without opening it again.
// (FindFirstFileExW is built on the same query but keeps its handle to itself.) All
// calls use the extended-length form of the path; entries keep the folder path as
// given, joined with the names.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "catalog/folder_listing.h"
#include "catalog/scan_test_hooks.h"
#include "catalog/scan_win.h"
#include "common/unique_handle_win.h"

namespace {

// The native query's record of one item (FILE_FULL_DIR_INFORMATION); the reparse tag
// of a reparse point is in eaSize, as FindFirstFileExW reports it in dwReserved0.
struct FullDirectoryInformation {
    ULONG nextEntryOffset;
    ULONG fileIndex;
    LARGE_INTEGER creationTime;
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    LARGE_INTEGER endOfFile;
    LARGE_INTEGER allocationSize;
    ULONG fileAttributes;
    ULONG fileNameLength;  // bytes
    ULONG eaSize;
    WCHAR fileName[1];
};

struct IoStatusBlock {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};

constexpr int kFileFullDirectoryInformation = 2;
constexpr int kFileInternalInformation = 6;
constexpr LONG kStatusNoMoreFiles = static_cast<LONG>(0x80000006);
constexpr LONG kStatusNoSuchFile = static_cast<LONG>(0xC000000F);

using QueryDirectoryFile = LONG(WINAPI*)(HANDLE file, HANDLE event, void* apcRoutine, void* apcContext,
                                         IoStatusBlock* ioStatus, void* buffer, ULONG length, int infoClass,
                                         BOOLEAN singleEntry, void* fileName, BOOLEAN restartScan);
using QueryInformationFile = LONG(WINAPI*)(HANDLE file, IoStatusBlock* ioStatus, void* info, ULONG length,
                                           int infoClass);

template <class Function>
Function ntdllFunction(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

QueryDirectoryFile queryDirectoryFile() {
    static const auto query = ntdllFunction<QueryDirectoryFile>("NtQueryDirectoryFile");
    return query;
}

QueryInformationFile queryInformationFile() {
    static const auto query = ntdllFunction<QueryInformationFile>("NtQueryInformationFile");
    return query;
}

// Room for a batch of a hundred or more items. A listing holds one buffer for as long
// as it is open, so a walk 300 folders deep holds 300 of them.
constexpr std::size_t kBatchBytes = 16 * 1024;

}  // namespace

struct FolderListing {
    std::wstring prefix;  // extended-length path of the folder, ending in a backslash
    UniqueFileHandle folder;
    std::unique_ptr<ULONGLONG[]> batch;     // 8-byte aligned, as the records need
    const FullDirectoryInformation* next = nullptr;  // the batch's next unread record, if any
    const FullDirectoryInformation* current = nullptr;  // the record nextItem last returned
    bool ended = false;                     // the query has nothing more
};

void FolderListingCloser::operator()(FolderListing* listing) const noexcept { delete listing; }

namespace {

std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

std::uint64_t sizeOf(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

bool isDotOrDotDot(std::wstring_view name) { return name == L"." || name == L".."; }

std::wstring_view nameOf(const FullDirectoryInformation& record) {
    return {record.fileName, record.fileNameLength / sizeof(WCHAR)};
}

OpenStatus statusOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:  // also an empty drive root
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return OpenStatus::NotFound;
        case ERROR_DIRECTORY: return OpenStatus::NotAFolder;
        case ERROR_ACCESS_DENIED: return OpenStatus::AccessDenied;
        default: return OpenStatus::Failed;
    }
}

// The folder itself as a path CreateFileW opens: without its final backslash, except at
// a drive root ("\\?\C:" would be the volume).
std::wstring openablePath(const std::wstring& prefix) {
    std::wstring path = prefix;
    if (path.size() > 1 && path[path.size() - 2] != L':') path.pop_back();
    return path;
}

enum class Batch { Read, End, Failed };

// Reads the next batch of records into the listing's buffer.
Batch readBatch(FolderListing& listing) {
    const QueryDirectoryFile query = queryDirectoryFile();
    if (!query) return Batch::Failed;
    IoStatusBlock io{};
    const LONG status = query(listing.folder.get(), nullptr, nullptr, nullptr, &io, listing.batch.get(),
                              static_cast<ULONG>(kBatchBytes), kFileFullDirectoryInformation, FALSE, nullptr, FALSE);
    if (status == kStatusNoMoreFiles || status == kStatusNoSuchFile) return Batch::End;
    if (status < 0 || io.information == 0) return Batch::Failed;
    listing.next = reinterpret_cast<const FullDirectoryInformation*>(listing.batch.get());
    return Batch::Read;
}

// Opens the folder for listing (a link there is followed) and reads the first batch,
// so that a folder that cannot be listed fails here, as FindFirstFileExW would.
FolderOpen listingAt(std::wstring prefix) {
    FolderListingPtr listing(new FolderListing);
    listing->prefix = std::move(prefix);
    listing->folder.reset(CreateFileW(openablePath(listing->prefix).c_str(),
                                      FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!listing->folder) return FolderOpen{statusOf(GetLastError()), {}};
    listing->batch.reset(new ULONGLONG[kBatchBytes / sizeof(ULONGLONG)]);
    switch (readBatch(*listing)) {
        case Batch::Read: break;
        case Batch::End: listing->ended = true; break;
        case Batch::Failed: {
            // A file opens as well as a folder does; only the listing tells them apart.
            BY_HANDLE_FILE_INFORMATION info{};
            if (GetFileInformationByHandle(listing->folder.get(), &info) &&
                !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                return FolderOpen{OpenStatus::NotAFolder, {}};
            return FolderOpen{OpenStatus::Failed, {}};
        }
    }
    return FolderOpen{OpenStatus::Opened, std::move(listing)};
}

// Directory links and junctions are not descended into. Other reparse points on
// folders (cloud placeholders, deduplicated or mounted storage) are ordinary folders.
// A tag of 0 means the listing did not say which kind; Wine lists its Unix links
// that way, and such a folder is treated as the link it most likely is.
bool isFolderLink(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == 0; }

ItemType typeOf(const FullDirectoryInformation& record) {
    const DWORD attributes = record.fileAttributes;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (folder && (!isFolderLink(record.eaSize) || scanTestHooks().presentFolderLinksAsFolders))
            return ItemType::Directory;
        return ItemType::Link;
    }
    if (folder) return ItemType::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return ItemType::Other;
    return ItemType::File;
}

std::wstring listedPath(const FolderListing& listing) {
    std::wstring path = listing.prefix;
    path.append(nameOf(*listing.current));
    return path;
}

}  // namespace

std::wstring longPathPrefix(const std::wstring& folder) {
    if (folder.empty()) return {};
    std::wstring full;
    if (folder.rfind(L"\\\\?\\", 0) == 0) {
        full = folder;  // already extended: taken literally, as the file system will
    } else {
        DWORD needed = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
        if (needed == 0) return {};
        full.resize(needed);
        DWORD written = GetFullPathNameW(folder.c_str(), needed, full.data(), nullptr);
        if (written == 0 || written >= needed) return {};
        full.resize(written);
        if (full.rfind(L"\\\\.\\", 0) == 0) {
            // A device path already bypasses the name rules.
        } else if (full.rfind(L"\\\\", 0) == 0) {
            full = L"\\\\?\\UNC\\" + full.substr(2);
        } else {
            full = L"\\\\?\\" + full;
        }
    }
    if (full.back() != L'\\') full.push_back(L'\\');
    return full;
}

FolderOpen openScanRoot(const std::wstring& folder) {
    std::wstring prefix = longPathPrefix(folder);
    if (prefix.empty()) return FolderOpen{OpenStatus::NotFound, {}};
    return listingAt(std::move(prefix));
}

FolderOpen openListedSubfolder(FolderListing& parent) {
    if (!parent.current) return FolderOpen{OpenStatus::Failed, {}};
    return listingAt(listedPath(parent) + L'\\');
}

NextStatus nextItem(FolderListing& listing, ListedItem& item) {
    for (;;) {
        if (!listing.next) {
            listing.current = nullptr;
            if (listing.ended) return NextStatus::End;
            switch (readBatch(listing)) {
                case Batch::Read: break;
                case Batch::End: listing.ended = true; return NextStatus::End;
                case Batch::Failed: listing.ended = true; return NextStatus::Failed;
            }
        }
        const FullDirectoryInformation& record = *listing.next;
        listing.next = record.nextEntryOffset == 0
                           ? nullptr
                           : reinterpret_cast<const FullDirectoryInformation*>(
                                 reinterpret_cast<const char*>(&record) + record.nextEntryOffset);
        const std::wstring_view name = nameOf(record);
        if (isDotOrDotDot(name)) continue;
        listing.current = &record;
        item.name = name;
        item.type = typeOf(record);
        item.facts.reset();
        if (item.type == ItemType::File)
            item.facts = ItemFacts{static_cast<std::uint64_t>(record.endOfFile.QuadPart), record.lastWriteTime.QuadPart};
        return NextStatus::Item;
    }
}

std::optional<ItemFacts> queryListedTarget(FolderListing& listing) {
    if (!listing.current) return std::nullopt;
    // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows the link to its target.
    UniqueFileHandle file(CreateFileW(listedPath(listing).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return std::nullopt;
    return ItemFacts{sizeOf(info.nFileSizeHigh, info.nFileSizeLow), ticksOf(info.ftLastWriteTime)};
}

// The file system's 64-bit file index alone, asked of the folder's own handle. The
// Win32 calls that return it also look up the volume serial, which costs more than the
// index (about 1.5 ms per folder under Wine), so the native call is asked first.
std::optional<std::uint64_t> folderIndexOf(FolderListing& listing) {
    if (const QueryInformationFile query = queryInformationFile()) {
        IoStatusBlock io{};
        LARGE_INTEGER index{};
        if (query(listing.folder.get(), &io, &index, sizeof index, kFileInternalInformation) >= 0)
            return static_cast<std::uint64_t>(index.QuadPart);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(listing.folder.get(), &info)) return std::nullopt;
    return sizeOf(info.nFileIndexHigh, info.nFileIndexLow);
}

std::optional<FolderId> folderIdOf(FolderListing& listing) {
    HANDLE folder = listing.folder.get();
    // The 128-bit id is unique on every file system (the 64-bit index is not on ReFS).
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(folder, FileIdInfo, &id, sizeof id)) {
        FolderId result;
        result.volume = id.VolumeSerialNumber;
        static_assert(sizeof id.FileId.Identifier == 16);
        std::memcpy(&result.fileLow, id.FileId.Identifier, 8);
        std::memcpy(&result.fileHigh, id.FileId.Identifier + 8, 8);
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder, &info)) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, sizeOf(info.nFileIndexHigh, info.nFileIndexLow), 0};
}

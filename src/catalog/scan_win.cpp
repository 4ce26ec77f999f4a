// The directory listing on Windows: one FindFirstFileExW pass per folder delivers name,
// attributes, size and last-write time of every item, so plain files cost no query of
// their own. All calls use the extended-length form of the path; entries keep the
// folder path as given, joined with the names.
#include <windows.h>

#include <cstring>

#include "catalog/folder_listing.h"
#include "catalog/scan_test_hooks.h"
#include "catalog/scan_win.h"
#include "common/unique_handle_win.h"

struct FolderListing {
    std::wstring prefix;  // extended-length path of the folder, ending in a backslash
    UniqueFindHandle find;
    WIN32_FIND_DATAW data{};
    bool firstPending = true;  // data holds the item FindFirstFileExW returned
    bool haveItem = false;     // data holds the item nextItem last returned
};

void FolderListingCloser::operator()(FolderListing* listing) const noexcept { delete listing; }

namespace {

std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

std::uint64_t sizeOf(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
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

FolderOpen listingAt(std::wstring prefix) {
    FolderListingPtr listing(new FolderListing);
    listing->prefix = std::move(prefix);
    const std::wstring pattern = listing->prefix + L'*';
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &listing->data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return FolderOpen{statusOf(GetLastError()), {}};
    listing->find.reset(find);
    return FolderOpen{OpenStatus::Opened, std::move(listing)};
}

// Directory links and junctions are not descended into. Other reparse points on
// folders (cloud placeholders, deduplicated or mounted storage) are ordinary folders.
// A tag of 0 means the listing did not say which kind; Wine lists its Unix links
// that way, and such a folder is treated as the link it most likely is.
bool isFolderLink(const WIN32_FIND_DATAW& data) {
    const DWORD tag = data.dwReserved0;
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == 0;
}

ItemType typeOf(const WIN32_FIND_DATAW& data) {
    const DWORD attributes = data.dwFileAttributes;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (folder && (!isFolderLink(data) || scanTestHooks().presentFolderLinksAsFolders)) return ItemType::Directory;
        return ItemType::Link;
    }
    if (folder) return ItemType::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return ItemType::Other;
    return ItemType::File;
}

std::wstring listedPath(const FolderListing& listing) { return listing.prefix + listing.data.cFileName; }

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
    if (!parent.haveItem) return FolderOpen{OpenStatus::Failed, {}};
    return listingAt(listedPath(parent) + L'\\');
}

NextStatus nextItem(FolderListing& listing, ListedItem& item) {
    for (;;) {
        if (listing.firstPending) {
            listing.firstPending = false;
        } else if (!FindNextFileW(listing.find.get(), &listing.data)) {
            listing.haveItem = false;
            return GetLastError() == ERROR_NO_MORE_FILES ? NextStatus::End : NextStatus::Failed;
        }
        if (isDotOrDotDot(listing.data.cFileName)) continue;
        listing.haveItem = true;
        item.name = listing.data.cFileName;
        item.type = typeOf(listing.data);
        item.facts.reset();
        if (item.type == ItemType::File)
            item.facts = ItemFacts{sizeOf(listing.data.nFileSizeHigh, listing.data.nFileSizeLow),
                                   ticksOf(listing.data.ftLastWriteTime)};
        return NextStatus::Item;
    }
}

std::optional<ItemFacts> queryListedTarget(FolderListing& listing) {
    if (!listing.haveItem) return std::nullopt;
    // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows the link to its target.
    UniqueFileHandle file(CreateFileW(listedPath(listing).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return std::nullopt;
    return ItemFacts{sizeOf(info.nFileSizeHigh, info.nFileSizeLow), ticksOf(info.ftLastWriteTime)};
}

namespace {

// The folder itself, opened for reading its attributes (a link there is followed, as
// the listing follows it).
HANDLE openFolderForQuery(const FolderListing& listing) {
    // Without its final backslash, except at a drive root ("\\?\C:" would be the volume).
    std::wstring path = listing.prefix;
    if (path.size() > 1 && path[path.size() - 2] != L':') path.pop_back();
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file system's 64-bit file index alone. The Win32 calls that return it also look
// up the volume serial, which costs more than the open and the index together (about
// 1.5 ms per folder under Wine), so the walk asks the native call for the index only.
using QueryInformationFile = LONG(WINAPI*)(HANDLE, void* ioStatus, void* info, ULONG length, int infoClass);

QueryInformationFile queryInformationFile() {
    static const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    return query;
}

std::optional<std::uint64_t> internalIndexOf(HANDLE file) {
    constexpr int kFileInternalInformation = 6;
    const QueryInformationFile query = queryInformationFile();
    if (!query) return std::nullopt;
    struct {
        void* pointer;
        ULONG_PTR information;
    } ioStatus{};
    LARGE_INTEGER index{};
    if (query(file, &ioStatus, &index, sizeof index, kFileInternalInformation) < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index.QuadPart);
}

}  // namespace

std::optional<std::uint64_t> folderIndexOf(FolderListing& listing) {
    UniqueFileHandle folder(openFolderForQuery(listing));
    if (!folder) return std::nullopt;
    if (std::optional<std::uint64_t> index = internalIndexOf(folder.get())) return index;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.get(), &info)) return std::nullopt;
    return sizeOf(info.nFileIndexHigh, info.nFileIndexLow);
}

std::optional<FolderId> folderIdOf(FolderListing& listing) {
    UniqueFileHandle folder(openFolderForQuery(listing));
    if (!folder) return std::nullopt;
    // The 128-bit id is unique on every file system (the 64-bit index is not on ReFS).
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(folder.get(), FileIdInfo, &id, sizeof id)) {
        FolderId result;
        result.volume = id.VolumeSerialNumber;
        static_assert(sizeof id.FileId.Identifier == 16);
        std::memcpy(&result.fileLow, id.FileId.Identifier, 8);
        std::memcpy(&result.fileHigh, id.FileId.Identifier + 8, 8);
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.get(), &info)) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, sizeOf(info.nFileIndexHigh, info.nFileIndexLow), 0};
}

// The directory listing on POSIX systems: readdir for names and types, fstatat for the
// size and time of the few items that need them. Only used by the native build, which
// runs the portable code's tests.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "catalog/folder_listing.h"
#include "catalog/scan_test_hooks.h"
#include "common/utf8.h"

struct FolderListing {
    DIR* dir = nullptr;
    int fd = -1;                        // owned by dir
    const char* lastName = nullptr;     // raw name of the item nextItem last returned
    std::wstring name;                  // that name decoded
};

void FolderListingCloser::operator()(FolderListing* listing) const noexcept {
    if (!listing) return;
    if (listing->dir) closedir(listing->dir);
    delete listing;
}

namespace {

// Unix time to Windows file-time ticks (100 ns since 1601-01-01 UTC).
std::int64_t fileTimeOf(const struct stat& st) {
    constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 10000000LL + st.st_mtim.tv_nsec / 100 + kUnixEpochTicks;
}

ItemFacts factsOf(const struct stat& st) { return ItemFacts{static_cast<std::uint64_t>(st.st_size), fileTimeOf(st)}; }

OpenStatus statusOf(int error) {
    switch (error) {
        case ENOENT: return OpenStatus::NotFound;
        case ENOTDIR: return OpenStatus::NotAFolder;
        case EACCES:
        case EPERM: return OpenStatus::AccessDenied;
        default: return OpenStatus::Failed;
    }
}

FolderOpen listingFor(int fd) {
    if (fd < 0) return FolderOpen{statusOf(errno), {}};
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        return FolderOpen{statusOf(error), {}};
    }
    FolderListingPtr listing(new FolderListing);
    listing->dir = dir;
    listing->fd = fd;
    return FolderOpen{OpenStatus::Opened, std::move(listing)};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type of an item the listing could not name (some file systems report none).
ItemType typeByStat(int folderFd, const char* name, std::optional<ItemFacts>& facts) {
    struct stat st {};
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return ItemType::Other;
    if (S_ISREG(st.st_mode)) {
        facts = factsOf(st);
        return ItemType::File;
    }
    if (S_ISDIR(st.st_mode)) return ItemType::Directory;
    if (S_ISLNK(st.st_mode)) return ItemType::Link;
    return ItemType::Other;
}

bool linksToFolder(int folderFd, const char* name) {
    struct stat st {};
    return fstatat(folderFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FolderOpen openScanRoot(const std::wstring& folder) {
    if (folder.empty()) return FolderOpen{OpenStatus::NotFound, {}};
    std::string native;
    if (!encodeUtf8(folder, native)) return FolderOpen{OpenStatus::NotFound, {}};  // no file has that name
    return listingFor(open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderOpen openListedSubfolder(FolderListing& parent) {
    if (!parent.lastName) return FolderOpen{OpenStatus::Failed, {}};
    // O_NOFOLLOW: a folder swapped for a link after it was listed is not entered.
    const int noFollow = scanTestHooks().presentFolderLinksAsFolders ? 0 : O_NOFOLLOW;
    return listingFor(openat(parent.fd, parent.lastName, O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
}

NextStatus nextItem(FolderListing& listing, ListedItem& item) {
    for (;;) {
        errno = 0;
        const dirent* d = readdir(listing.dir);
        if (!d) {
            listing.lastName = nullptr;
            return errno == 0 ? NextStatus::End : NextStatus::Failed;
        }
        if (isDotOrDotDot(d->d_name)) continue;
        listing.lastName = d->d_name;
        item.facts.reset();
        switch (d->d_type) {
            case DT_REG: item.type = ItemType::File; break;  // size and time are not in the listing here
            case DT_DIR: item.type = ItemType::Directory; break;
            case DT_LNK: item.type = ItemType::Link; break;
            case DT_UNKNOWN: item.type = typeByStat(listing.fd, d->d_name, item.facts); break;
            default: item.type = ItemType::Other; break;
        }
        if (item.type == ItemType::Link && scanTestHooks().presentFolderLinksAsFolders &&
            linksToFolder(listing.fd, d->d_name))
            item.type = ItemType::Directory;
        decodeUtf8(d->d_name, listing.name);
        item.name = listing.name;
        return NextStatus::Item;
    }
}

std::optional<ItemFacts> queryListedTarget(FolderListing& listing) {
    if (!listing.lastName) return std::nullopt;
    struct stat st {};
    if (fstatat(listing.fd, listing.lastName, &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return factsOf(st);
}

std::optional<std::uint64_t> folderIndexOf(FolderListing& listing) {
    struct stat st {};
    if (fstat(listing.fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_ino);
}

std::optional<FolderId> folderIdOf(FolderListing& listing) {
    struct stat st {};
    if (fstat(listing.fd, &st) != 0) return std::nullopt;
    return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), 0};
}

#include "catalog/scan.h"

#include "catalog/folder_listing.h"
#include "catalog/make_media_entry.h"
#include "catalog/scan_test_hooks.h"

namespace {

#ifdef _WIN32
constexpr wchar_t kSeparator = L'\\';
#else
constexpr wchar_t kSeparator = L'/';
#endif

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Joins the way paths are joined everywhere else: one separator between folder and
// name, none after a folder that already ends in one or after a bare drive ("C:").
void appendSeparator(std::wstring& path) {
    if (path.empty() || isSeparator(path.back())) return;
#ifdef _WIN32
    if (path.size() == 2 && path[1] == L':') return;
#endif
    path.push_back(kSeparator);
}

FolderFault faultFor(std::wstring_view folderPath) {
    const ScanTestHooks& hooks = scanTestHooks();
    return hooks.folderFault ? hooks.folderFault(folderPath) : FolderFault{};
}

// One folder on the current descent path.
struct Frame {
    FolderListingPtr listing;
    std::size_t prefixLength = 0;  // length of "<folder path><separator>" in the walk's path
    std::optional<std::uint64_t> index;
    std::optional<std::optional<FolderId>> id;  // learnt when first needed
    std::optional<std::size_t> failAfterItems;  // injected by a test
    std::size_t itemsRead = 0;
};

const std::optional<FolderId>& idOf(Frame& frame) {
    if (!frame.id) frame.id = folderIdOf(*frame.listing);
    return *frame.id;
}

// Whether the folder just opened is one the walk is already inside. The cheap index
// settles almost every case; only when it matches an ancestor's is the full identity
// asked for (it costs a volume query on Windows). A folder whose identity cannot be
// told counts as the same, so a loop always ends.
bool isOnDescentPath(std::vector<Frame>& stack, Frame& candidate) {
    if (!candidate.index) return false;
    for (Frame& frame : stack) {
        if (frame.index != candidate.index) continue;
        const std::optional<FolderId>& mine = idOf(candidate);
        const std::optional<FolderId>& theirs = idOf(frame);
        if (!mine || !theirs || *mine == *theirs) return true;
    }
    return false;
}

// Items listed between two looks at the stop request inside one folder: a folder of
// hundreds of thousands of files is not listed to its end for nothing.
constexpr std::size_t kItemsBetweenStopChecks = 512;

// The walk behind both scans. Depth-first in listing order: a subfolder's contents
// come before its next sibling. Failures are local: a subfolder that cannot be opened
// (access denied, vanished since it was listed) counts as empty, and a listing that
// breaks off halfway keeps the entries it gave and the walk goes on with the next
// folder, so a scan always ends with what it could read. A stopped walk returns nothing.
std::vector<MediaEntry> walk(const std::wstring& folder, bool recursive, const ScanStop& stop) {
    std::vector<MediaEntry> entries;
    if (stop.requested()) return entries;

    const FolderFault rootFault = faultFor(folder);
    FolderOpen root = rootFault.open == OpenStatus::Opened ? openScanRoot(folder) : FolderOpen{rootFault.open, {}};
    if (root.status != OpenStatus::Opened) return entries;

    // One buffer holds the path of the item being looked at; each frame remembers
    // where its folder's part ends, so no path is built for items that are rejected.
    std::wstring path = folder;
    appendSeparator(path);

    std::vector<Frame> stack;
    stack.push_back(Frame{std::move(root.listing), path.size(), std::nullopt, std::nullopt, rootFault.failAfterItems, 0});
    // The identity guard keeps a link back to a parent from looping even where the file
    // system lists such a link as a plain folder.
    if (recursive) stack.back().index = folderIndexOf(*stack.back().listing);

    const TargetQuery queryTarget = [&stack](const DirectoryItem&) {
        return queryListedTarget(*stack.back().listing);
    };

    ListedItem listed;
    std::size_t sinceStopCheck = 0;
    while (!stack.empty()) {
        if (++sinceStopCheck >= kItemsBetweenStopChecks) {
            sinceStopCheck = 0;
            if (stop.requested()) return {};  // entries and the open listings go with it
        }
        Frame& top = stack.back();
        if (top.failAfterItems && top.itemsRead >= *top.failAfterItems) {
            stack.pop_back();
            continue;
        }
        if (nextItem(*top.listing, listed) != NextStatus::Item) {
            stack.pop_back();  // the end, or a listing that broke off: keep what it gave
            continue;
        }
        ++top.itemsRead;
        path.resize(top.prefixLength);
        path.append(listed.name);

        if (listed.type == ItemType::Directory) {
            if (!recursive) continue;
            if (stop.requested()) return {};
            sinceStopCheck = 0;
            const FolderFault fault = faultFor(path);
            FolderOpen sub =
                fault.open == OpenStatus::Opened ? openListedSubfolder(*top.listing) : FolderOpen{fault.open, {}};
            if (sub.status != OpenStatus::Opened) continue;  // refused or gone: empty
            Frame child{std::move(sub.listing), 0, std::nullopt, std::nullopt, fault.failAfterItems, 0};
            child.index = folderIndexOf(*child.listing);
            if (isOnDescentPath(stack, child)) continue;  // leads back up: already being listed
            appendSeparator(path);
            child.prefixLength = path.size();
            stack.push_back(std::move(child));
            continue;
        }

        const std::wstring_view itemPath(path);
        const DirectoryItem item{itemPath, itemPath.substr(top.prefixLength), listed.type, listed.facts};
        if (std::optional<MediaEntry> entry = makeMediaEntry(item, queryTarget)) entries.push_back(std::move(*entry));
    }
    // The list is kept for the whole session; give back the growth reserve.
    entries.shrink_to_fit();
    return entries;
}

}  // namespace

ScanTestHooks& scanTestHooks() {
    static ScanTestHooks hooks;
    return hooks;
}

std::vector<MediaEntry> scanFolderFlat(const std::wstring& folder, const ScanStop& stop) {
    return walk(folder, false, stop);
}

std::vector<MediaEntry> scanFolderRecursive(const std::wstring& folder, const ScanStop& stop) {
    return walk(folder, true, stop);
}

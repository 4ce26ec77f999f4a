/*
 * Walks a folder tree and returns an entry for each file whose extension classifies as something
 * other than MediaKind::Other. walkMediaFiles passes an empty list to walk, which appends to it
 * while descending, so entries keep the order the system lists them in. Windows takes size and
 * time from the listing itself; the other branch needs an fstatat per file. A folder that cannot
 * be opened adds nothing, and the walk goes on.
 */
#include "bench_walk.h"

#ifdef _WIN32
#include <windows.h>

namespace {

void walk(const std::wstring& folder, std::vector<MediaEntry>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A junction or folder link may point back at a parent, so following it could recurse
            // without end.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) walk(path, out);
            continue;
        }
        const MediaKind kind = classifyExtension(extensionOf(path));
        if (kind == MediaKind::Other) continue;
        MediaEntry e;
        e.path = path;
        e.name = name;
        // Widened before the shift, since a 32-bit value cannot be shifted by 32; high 1, low 5
        // gives 4294967301.
        e.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        e.modified = std::int64_t((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                  data.ftLastWriteTime.dwLowDateTime);
        e.kind = kind;
        out.push_back(std::move(e));
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

std::vector<MediaEntry> walkMediaFiles(const std::wstring& folder) {
    std::vector<MediaEntry> out;
    walk(folder, out);
    return out;
}

#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

// readdir plus one fstatat per file, as a native walk of the peers' kind does.
void walk(const std::string& folder, std::vector<MediaEntry>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const int fd = dirfd(dir);
    while (dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (item->d_type == DT_DIR) {
            walk(path, out);
            continue;
        }
        struct stat info;
        // Flag 0 follows links: a link to a regular file is kept with its target's size and time,
        // a link to a folder is dropped here.
        if (fstatat(fd, item->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
        std::wstring wide = std::filesystem::path(path).wstring();
        const MediaKind kind = classifyExtension(extensionOf(wide));
        if (kind == MediaKind::Other) continue;
        MediaEntry e;
        e.name = std::filesystem::path(name).wstring();
        e.path = std::move(wide);
        e.size = static_cast<std::uint64_t>(info.st_size);
        // Counted in 100 ns ticks like the Windows branch: 2 s and 500 ns make 20000005 before the
        // constant is added.
        e.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 10000000 + info.st_mtim.tv_nsec / 100 +
                     116444736000000000LL;
        e.kind = kind;
        out.push_back(std::move(e));
    }
    closedir(dir);
}

}  // namespace

std::vector<MediaEntry> walkMediaFiles(const std::wstring& folder) {
    std::vector<MediaEntry> out;
    walk(std::filesystem::path(folder).string(), out);
    return out;
}
#endif

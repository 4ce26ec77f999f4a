/*
 * Builds throwaway folder trees on disk for tests to scan, with separate Win32 and POSIX code for
 * most operations. A ScratchTree picks a unique folder under the temporary directory, keeps its
 * canonical path in root_, and deletes the tree when destroyed. The operations pass their relative
 * path through at(), then through longForm() or pathOf() to suit the platform call. Parents must
 * be made before their children, since nothing here creates missing folders in between.
 * bigFolder() keeps one large tree for the whole process.
 */
#include "catalog/scan_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#endif

namespace fs = std::filesystem;

namespace scantest {

namespace {

#ifdef _WIN32
constexpr wchar_t kSeparator = L'\\';
// Win32 calls without the long-path prefix cut trailing dots and fail beyond 260
// characters; the fixture must be able to make exactly the names it is asked for.
std::wstring longForm(const std::wstring& path) { return L"\\\\?\\" + path; }

// Removes a tree given in extended-length form. The library's remove_all cannot reach
// names ending in dots or spaces, nor paths beyond 260 characters. Links are removed,
// never followed.
void removeTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Windows refuses to delete read-only items, so the flag is cleared first.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    // A link to a folder carries both attributes. Its contents are skipped, so only the link
    // itself goes below and the target keeps its files.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") removeTree(path + L"\\" + name);
            } while (FindNextFileW(find, &data));
            // An open search handle would keep the folder from being removed, so it is closed
            // before RemoveDirectoryW, which also needs the folder to be empty.
            FindClose(find);
        }
    }
    RemoveDirectoryW(path.c_str());
}
#else
constexpr wchar_t kSeparator = L'/';
#endif

// Shared by all trees of the process; atomic, so trees made at the same clock reading on different
// threads still get different names.
std::atomic<int> counter{0};

// A path object for a wide path. On POSIX the wide text is UTF-32 and is converted
// through char32_t, which does not depend on the C locale (the tests keep "C").
fs::path pathOf(const std::wstring& path) {
#ifdef _WIN32
    return fs::path(path);
#else
    return fs::path(std::u32string(path.begin(), path.end()));
#endif
}

}  // namespace

ScratchTree::ScratchTree() {
    // Process id, a counter and the clock: process ids come round again quickly under Wine.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    const fs::path base = fs::temp_directory_path() / ("orvane-scan-" + std::to_string(process) + "-" +
                                                       std::to_string(counter++) + "-" + std::to_string(stamp));
    fs::create_directories(base);
    // canonical() needs an existing path, so the folder is created first. The result is absolute
    // and free of links and dot parts, which the long-path prefix requires because Windows does
    // not normalise what follows it.
    root_ = fs::canonical(base).wstring();
}

ScratchTree::~ScratchTree() {
#ifdef _WIN32
    removeTree(longForm(root_));
#else
    // The overload with an error code reports failure instead of throwing, since an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
#endif
}

// An empty relative path gives the root without a trailing separator. Slashes are converted
// because prefixed Windows paths do not accept '/': "sub/b.png" becomes root\sub\b.png there.
std::wstring ScratchTree::at(const std::wstring& relative) const {
    std::wstring path = root_;
    if (relative.empty()) return path;
    path.push_back(kSeparator);
    for (wchar_t c : relative) path.push_back(c == L'/' ? kSeparator : c);
    return path;
}

void ScratchTree::makeDir(const std::wstring& relative) const {
#ifdef _WIN32
    if (!CreateDirectoryW(longForm(at(relative)).c_str(), nullptr)) throw std::runtime_error("CreateDirectoryW failed");
#else
    fs::create_directory(pathOf(at(relative)));
#endif
}

// Replaces an existing file. The whole content is built in memory first, so very large sizes
// belong in makeSparseFile.
void ScratchTree::makeFile(const std::wstring& relative, std::size_t size) const {
    const std::string bytes(size, 'x');
#ifdef _WIN32
    HANDLE file = CreateFileW(longForm(at(relative)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW failed");
    DWORD written = 0;
    if (size) WriteFile(file, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
#else
    std::ofstream out(pathOf(at(relative)), std::ios::binary);
    if (!out) throw std::runtime_error("cannot create test file");
    out << bytes;
#endif
}

void ScratchTree::makeSparseFile(const std::wstring& relative, std::uint64_t size) const {
#ifdef _WIN32
    HANDLE file = CreateFileW(longForm(at(relative)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW failed");
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);  // where supported
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // Moving the pointer past the end writes nothing; SetEndOfFile then makes that position the
    // file's length.
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!sized) throw std::runtime_error("cannot size the sparse file");
#else
    const std::string native = pathOf(at(relative)).string();
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the sparse file");
    // Growing an empty file this way leaves a hole that reads as zeros.
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    if (!sized) throw std::runtime_error("cannot size the sparse file");
#endif
}

void ScratchTree::setModified(const std::wstring& relative, std::int64_t unixSeconds, std::int64_t nanos) const {
#ifdef _WIN32
    // Converts to 100-nanosecond ticks since 1601. For 1700000000 s and 500000000 ns:
    // 17000000000000000 + 5000000 + 116444736000000000 = 133444736005000000.
    const std::int64_t ticks = unixSeconds * 10000000LL + nanos / 100 + 116444736000000000LL;
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = CreateFileW(longForm(at(relative)).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open file to set its time");
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
#else
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    const timespec times[2] = {{static_cast<time_t>(unixSeconds), static_cast<long>(nanos)},
                               {static_cast<time_t>(unixSeconds), static_cast<long>(nanos)}};
    const std::string native = pathOf(at(relative)).string();
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
#endif
}

// The target is stored as given, not joined to the root, and need not exist, so broken links can
// be made too.
bool ScratchTree::makeLink(const std::wstring& relative, const std::wstring& target, bool toFolder) const {
    std::error_code error;
    const fs::path link = pathOf(at(relative));
    const fs::path to = pathOf(target);
    // Windows distinguishes folder links from file links, so the caller must say which kind it
    // wants.
    if (toFolder)
        fs::create_directory_symlink(to, link, error);
    else
        fs::create_symlink(to, link, error);
    // Some systems report success without making a link; only what is there counts.
    return !error && fs::is_symlink(fs::symlink_status(link, error));
}

// Deletes a file or a whole subtree. A missing item is no error.
void ScratchTree::remove(const std::wstring& relative) const {
#ifdef _WIN32
    removeTree(longForm(at(relative)));
#else
    std::error_code ignored;
    fs::remove_all(pathOf(at(relative)), ignored);
#endif
}

std::wstring bigFolder() {
    if (const char* prepared = std::getenv("ORVANE_TEST_BIG_FOLDER"); prepared && *prepared) {
        const std::string folder(prepared);
        return std::wstring(folder.begin(), folder.end()) + kSeparator + L"big";  // a build path: ASCII
    }
    // Must stay declared before ready, whose initialiser fills this tree on the first call.
    static ScratchTree made;  // removed when the process ends
    static const bool ready = [] {
        made.makeDir(L"big");
        made.makeDir(L"big/sub");
        made.makeFile(L"big/sub/IMG_000000.jpg", 0);
        for (std::size_t i = 0; i < kBigFolderFiles; ++i) {
            std::wstring number = std::to_wstring(i);
            // Pads to six digits, so 42 becomes 000042. An index above 999999 would make the
            // unsigned subtraction wrap.
            number.insert(0, 6 - number.size(), L'0');
            // Remainder 3 gives a text file: 199998 becomes IMG_199998.jpg and 199999 becomes
            // notes_199999.txt, 150,000 images in all.
            made.makeFile(i % 4 == 3 ? L"big/notes_" + number + L".txt" : L"big/IMG_" + number + L".jpg", 0);
        }
        return true;
    }();
    (void)ready;
    return made.at(L"big");
}

std::vector<std::wstring> namesOf(const std::vector<MediaEntry>& entries) {
    std::vector<std::wstring> names;
    // Each name is copied into its own string, so the result does not depend on the entries
    // staying alive.
    for (const MediaEntry& e : entries) names.emplace_back(e.name());
    return names;
}

}  // namespace scantest

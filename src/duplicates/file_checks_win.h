#pragma once
// What the reclaim worker asks of a file right before it touches it: opened, its size,
// last-write time and names, and its bytes compared with another file's.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/unique_handle_win.h"
#include "duplicates/reclaim_plan.h"

// Bytes read from each of the two files per step of a comparison.
constexpr std::size_t kCompareBlock = std::size_t{1} << 20;

struct CompareBuffers {
    std::vector<unsigned char> a = std::vector<unsigned char>(kCompareBlock);
    std::vector<unsigned char> b = std::vector<unsigned char>(kCompareBlock);
};

// The form the file system calls take: the path itself where the classic form names the
// file (it costs Wine less), else the extended-length form.
std::wstring systemPath(const std::wstring& path);

// A file opened for the checks: its handle and what it says about itself. Only the
// size, time and link count are asked for: the whole BY_HANDLE_FILE_INFORMATION costs
// Wine a volume query per call, several times what the check itself costs.
struct OpenedFile {
    UniqueFileHandle handle;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    DWORD links = 1;
    DWORD error = 0;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opened without denying anyone anything unless told, so the checks block no other
// program. With DELETE access the open fails at once when a program holds the file
// without sharing deletion: then no removal of it could work either.
OpenedFile openFile(const std::wstring& path, DWORD access, DWORD share = kShareAll);

// The file is still the one the analysis saw: same size, same last-write time.
bool asAnalysed(const OpenedFile& file, const PlannedFile& planned);

bool notFound(DWORD error);

// The system's words for an error, or "error N" where it has none.
std::wstring systemReason(DWORD error);

// Reads both files side by side from where their handles stand; a reason when they
// differ (kReasonNotEqual) or a read fails.
std::optional<std::wstring> differenceOf(HANDLE file, HANDLE other, std::uint64_t size, CompareBuffers& buffers);

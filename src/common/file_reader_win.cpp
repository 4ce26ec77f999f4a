#include "common/file_reader.h"

#include <windows.h>

#include <cstring>

#include "common/long_paths.h"

namespace {

HANDLE toHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

FileReader::FileReader(const std::wstring& path) {
    HANDLE file = CreateFileW(extendedLengthPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileReader::~FileReader() {
    if (isOpen()) CloseHandle(toHandle(handle_));
}

std::int64_t FileReader::read(std::uint64_t offset, void* buffer, std::size_t size) {
    if (!isOpen() || offset > static_cast<std::uint64_t>(INT64_MAX)) return -1;
    // Reads go on from the file pointer, moved only when the offset is elsewhere:
    // under Wine a read that names its offset costs twice a plain one.
    if (offset != position_) {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(toHandle(handle_), distance, nullptr, FILE_BEGIN)) return -1;
        position_ = offset;
    }
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(toHandle(handle_), buffer, want, &got, nullptr)) return -1;
    position_ += got;
    return static_cast<std::int64_t>(got);
}

bool FileReader::facts(FileFacts& out) {
    FILE_STANDARD_INFO info;
    if (!isOpen() || !GetFileInformationByHandleEx(toHandle(handle_), FileStandardInfo, &info, sizeof info) ||
        info.EndOfFile.QuadPart < 0)
        return false;
    out.size = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    out.links = static_cast<std::uint32_t>(info.NumberOfLinks);
    return true;
}

bool FileReader::identity(FileIdentity& out) {
    if (!isOpen()) return false;
    // The 128-bit id where the system has it (ReFS ids do not fit in 64 bits);
    // otherwise the volume serial number and the 64-bit file index.
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(toHandle(handle_), FileIdInfo, &id, sizeof id)) {
        std::uint64_t halves[2];
        static_assert(sizeof halves == sizeof id.FileId.Identifier);
        std::memcpy(halves, id.FileId.Identifier, sizeof halves);
        out.volume = id.VolumeSerialNumber;
        out.idLow = halves[0];
        out.idHigh = halves[1];
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(toHandle(handle_), &info)) return false;
    out.volume = info.dwVolumeSerialNumber;
    out.idHigh = 0;
    out.idLow = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

#pragma once
// Wide test paths to file-system paths.
#include <filesystem>
#include <string>

#include "common/utf8.h"

// A wide path as the file system takes it (UTF-8 bytes outside Windows,
// whatever the C library's locale).
inline std::filesystem::path nativePath(const std::wstring& wide) {
#ifdef _WIN32
    return std::filesystem::path(wide);
#else
    std::string bytes;
    encodeUtf8(wide, bytes);
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
#endif
}

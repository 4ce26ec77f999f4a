#pragma once
// Wide test paths to file-system paths.
#include <cstdint>
#include <filesystem>
#include <string>

// A wide path as the file system takes it (UTF-8 bytes outside Windows,
// whatever the C library's locale).
inline std::filesystem::path nativePath(const std::wstring& wide) {
#ifdef _WIN32
    return std::filesystem::path(wide);
#else
    std::u8string bytes;
    for (wchar_t c : wide) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x80) {
            bytes += static_cast<char8_t>(u);
        } else if (u < 0x800) {
            bytes += static_cast<char8_t>(0xC0 | (u >> 6));
            bytes += static_cast<char8_t>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            bytes += static_cast<char8_t>(0xE0 | (u >> 12));
            bytes += static_cast<char8_t>(0x80 | ((u >> 6) & 0x3F));
            bytes += static_cast<char8_t>(0x80 | (u & 0x3F));
        } else {
            bytes += static_cast<char8_t>(0xF0 | (u >> 18));
            bytes += static_cast<char8_t>(0x80 | ((u >> 12) & 0x3F));
            bytes += static_cast<char8_t>(0x80 | ((u >> 6) & 0x3F));
            bytes += static_cast<char8_t>(0x80 | (u & 0x3F));
        }
    }
    return std::filesystem::path(bytes);
#endif
}

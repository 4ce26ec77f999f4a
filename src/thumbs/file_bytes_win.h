#pragma once
// Reading a file's bytes without getting in the way of the user: the file is opened
// with every sharing right, so a delete, rename or write by anyone else goes ahead
// while it is being read, and it is closed before any decoding starts.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Up to maxBytes from the start of the file, and the file's whole size; none when it
// cannot be opened or read.
struct FileStart {
    std::vector<std::uint8_t> bytes;
    std::uint64_t fileSize = 0;
};
std::optional<FileStart> readFileStart(const std::wstring& path, std::uint64_t maxBytes);

#pragma once
// Scratch folders and files for the duplicate tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/native_path.h"

class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() /
                ("orvane-dup-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Writes the bytes to root/relative and returns an entry for it (size as written).
    MediaEntry write(const std::wstring& relative, const std::string& bytes) {
        const std::filesystem::path path = nativePath(widePath(relative));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(out.good());
        return entryFor(relative, bytes.size());
    }

    // An entry for root/relative with the given recorded size; the file need not exist.
    MediaEntry entryFor(const std::wstring& relative, std::uint64_t size) const {
        MediaEntry e;
        e.path = widePath(relative);
        e.size = size;
        e.kind = MediaKind::Image;
        return e;
    }

    // root/relative with the platform's separator; relative uses '/'.
    std::wstring widePath(std::wstring relative) const {
#ifdef _WIN32
        for (wchar_t& c : relative)
            if (c == L'/') c = L'\\';
        return root_.wstring() + L"\\" + relative;
#else
        return root_.wstring() + L"/" + relative;
#endif
    }

private:
    std::filesystem::path root_;
};

inline std::string randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

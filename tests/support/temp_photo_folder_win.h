#pragma once
// A folder of its own under the temporary folder for a test's picture files, removed
// with everything in it when the test is done.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/photo_files_win.h"

namespace photos {

class TempPhotoFolder {
public:
    explicit TempPhotoFolder(const std::wstring& prefix) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter));
        std::filesystem::create_directories(root_);
    }
    ~TempPhotoFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempPhotoFolder(const TempPhotoFolder&) = delete;
    TempPhotoFolder& operator=(const TempPhotoFolder&) = delete;

    std::filesystem::path write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path path = root_ / name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace photos

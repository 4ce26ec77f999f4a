#pragma once
// Reading a file's bytes: for content comparison and for the details in its headers.
// Files are opened read-only without denying other processes read, write or delete
// access, so a read never blocks the user or another program. The platform part lives in
// file_reader_win.cpp / file_reader_posix.cpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Which file a path names: two paths with equal identities are links of one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t idHigh = 0;  // Windows file ids may be 128 bits wide
    std::uint64_t idLow = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// What an open file says about itself.
struct FileFacts {
    std::uint64_t size = 0;
    std::uint32_t links = 1;  // names the file has; above 1 only for hard links
};

// Something bytes are read from; the analysis reads only through this.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes from offset on: the count delivered, 0 at or past
    // the end, -1 on a read error. Each read names its offset, so reading
    // elsewhere costs no call to move a file position.
    virtual std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) = 0;
    // The file's present size and link count; false when they cannot be told.
    virtual bool facts(FileFacts&) { return false; }
    // The file's identity; false when it cannot be told.
    virtual bool identity(FileIdentity&) { return false; }
};

// Owns one open file handle (or descriptor); closes it on destruction.
class FileReader final : public ByteSource {
public:
    explicit FileReader(const std::wstring& path);
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const { return handle_ != kClosed; }
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override;
    bool facts(FileFacts& out) override;
    bool identity(FileIdentity& out) override;

private:
    static constexpr std::intptr_t kClosed = -1;  // INVALID_HANDLE_VALUE and an invalid descriptor alike
    std::intptr_t handle_ = kClosed;
    std::uint64_t position_ = 0;  // where the file pointer of the handle is (Windows)
};

// Opens a source for a path; null when it cannot be opened. Tests swap in their own.
using OpenByteSource = std::function<std::unique_ptr<ByteSource>(const std::wstring& path)>;

// The real file system: a FileReader, or null when the file cannot be opened.
std::unique_ptr<ByteSource> openFileSource(const std::wstring& path);

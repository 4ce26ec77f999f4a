/*
 * Opens a FileReader and turns a failed open into null.
 */
#include "common/file_reader.h"

std::unique_ptr<ByteSource> openFileSource(const std::wstring& path) {
    auto reader = std::make_unique<FileReader>(path);
    if (!reader->isOpen()) return nullptr;
    return reader;
}

#pragma once
// Reading one file's details from its headers (media_details.h), and a song's cover
// (audio_cover.h), through the shared file reader: the first bytes, and the few windows
// further in that a header points to.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/media_details.h"
#include "catalog/media_entry.h"
#include "common/file_reader.h"

// Empty when the file cannot be opened or read, its headers say nothing, or it is of
// no media kind (nothing is opened for those).
MediaDetails readFileDetails(const std::wstring& path, MediaKind kind);
// The same from a source opened already.
MediaDetails readFileDetails(ByteSource& source, MediaKind kind);

// The bytes of the cover picture embedded in a song, unsynchronisation undone, ready for
// a picture decoder; empty when it has none or they cannot be read.
std::vector<std::uint8_t> readFileCover(ByteSource& source);

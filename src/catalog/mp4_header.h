#pragma once
// MP4 and QuickTime files (.mp4, .mov, .m4a): the playing length and creation time of
// the movie header (moov/mvhd), and the first video track's size (tkhd), turned by the
// track's matrix when that turns it by 90°. The movie box may follow the media data at
// the end of the file: then the first call asks for it (media_details.h).
#include <cstdint>
#include <optional>

#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

// A box's contents in memory, and where they lie in the file.
struct BoxSpan {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t fileOffset = 0;
};

// Whether the head starts like an MP4 or QuickTime file (a known first box type).
bool isMp4(const std::uint8_t* head, std::size_t size);

// The movie box's contents when the bytes hold all of it; otherwise sets wants to the
// range to read next (the next top-level box's header, or the whole movie box).
std::optional<BoxSpan> findMovieBox(const FileBytes& bytes, std::optional<FileRange>& wants);

// The first child box of the given type inside a box's contents.
std::optional<BoxSpan> childBox(const BoxSpan& parent, const char* type);

MediaDetails readMp4Details(const FileBytes& bytes, std::optional<FileRange>& wants);

#pragma once
// Where the cover picture embedded in a song lies, so that it can be read and handed to
// a picture decoder: MP3's ID3v2 picture frames (APIC; PIC in version 2.2), FLAC's
// PICTURE block and the covr item of an MP4's metadata (moov/udta/meta/ilst). Reads in
// steps like the details (media_details.h): the whole tag, block or movie box is asked
// for when the first bytes do not hold it.
#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/file_bytes.h"

enum class CoverFormat : std::uint8_t { Unknown, Jpeg, Png, Bmp, Gif };

struct CoverLocation {
    std::uint64_t offset = 0;  // in the file
    std::uint64_t length = 0;
    CoverFormat format = CoverFormat::Unknown;  // by the picture's first bytes, else its stated type
    int pictureType = -1;                       // 3: front cover; -1 where the format has no such field
    // An ID3v2.4 frame stored unsynchronised: the bytes read must go through
    // undoUnsynchronisation before decoding.
    bool unsynchronised = false;
};

struct CoverStep {
    std::optional<CoverLocation> cover;
    std::optional<FileRange> wants;
};

// The cover, preferring the front cover (picture type 3) when there are several.
// Nothing for a song without one, and for an ID3v2.3 tag stored unsynchronised as a
// whole (its frame sizes do not tell where the picture's bytes lie in the file).
CoverStep findAudioCover(const FileBytes& bytes);

std::optional<CoverLocation> findAudioCoverFrom(std::uint64_t fileSize, const ReadBytesAt& read);

// Undoes ID3v2 unsynchronisation: every 0xFF 0x00 becomes 0xFF.
void undoUnsynchronisation(std::vector<std::uint8_t>& data);

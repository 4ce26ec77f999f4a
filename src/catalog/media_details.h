#pragma once
// A media file's details as its headers state them, never by decoding pixels or audio:
// the upright picture size, the playing length and when it was taken. Each container
// family has a reader of its own (picture_header.h, mp4_header.h, matroska_header.h,
// avi_header.h, audio_header.h); readMediaDetails picks one by the file's first bytes.
//
// Reading is done in steps: a first call gets the file's first kDetailsHeadBytes (or the
// whole file when shorter) and the file's size. When the details lie beyond those bytes
// (an MP4 whose movie box follows the media data, a picture's frame header after large
// metadata) it sets `wants` to one more range of the file: read it, put it in
// FileBytes::more and call again; at most kDetailsMaxSteps times. readMediaDetailsFrom
// does that loop over any read function.
#include <cstdint>
#include <optional>

#include "catalog/file_bytes.h"
#include "catalog/media_entry.h"

struct MediaDetails {
    std::uint32_t width = 0;     // pixels, upright (after the Exif Orientation or a track's turn)
    std::uint32_t height = 0;    // 0 = unknown
    std::uint32_t lengthMs = 0;  // playing length in milliseconds; 0 = unknown or a picture
    // When it was taken, 100-ns ticks since 1601-01-01; 0 = unknown. A container's
    // creation time is UTC. Exif writes the camera's wall-clock time without a zone: it
    // is stored counted as if it were UTC with takenIsWallClock set, so that it is shown
    // as written and never shifted into the viewer's time zone.
    bool takenIsWallClock = false;
    std::int64_t taken = 0;

    bool empty() const { return width == 0 && height == 0 && lengthMs == 0 && taken == 0; }
};
static_assert(sizeof(MediaDetails) <= 24, "one entry's details are kept for every listed file");

// The reader's result for one call: what it found so far, and the range it still wants.
struct DetailsStep {
    MediaDetails details;
    std::optional<FileRange> wants;
};

// Reads the details from the bytes given. The kind (from the extension) is only a hint:
// the content decides, and the kind only allows guessing for formats without a
// signature (an MPEG audio stream that does not start with a frame or a tag).
DetailsStep readMediaDetails(const FileBytes& bytes, MediaKind hint);

// The whole read: the head, then every range asked for, through read.
MediaDetails readMediaDetailsFrom(std::uint64_t fileSize, MediaKind hint, const ReadBytesAt& read);

#pragma once
// The playing length of songs from their headers: MP3 (after any ID3v2 tag; the frame
// count of a Xing/Info or VBRI header, else the frames walked in the bytes read, scaled
// to the file's size), FLAC (STREAMINFO), WAV (byte rate and data size) and AAC in ADTS
// frames (counted as far as read, scaled to the file's size beyond that).
#include <cstdint>
#include <optional>

#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

// The size of the ID3v2 tags at the start (header, footer and padding included); 0 when
// there is none. Several tags in a row are all counted.
std::uint64_t id3v2TagsSize(const FileBytes& bytes);

bool isFlac(const std::uint8_t* at, std::size_t size);
bool isWav(const std::uint8_t* head, std::size_t size);
// Whether a valid MPEG audio (layers I to III) or ADTS frame header starts at p.
bool isMpegAudioFrame(const std::uint8_t* p, std::size_t size);
bool isAdtsFrame(const std::uint8_t* p, std::size_t size);

MediaDetails readFlacDetails(const FileBytes& bytes, std::uint64_t start, std::optional<FileRange>& wants);
MediaDetails readWavDetails(const FileBytes& bytes, std::optional<FileRange>& wants);
// MPEG audio or ADTS frames from start on; when search is set, the first frame may lie
// further on (junk before it), as far as the bytes held reach.
MediaDetails readFramedAudioDetails(const FileBytes& bytes, std::uint64_t start, bool search,
                                    std::optional<FileRange>& wants);

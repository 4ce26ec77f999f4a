#pragma once
// The size of a picture from its header, upright by its Exif Orientation, and the date
// in its Exif block: JPEG (frame header, APP1 Exif), PNG (IHDR, eXIf), BMP and WebP
// (VP8, VP8L, VP8X, EXIF chunk). See media_details.h for the stepwise read.
#include <cstdint>
#include <optional>

#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

bool isJpeg(const std::uint8_t* head, std::size_t size);
bool isPng(const std::uint8_t* head, std::size_t size);
bool isBmp(const std::uint8_t* head, std::size_t size);
bool isWebp(const std::uint8_t* head, std::size_t size);

MediaDetails readJpegDetails(const FileBytes& bytes, std::optional<FileRange>& wants);
MediaDetails readPngDetails(const FileBytes& bytes, std::optional<FileRange>& wants);
MediaDetails readBmpDetails(const FileBytes& bytes);
MediaDetails readWebpDetails(const FileBytes& bytes, std::optional<FileRange>& wants);

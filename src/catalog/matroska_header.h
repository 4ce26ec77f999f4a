#pragma once
// Matroska and WebM files (.mkv, .webm): the segment's Info (TimecodeScale, Duration,
// DateUTC) and the first video track's PixelWidth and PixelHeight. They come before the
// first cluster in the files writers make; what follows the first cluster is not read.
#include <cstdint>
#include <optional>

#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

bool isMatroska(const std::uint8_t* head, std::size_t size);

MediaDetails readMatroskaDetails(const FileBytes& bytes, std::optional<FileRange>& wants);

#pragma once
// The perceptual hashes of a picture file, for the similar-pictures analysis: its small
// copy from the thumbnails' picture source, reduced to the grey square and hashed.
#include <optional>
#include <string>

#include "duplicates/picture_hash.h"

// The hashes of the picture in its four turns (perceptualHashTurns); none when the file
// cannot be read or decoded. Safe to call from several threads at once.
std::optional<TurnHashes> hashPictureFile(const std::wstring& path);

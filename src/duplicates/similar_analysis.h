#pragma once
// Similar pictures: groups of image entries whose perceptual hashes differ in at
// most kSimilarMaxDistance bits, one of them as it is and the other as it is or
// turned by 90, 180 or 270 degrees, linked into connected sets. Portable; the
// pictures are read through the hasher it is given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_progress.h"
#include "duplicates/duplicate_state.h"
#include "duplicates/picture_hash.h"

// The perceptual hashes of the picture in a file in its four turns
// (perceptualHashTurns); none when it cannot be read or decoded. Called from several
// threads at once.
using PictureHasher = std::function<std::optional<TurnHashes>(const std::wstring& path)>;

struct SimilarOptions {
    unsigned threads = 2;
    PictureHasher hashPicture;
    DuplicateProgress* progress = nullptr;  // optional: picturesToHash, then picturesHashed as they go
};

// The image entries of at least minSize bytes, hashed (on options.threads threads)
// and grouped: a group is a connected set of pictures, each within the distance of
// another member (its hash as it is within the distance of the other's hash in one of
// its turns, or the other way round: a copy turned in its pixels belongs with its
// original, a mirror image does not); every picture is in at most one group. A group's fileSize is its
// largest member's size, its reclaimable bytes its total less that file. Pictures
// that cannot be decoded are in no group and counted in skippedFiles. Groups come
// largest file size first, then most members, then earliest first member.
DuplicateResult analyzeSimilarPictures(const std::vector<MediaEntry>& entries, std::uint64_t minSize,
                                       const SimilarOptions& options);

// Whether an entry takes part: an image of at least minSize bytes.
bool takesPartInSimilar(const MediaEntry& entry, std::uint64_t minSize);

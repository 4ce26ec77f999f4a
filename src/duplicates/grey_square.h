#pragma once
// A picture reduced to the grey square its perceptual hash is computed from: the
// whole picture stretched to kHashSide x kHashSide, each cell the mean luminance
// of the part of the picture it covers (fractions of pixels counted by area).
#include "duplicates/picture_hash.h"
#include "thumbs/picture.h"

// A reduced copy that was rounded up to whole blocks (the one-eighth JPEG decode)
// contributes only the part that shows the picture. False when the picture has no
// pixels.
bool greySquareOf(const Picture& picture, GreySquare& out);

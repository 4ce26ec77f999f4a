#pragma once
// The Exif Orientation tag (274) and turning pixels upright by it. Cameras and phones
// store the sensor's pixels as they came and record in this tag how the picture must
// be turned (and for 2, 4, 5 and 7 mirrored) to be seen the right way up:
//   1 as stored          2 mirrored left-right    3 turned 180°     4 mirrored top-bottom
//   5 mirrored along the main diagonal (transposed)  6 turned 90° clockwise
//   7 mirrored along the other diagonal              8 turned 90° anticlockwise
#include <cstddef>
#include <cstdint>

#include "catalog/exif_tags.h"  // exifOrientation: read where the file details read it too
#include "thumbs/picture.h"

// Whether the orientation swaps width and height (5 to 8).
inline bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns the picture upright: its pixels, its size and its full size. Values outside 2..8
// leave it as it is.
void orientPicture(Picture& picture, int orientation);

#pragma once
// Turning a file into a thumbnail bitmap (an HBITMAP the caller owns), on the
// thumbnail worker, which has COM initialised. Every failure gives no bitmap.
#include <windows.h>

#include <string>

#include "thumbs/picture_source.h"

// size x size pixels: the picture, upright, scaled to fit, centred on the light grey
// background. The picture comes from the picture source (picture_source_win.h), by the
// cheapest route the file allows; one the square enlarges is drawn bicubic.
HBITMAP makeImageThumbnail(const std::wstring& path, int size, ThumbRoute* route = nullptr);

// The same for the cover embedded in a song (loadCoverPicture); none when it has no cover
// or the cover does not decode (the row keeps the song's type icon).
HBITMAP makeCoverThumbnail(const std::wstring& path, int size);

// The same picture by the plain route: the whole file decoded by GDI+ from the file,
// then drawn scaled, as stored. Kept as the reference the shortcuts are measured against.
HBITMAP makeImageThumbnailFullDecode(const std::wstring& path, int size);

// The shell's thumbnail of a video, or failing that its icon, as a size x size bitmap;
// none when the shell has neither (the row keeps the video icon).
HBITMAP makeVideoThumbnail(const std::wstring& path, int size);

// A shell bitmap made a size x size cell the way image thumbnails are, its alpha laid
// over the background: a larger one fitted into the square, a smaller one centred in it
// as it is. Takes ownership. Every thumbnail is exactly one image-list cell: a narrower
// bitmap would add no image to the list while still taking its next slot.
HBITMAP fitShellBitmap(HBITMAP bitmap, int size);

#pragma once
// Turning a file into a thumbnail bitmap (an HBITMAP the caller owns), on the
// thumbnail worker, which has COM initialised. Every failure gives no bitmap.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "thumbs/gdiplus_owner_win.h"

// How an image thumbnail was made.
enum class ThumbRoute { None, ExifThumbnail, ScaledJpeg, FullDecode };

// size x size pixels: the picture scaled to fit, centred on the light grey background.
// JPEG photos take a shortcut with the same placement: the thumbnail the camera
// embedded, or the picture decoded by libjpeg-turbo at a reduced scale; anything else
// is decoded in full.
HBITMAP makeImageThumbnail(const std::wstring& path, int size, ThumbRoute* route = nullptr);

// The same picture by the plain route: the whole file decoded by GDI+ from the file,
// then drawn scaled. Kept as the reference the shortcuts are measured against.
HBITMAP makeImageThumbnailFullDecode(const std::wstring& path, int size);

// The shell's thumbnail of a video, or failing that its icon, fitted into size x size.
HBITMAP makeVideoThumbnail(const std::wstring& path, int size);

// A shell bitmap larger than size x size fitted into that square the way image
// thumbnails are, its alpha laid over the background: an image-list cell would
// otherwise show only its top-left corner. Takes ownership; one no larger comes back
// as it is.
HBITMAP fitShellBitmap(HBITMAP bitmap, int size);

// A GDI+ image decoded from bytes in memory (no file stays open); null on failure.
UniqueGdipImage decodeImageBytes(const std::uint8_t* data, std::size_t size);

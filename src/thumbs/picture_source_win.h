#pragma once
// The one road from an image file to its pixels, for its three users: the thumbnail,
// the preview and the small picture that similar pictures hash. It chooses the cheapest
// route the file allows — the thumbnail the camera embedded, a JPEG decoded by
// libjpeg-turbo or a WebP by libwebp at a reduced scale, else the platform's imaging
// component or, last, GDI+, reduced by box means on the way — and hands back the picture
// the right way up, its Exif orientation applied here and nowhere else. A song's cover
// takes the same routes from its bytes.
#include <string>

#include "thumbs/picture.h"
#include "thumbs/picture_source.h"

// The picture upright, with at least the pixels the ask needs where it has them (fewer
// only when it is smaller than that: the user enlarges it). fullWidth x fullHeight is the
// upright size of what out shows. False when the file cannot be read or decoded. Safe to
// call from several threads at once; needs COM on the calling thread.
bool loadPicture(const std::wstring& path, const PictureAsk& ask, Picture& out, ThumbRoute* route = nullptr);

// The same for the cover picture embedded in a song (an MP3's ID3v2 picture, a FLAC
// PICTURE block, an MP4's covr item): read through the shared file reader, then decoded
// from memory by the same routes. False when the song has none or it does not decode.
bool loadCoverPicture(const std::wstring& path, const PictureAsk& ask, Picture& out, ThumbRoute* route = nullptr);

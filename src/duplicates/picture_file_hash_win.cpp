/*
 * Makes the small picture, reduces it to grey and hashes that, stopping without hashes when either
 * earlier step fails.
 */
#include "duplicates/picture_file_hash_win.h"

#include "duplicates/grey_square.h"
#include "thumbs/small_picture_win.h"

std::optional<TurnHashes> hashPictureFile(const std::wstring& path) {
    Picture picture;
    GreySquare grey;
    if (!makeSmallPicture(path, kHashSide, picture) || !greySquareOf(picture, grey)) return std::nullopt;
    return perceptualHashTurns(grey);
}

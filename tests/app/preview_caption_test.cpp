// The preview's caption: the parts a file's details know, in the file list's texts, the
// unknown ones left out.
#include <gtest/gtest.h>

#include "app/preview_caption.h"
#include "catalog/exif_tags.h"

namespace {

TEST(PreviewCaption, KnownPartsInOrderUnknownOnesLeftOut) {
    // The 42 seconds do not reach the caption, which stops at 18:05; the length of 0 adds no part.
    MediaDetails photo{4000, 3000, 0, true, ticksFromCivil(2023, 7, 14, 18, 5, 42)};
    MediaDetails song;
    // 187.4 s is 3 min 7 s, so 3:07.
    song.lengthMs = 187'400;
    // 3,765 s is 1 h 2 min 45 s, so 1:02:45; false with 0 ticks gives no date.
    MediaDetails clip{1920, 1080, 3'765'000, false, 0};
    struct Case {
        const wchar_t* name;
        MediaDetails details;
        std::uint64_t bytes;
        const wchar_t* caption;
    };
    // Sizes divide by 1,024 and keep one decimal: 5,000 / 1,024 = 4.88 reads 4.9 KB. The size
    // stays even at 0 bytes.
    const Case cases[] = {
        {L"IMG_0412.JPG", photo, 3'355'443,
         L"IMG_0412.JPG  \u00B7  4000 \u00D7 3000  \u00B7  2023-07-14 18:05  \u00B7  3.2 MB"},
        {L"song.flac", song, 5'000, L"song.flac  \u00B7  3:07  \u00B7  4.9 KB"},
        {L"clip.mp4", clip, 2'000'000'000, L"clip.mp4  \u00B7  1920 \u00D7 1080  \u00B7  1:02:45  \u00B7  1.9 GB"},
        {L"unread.png", MediaDetails{}, 0, L"unread.png  \u00B7  0 B"},
    };
    for (const Case& c : cases) EXPECT_EQ(previewCaption(c.name, c.details, c.bytes), c.caption);
}

}  // namespace

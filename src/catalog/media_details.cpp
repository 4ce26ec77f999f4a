/*
 * Picks a container reader by the first signature that matches the file's head, and passes it the
 * same bytes plus, where it may need more, a place to ask for one further range. The extension's
 * kind counts only in the last branch. readMediaDetailsFrom turns this single step into a whole
 * read; each step starts with empty details, so a reader finds everything again from the bytes it
 * is given.
 */
#include "catalog/media_details.h"

#include "catalog/audio_header.h"
#include "catalog/avi_header.h"
#include "catalog/matroska_header.h"
#include "catalog/mp4_header.h"
#include "catalog/picture_header.h"

DetailsStep readMediaDetails(const FileBytes& bytes, MediaKind hint) {
    DetailsStep step;
    const std::uint8_t* head = bytes.head;
    const std::size_t size = bytes.headSize;
    if (!head || size == 0) return step;
    if (isJpeg(head, size)) step.details = readJpegDetails(bytes, step.wants);
    else if (isPng(head, size)) step.details = readPngDetails(bytes, step.wants);
    else if (isWebp(head, size)) step.details = readWebpDetails(bytes, step.wants);
    else if (isAvi(head, size)) step.details = readAviDetails(bytes);
    else if (isWav(head, size)) step.details = readWavDetails(bytes, step.wants);
    else if (isMatroska(head, size)) step.details = readMatroskaDetails(bytes, step.wants);
    else if (isMp4(head, size)) step.details = readMp4Details(bytes, step.wants);
    else if (isFlac(head, size)) step.details = readFlacDetails(bytes, 0, step.wants);
    else if (isBmp(head, size)) step.details = readBmpDetails(bytes);
    else if (const std::uint64_t tags = id3v2TagsSize(bytes)) {
        // A tag leads MP3 files, and sometimes FLAC and AAC ones.
        std::size_t held = 0;
        const std::uint8_t* after = bytes.from(tags, held);
        // When the tag runs past the bytes held, after is null and the framed audio reader takes
        // the call, with wants at hand to ask for more.
        if (after && isFlac(after, held)) step.details = readFlacDetails(bytes, tags, step.wants);
        else step.details = readFramedAudioDetails(bytes, tags, true, step.wants);
    } else if (isMpegAudioFrame(head, size) || isAdtsFrame(head, size) || hint == MediaKind::Audio) {
        // Unlike after a tag, guessing is allowed here only for an audio extension.
        step.details = readFramedAudioDetails(bytes, 0, hint == MediaKind::Audio, step.wants);
    }
    return step;
}

MediaDetails readMediaDetailsFrom(std::uint64_t fileSize, MediaKind hint, const ReadBytesAt& read) {
    return readInSteps<MediaDetails>(fileSize, read, [hint](const FileBytes& bytes, std::optional<FileRange>& wants) {
        DetailsStep step = readMediaDetails(bytes, hint);
        wants = step.wants;
        return step.details;
    });
}

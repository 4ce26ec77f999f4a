#pragma once
// Songs built byte by byte around a picture's bytes, for the tests of covers: MPEG audio
// frames behind an ID3v2.3 or ID3v2.4 tag holding an APIC frame, and a FLAC stream whose
// metadata holds a PICTURE block. The audio is silence; only the headers matter.
#include <cstdint>
#include <string>
#include <vector>

namespace songs {

using Bytes = std::vector<std::uint8_t>;

// The low n bytes of v (n at most 8), most significant first.
inline void bigEndian(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void syncsafe(Bytes& b, std::size_t n) {
    for (int shift = 21; shift >= 0; shift -= 7) b.push_back(static_cast<std::uint8_t>((n >> shift) & 0x7F));
}
inline void text(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// ID3v2 unsynchronisation: a zero byte after every 0xFF that a byte of 0xE0 or more, a
// zero or the end follows, so that no false frame sync is left in the tag.
inline Bytes unsynchronised(const Bytes& data) {
    Bytes out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        out.push_back(data[i]);
        if (data[i] == 0xFF && (i + 1 == data.size() || data[i + 1] >= 0xE0 || data[i + 1] == 0)) out.push_back(0);
    }
    return out;
}

// MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz: 417 bytes and 26 ms each.
inline Bytes mp3Frames(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes frame{0xFF, 0xFB, 0x90, 0x00};
        frame.resize(417, 0);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// An ID3v2 frame; version 4 writes its size syncsafe. formatFlags 0x02: unsynchronised.
inline Bytes id3Frame(int version, const char* id, const Bytes& body, std::uint8_t formatFlags = 0) {
    Bytes f;
    text(f, id);
    if (version == 4) syncsafe(f, body.size());
    else bigEndian(f, body.size(), 4);
    f.push_back(0);
    f.push_back(formatFlags);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

inline Bytes id3Tag(int version, const Bytes& frames) {
    Bytes t{'I', 'D', '3', static_cast<std::uint8_t>(version), 0, 0};
    syncsafe(t, frames.size());
    t.insert(t.end(), frames.begin(), frames.end());
    return t;
}

// An APIC frame's body: Latin-1 text, the MIME type, the picture type, an empty
// description, the picture.
inline Bytes apicBody(const char* mime, int pictureType, const Bytes& picture) {
    Bytes b{0};
    text(b, mime);
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(pictureType));
    b.push_back(0);
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

// An MP3 whose tag holds a title and the picture as its front cover. In version 4 the
// picture's frame may be stored unsynchronised.
inline Bytes mp3WithCover(int version, const Bytes& picture, const char* mime, bool unsynchronise = false) {
    const Bytes body = apicBody(mime, 3, picture);
    const Bytes cover = unsynchronise ? id3Frame(version, "APIC", unsynchronised(body), 0x02)
                                      : id3Frame(version, "APIC", body);
    Bytes frames = id3Frame(version, "TIT2", {0, 'S', 'o', 'n', 'g'});
    frames.insert(frames.end(), cover.begin(), cover.end());
    Bytes file = id3Tag(version, frames);
    const Bytes audio = mp3Frames(8);
    file.insert(file.end(), audio.begin(), audio.end());
    return file;
}

// An MP3 with a title in its tag and no picture.
inline Bytes mp3WithoutCover() {
    Bytes file = id3Tag(3, id3Frame(3, "TIT2", {0, 'S', 'o', 'n', 'g'}));
    const Bytes audio = mp3Frames(8);
    file.insert(file.end(), audio.begin(), audio.end());
    return file;
}

// A FLAC stream of `seconds` of 44.1 kHz stereo (STREAMINFO) whose last metadata block
// is a PICTURE block with the picture as its front cover; no audio frames follow.
inline Bytes flacWithCover(const Bytes& picture, const char* mime, std::uint32_t seconds) {
    Bytes file;
    text(file, "fLaC");
    Bytes info(10, 0);
    const std::uint64_t samples = 44100ull * seconds;
    info.push_back(0x0A);  // 44,100 Hz in 20 bits, 2 channels, 16 bits a sample
    info.push_back(0xC4);
    info.push_back(0x42);
    info.push_back(static_cast<std::uint8_t>(0xF0 | (samples >> 32)));
    bigEndian(info, samples & 0xFFFFFFFF, 4);
    info.resize(34, 0);  // the MD5 of the audio
    file.push_back(0);  // STREAMINFO, not the last block
    bigEndian(file, info.size(), 3);
    file.insert(file.end(), info.begin(), info.end());
    Bytes block;
    bigEndian(block, 3, 4);  // front cover
    bigEndian(block, std::string(mime).size(), 4);
    text(block, mime);
    bigEndian(block, 0, 4);  // no description
    block.resize(block.size() + 16, 0);  // width, height, depth, colours: unknown
    bigEndian(block, picture.size(), 4);
    block.insert(block.end(), picture.begin(), picture.end());
    file.push_back(0x80 | 6);  // PICTURE, the last block
    bigEndian(file, block.size(), 3);
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

}  // namespace songs

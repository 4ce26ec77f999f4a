#!/usr/bin/env python3
"""Writes the seed corpus of the header readers' fuzz targets: tiny hand-made headers of
each container family (fuzz/corpus/fuzz_<family>_header). Run from anywhere; rewrites
the seeds it makes and leaves other inputs (found faults) alone."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "corpus")


def box(kind, payload):
    return struct.pack(">I", len(payload) + 8) + kind + payload


def ebml(element_id, payload, unknown=False):
    head = element_id.to_bytes((element_id.bit_length() + 7) // 8, "big")
    size = b"\xff" if unknown else bytes([0x80 | len(payload)]) if len(payload) < 127 else struct.pack(">Q", len(payload) | 1 << 56)
    return head + size + payload


def chunk(kind, body):
    return kind + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def tiff(little, orientation, date):
    o = "<" if little else ">"
    date = date + b"\0"
    # IFD0: Orientation, ExifIFD pointer; Exif IFD: DateTimeOriginal pointing at the text.
    ifd0 = 8
    exif = ifd0 + 2 + 2 * 12 + 4
    text = exif + 2 + 12 + 4
    out = (b"II" if little else b"MM") + struct.pack(o + "HI", 42, ifd0)
    out += struct.pack(o + "H", 2) + struct.pack(o + "HHIHH", 0x112, 3, 1, orientation, 0)
    out += struct.pack(o + "HHII", 0x8769, 4, 1, exif) + struct.pack(o + "I", 0)
    out += struct.pack(o + "H", 1) + struct.pack(o + "HHII", 0x9003, 2, len(date), text) + struct.pack(o + "I", 0)
    return out + date


def pictures():
    exif = b"Exif\0\0" + tiff(True, 6, b"2020:01:02 03:04:05")
    jpeg = b"\xff\xd8" + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif
    jpeg += b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 300, 400, 1) + b"\x01\x11\x00" + b"\xff\xda\0\x02\xff\xd9"
    png_exif = tiff(False, 8, b"2021:02:03 04:05:06")
    png = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 40, 30, 8, 2, 0, 0, 0) + b"\0" * 4
    png += struct.pack(">I", len(png_exif)) + b"eXIf" + png_exif + b"\0" * 4 + struct.pack(">I", 0) + b"IDAT" + b"\0" * 4
    bmp = b"BM" + struct.pack("<IIII", 54, 0, 54, 40) + struct.pack("<ii", 12, -34) + b"\0" * 28
    vp8x = chunk(b"VP8X", bytes([0x08, 0, 0, 0]) + (99).to_bytes(3, "little") + (49).to_bytes(3, "little"))
    vp8 = chunk(b"VP8 ", b"\x10\x02\x00\x9d\x01\x2a" + struct.pack("<HH", 100, 50) + b"\0" * 8)
    webp_exif = chunk(b"EXIF", tiff(True, 5, b"2022:03:04 05:06:07"))
    webp = b"RIFF" + struct.pack("<I", 4 + len(vp8x + vp8 + webp_exif)) + b"WEBP" + vp8x + vp8 + webp_exif
    lossless = chunk(b"VP8L", b"\x2f" + struct.pack("<I", 63 | 31 << 14) + b"\0" * 4)
    webp_l = b"RIFF" + struct.pack("<I", 4 + len(lossless)) + b"WEBP" + lossless
    return {"exif.jpg": jpeg, "exif.png": png, "topdown.bmp": bmp, "exif.webp": webp, "lossless.webp": webp_l}


def mp4():
    mvhd = box(b"mvhd", b"\1\0\0\0" + struct.pack(">QQIQ", 3660681600, 3660681600, 600, 4200) + b"\0" * 80)
    matrix = struct.pack(">9I", 0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000)
    tkhd = box(b"tkhd", b"\0" * 40 + matrix + struct.pack(">II", 640 << 16, 480 << 16))
    hdlr = box(b"hdlr", b"\0" * 8 + b"vide" + b"\0" * 12)
    trak = box(b"trak", tkhd + box(b"mdia", hdlr))
    data = box(b"data", struct.pack(">II", 13, 0) + b"\xff\xd8\xff\xd9")
    udta = box(b"udta", box(b"meta", b"\0\0\0\0" + box(b"hdlr", b"\0" * 25) + box(b"ilst", box(b"covr", data))))
    moov = box(b"moov", mvhd + trak + udta)
    ftyp = box(b"ftyp", b"isom\0\0\0\0")
    big = struct.pack(">I", 1) + b"mdat" + struct.pack(">Q", 16 + 64) + b"\0" * 64
    return {"moov-first.mp4": ftyp + moov + box(b"mdat", b"\0" * 32), "moov-last.mp4": ftyp + big + moov}


def matroska():
    info = ebml(0x1549A966, ebml(0x2AD7B1, struct.pack(">I", 1000000)[1:]) + ebml(0x4489, struct.pack(">f", 3000.0))
                + ebml(0x4461, struct.pack(">q", 10**15)))
    video = ebml(0xAE, ebml(0x83, b"\1") + ebml(0xE0, ebml(0xB0, struct.pack(">H", 320)) + ebml(0xBA, struct.pack(">H", 240))))
    tracks = ebml(0x1654AE6B, ebml(0xAE, ebml(0x83, b"\2")) + video)
    segment = ebml(0x18538067, info + tracks + ebml(0x1F43B675, b"\0" * 16, True), True)
    return {"clip.mkv": ebml(0x1A45DFA3, ebml(0x4282, b"webm")) + segment}


def avi():
    avih = chunk(b"avih", struct.pack("<10I", 40000, 0, 0, 0, 75, 0, 1, 0, 320, 240) + b"\0" * 16)
    hdrl = chunk(b"LIST", b"hdrl" + avih)
    odml = chunk(b"LIST", b"odml" + chunk(b"dmlh", struct.pack("<I", 80)))
    movi = chunk(b"LIST", b"movi")
    body = hdrl + odml + movi
    return {"clip.avi": b"RIFF" + struct.pack("<I", 4 + len(body)) + b"AVI " + body}


def id3(version, frames):
    size = len(frames)
    return b"ID3" + bytes([version, 0, 0]) + bytes([(size >> s) & 0x7F for s in (21, 14, 7, 0)]) + frames


def audio():
    frame = b"\xff\xfb\x90\x00" + b"\0" * 413
    xing = bytearray(frame)
    xing[36:48] = b"Xing" + struct.pack(">II", 1, 100)
    apic3 = b"\0image/jpeg\0\x03front\0\xff\xd8\xff\xd9"
    v3 = id3(3, b"APIC" + struct.pack(">I", len(apic3)) + b"\0\0" + apic3)
    apic4 = b"\1image/png\0\x03\xff\xfea\0\0\0\x89PNG\r\n\x1a\n"
    v4 = id3(4, b"APIC" + bytes([(len(apic4) >> s) & 0x7F for s in (21, 14, 7, 0)]) + b"\0\x02" + apic4)
    streaminfo = struct.pack(">HH", 4096, 4096) + b"\0" * 6 + bytes([0x0A, 0xC4, 0x42, 0xF0]) + struct.pack(">I", 132300) + b"\0" * 16
    picture = struct.pack(">II", 3, 10) + b"image/jpeg" + struct.pack(">I", 0) + b"\0" * 16 + struct.pack(">I", 4) + b"\xff\xd8\xff\xd9"
    flac = b"fLaC" + bytes([0]) + len(streaminfo).to_bytes(3, "big") + streaminfo
    flac += bytes([0x86]) + len(picture).to_bytes(3, "big") + picture
    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 44100, 176400, 4, 16))
    wav_body = fmt + b"data" + struct.pack("<I", 0xFFFFFFFF) + b"\0" * 64
    wav = b"RIFF" + struct.pack("<I", 4 + len(wav_body)) + b"WAVE" + wav_body
    adts = (b"\xff\xf1\x50\x80" + bytes([(80 >> 3) & 0xFF, ((80 & 7) << 5) | 0x1F, 0xFC]) + b"\0" * 73) * 3
    return {"cbr.mp3": frame * 4, "xing.mp3": bytes(xing) + frame * 2, "cover-v3.mp3": v3 + frame * 2,
            "cover-v4.mp3": v4 + frame * 2, "cover.flac": flac, "song.wav": wav, "song.aac": adts}


for family, files in {"picture": pictures(), "mp4": mp4(), "matroska": matroska(), "avi": avi(), "audio": audio()}.items():
    folder = os.path.join(CORPUS, f"fuzz_{family}_header")
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

/*
 * Locates the Xing or Info frame that may open an MP3 file by decoding the first frame header just
 * after any ID3v2 tag, and can cut that one frame out of the bytes. findMp3InfoFrame derives the
 * frame's length from the header fields. When the tag's first flag bit is set, it turns the tag's
 * frame count into a duration.
 */
#include "host/mp3_info_frame.h"

namespace velmo::host {

namespace {

quint32 be32(const QByteArray& b, qsizetype at) {
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// An ID3v2 tag in front of the audio: its whole length, else 0.
qsizetype id3Length(const QByteArray& b) {
    if (b.size() < 10 || !b.startsWith("ID3"))
        return 0;
    // Each of the four size bytes holds seven bits, so a set top bit means no valid tag. Bytes 00
    // 00 02 01 give 2×128+1 = 257, a total of 267, or 277 with a footer.
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i) {
        if (quint8(b[i]) & 0x80)
            return 0;
        size = (size << 7) | quint8(b[i]);
    }
    const bool footer = quint8(b[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

std::optional<Mp3InfoFrame> findMp3InfoFrame(const QByteArray& b) {
    const qsizetype at = id3Length(b);
    if (at + 4 > b.size())
        return std::nullopt;
    const quint32 h = be32(b, at);
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return std::nullopt;
    const int version = (h >> 19) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (h >> 17) & 3;   // 1: Layer III
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    const bool padding = (h >> 9) & 1;
    const bool mono = ((h >> 6) & 3) == 3;
    // Index 15 and rateIndex 3 would fall past the ends of the tables below.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int kBitratesV1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kBitratesV2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRatesV1[] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const int bitrate = (v1 ? kBitratesV1 : kBitratesV2)[bitrateIndex] * 1000;
    const int rate = kRatesV1[rateIndex] / (v1 ? 1 : version == 2 ? 2 : 4);
    // For MPEG 1 at 128 kbps and 44100 Hz, 144×128000/44100 = 417 bytes, or 418 with padding.
    const qsizetype length = (v1 ? 144 : 72) * qsizetype(bitrate) / rate + (padding ? 1 : 0);
    const qsizetype sideInfo = v1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const qsizetype tag = at + 4 + sideInfo;
    // The frame must lie wholly within the bytes and leave room for the four-byte tag id and the
    // four-byte flags.
    if (at + length > b.size() || tag + 8 > at + length)
        return std::nullopt;
    const QByteArray id = b.mid(tag, 4);
    if (id != "Xing" && id != "Info")
        return std::nullopt;
    Mp3InfoFrame frame{at, length, 0};
    const quint32 flags = be32(b, tag + 4);
    if ((flags & 1) && tag + 12 <= at + length) {
        const qint64 frames = be32(b, tag + 8);
        const qint64 samplesPerFrame = v1 ? 1152 : 576;
        // For 1000 frames at 44100 Hz, 1000×1152×1000/44100 = 26122 ms.
        frame.durationMs = frames * samplesPerFrame * 1000 / rate;
    }
    return frame;
}

QByteArray withoutInfoFrame(const QByteArray& bytes, const Mp3InfoFrame& frame) {
    return bytes.left(frame.offset) + bytes.mid(frame.offset + frame.length);
}

} // namespace velmo::host

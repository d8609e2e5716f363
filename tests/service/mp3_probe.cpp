/*
 * Reads an MP3 buffer the way a player would. readTags takes the first frame header and, if there
 * is one, the Xing or Info tag with its LAME extension, and fills in the format, frame count,
 * delay and padding. decodedSampleCount runs the same bytes through LAME's hip decoder and counts
 * what comes out. probeMp3 does both, so a probe holds what the tag claims and what decoding
 * yields.
 */
#include "mp3_probe.h"

#include <lame/lame.h>
#include <vector>

namespace {

// Returns 0 when fewer than four bytes remain, so a cut-off tag reads as zero frames or no flags.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    if (at + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void readTags(const QByteArray& mp3, Mp3Probe& probe) {
    const auto* b = reinterpret_cast<const unsigned char*>(mp3.constData());
    if (mp3.size() < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return;
    const int version = (b[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (b[1] >> 1) & 3;   // 1: Layer III
    const int rateIndex = (b[2] >> 2) & 3;
    const bool mono = ((b[3] >> 6) & 3) == 3;
    if (version == 1 || layer != 1 || rateIndex == 3)
        return;
    static const int rates[3] = {44100, 48000, 32000};
    // MPEG-2 halves the rate and MPEG-2.5 quarters it: rate index 0 in an MPEG-2 frame gives 44100
    // / 2 = 22050 Hz.
    const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    probe.frameHeader = true;
    probe.sampleRate = rates[rateIndex] / divisor;
    probe.samplesPerFrame = version == 3 ? 1152 : 576;

    // The info tag follows the 4-byte header and the Layer III side information, whose size
    // depends on the version and on mono versus stereo.
    const int sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const qsizetype xing = 4 + sideInfo;
    const QByteArray id = mp3.mid(xing, 4);
    if (id != "Xing" && id != "Info")
        return;
    probe.infoTag = true;
    // Each flag bit marks an optional field. Even a field that is not read still moves the offset,
    // so the LAME extension is found after all of the fields that are present.
    const quint32 flags = bigEndian32(mp3, xing + 4);
    qsizetype at = xing + 8;
    if (flags & 1) {
        probe.frames = bigEndian32(mp3, at);
        at += 4;
    }
    if (flags & 2)
        at += 4;
    if (flags & 4)
        at += 100;
    if (flags & 8)
        at += 4;
    if (mp3.mid(at, 4) != "LAME" || at + 24 > mp3.size())
        return;
    probe.lameTag = true;
    const auto* d = b + at + 21;
    // Delay and padding are two 12-bit values packed into three bytes: bytes 24 00 78 give a delay
    // of 0x240 = 576 and padding of 0x078 = 120.
    probe.encoderDelay = (d[0] << 4) | (d[1] >> 4);
    probe.padding = ((d[1] & 0x0F) << 8) | d[2];
}

qint64 decodedSampleCount(const QByteArray& mp3) {
    hip_t hip = hip_decode_init();
    if (!hip)
        return 0;
    std::vector<short> left(1152 * 8), right(1152 * 8);
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(mp3.constData()));
    // Feed the whole file, then take one frame per call. A frame without
    // output (the info tag, a resync) answers 0 too, so only a run of such
    // answers means the input is used up.
    qint64 total = 0;
    int n = hip_decode1(hip, data, size_t(mp3.size()), left.data(), right.data());
    for (int idle = 0; n >= 0 && idle < 8;) {
        total += n;
        idle = n > 0 ? 0 : idle + 1;
        n = hip_decode1(hip, data, 0, left.data(), right.data());
    }
    hip_decode_exit(hip);
    return total;
}

} // namespace

Mp3Probe probeMp3(const QByteArray& mp3) {
    Mp3Probe probe;
    readTags(mp3, probe);
    probe.decodedSamples = decodedSampleCount(mp3);
    return probe;
}

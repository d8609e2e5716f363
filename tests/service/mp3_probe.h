#pragma once

#include <QByteArray>

// What a player learns from an MP3 file: the first frame's format, the
// Xing/LAME info tag, and how many samples a decoder actually gets out.
struct Mp3Probe {
    bool frameHeader = false; // the file starts with an MPEG audio frame
    bool infoTag = false;     // "Xing" or "Info" in the first frame
    bool lameTag = false;     // "LAME" extension with delay and padding
    int sampleRate = 0;
    int samplesPerFrame = 0;
    qint64 frames = 0;
    int encoderDelay = 0;
    int padding = 0;
    qint64 decodedSamples = 0;

    // The exact length the tag announces.
    qint64 taggedSamples() const { return frames * samplesPerFrame - encoderDelay - padding; }
    double taggedMs() const { return sampleRate ? taggedSamples() * 1000.0 / sampleRate : 0.0; }
};

Mp3Probe probeMp3(const QByteArray& mp3);

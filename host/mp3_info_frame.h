#pragma once

#include <QByteArray>
#include <optional>

namespace velmo::host {

// The LAME/Xing "Info" frame at the start of a VBR MP3. It carries the frame
// count (hence the exact duration) but no audio; GStreamer's mpg123 decoder
// turns it into an empty output buffer and logs a GStreamer-CRITICAL for it
// on every playback.
struct Mp3InfoFrame {
    qsizetype offset = 0; // where the frame starts (after an ID3v2 tag, if any)
    qsizetype length = 0;
    qint64 durationMs = 0; // from the frame count; 0 when the tag has none
};

std::optional<Mp3InfoFrame> findMp3InfoFrame(const QByteArray& bytes);

// The file without its info frame, the audio frames untouched.
QByteArray withoutInfoFrame(const QByteArray& bytes, const Mp3InfoFrame& frame);

} // namespace velmo::host

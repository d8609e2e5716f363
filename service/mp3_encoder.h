#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmo::service {

// Encodes mono 16-bit PCM as VBR MP3 whose first frame is the Xing/LAME info
// tag: frame count, encoder delay and padding, from which players take the
// exact duration at once instead of estimating it from the bitrate. No ID3.
std::optional<QByteArray> encodeMp3(const std::vector<int16_t>& pcm, int sampleRate);

} // namespace velmo::service

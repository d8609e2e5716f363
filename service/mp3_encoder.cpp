#include "mp3_encoder.h"

#include <algorithm>
#include <lame/lame.h>
#include <memory>

namespace velmo::service {

std::optional<QByteArray> encodeMp3(const std::vector<int16_t>& pcm, int sampleRate) {
    if (pcm.empty() || sampleRate <= 0)
        return std::nullopt;
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame)
        return std::nullopt;
    lame_t gf = lame.get();
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_in_samplerate(gf, sampleRate);
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, 5.0f); // speech at 22 kHz: about 40 kbit/s
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0)
        return std::nullopt;

    // LAME's documented worst case: 1.25 × samples + 7200 bytes.
    const size_t capacity = pcm.size() * 5 / 4 + 7200;
    QByteArray out(qsizetype(capacity), Qt::Uninitialized);
    auto* buffer = reinterpret_cast<unsigned char*>(out.data());
    // lame_encode_buffer takes int counts; requests are bounded far below that.
    const int written = lame_encode_buffer(gf, pcm.data(), nullptr, int(pcm.size()), buffer, int(capacity));
    if (written < 0)
        return std::nullopt;
    const int flushed = lame_encode_flush(gf, buffer + written, int(capacity) - written);
    if (flushed < 0)
        return std::nullopt;
    out.truncate(written + flushed);

    // The encoder left a placeholder frame of exactly the tag's size at the
    // start; the tag can only be filled in now that the stream is complete.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize == 0 || tagSize > size_t(out.size()))
        return std::nullopt;
    std::copy(tag, tag + tagSize, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace velmo::service

/*
 * Encodes a sine wave to Ogg Vorbis in memory. Samples go through the Vorbis analysis state into
 * blocks, blocks become packets, and the Ogg stream gathers packets into pages that are appended
 * to the result. The three header packets must go in before any audio.
 */
#include "TestOgg.hpp"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <stdexcept>

namespace testogg {

std::vector<std::uint8_t> tone(long rate, int channels, int frames, double hz, double amplitude) {
    std::vector<std::uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    // pageout gives a page only once enough data has gathered, while flush forces out what is
    // left.
    auto drainPages = [&](bool flush) {
        ogg_page og;
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here ends the header pages, as Vorbis requires the first audio packet to start a
    // new page.
    drainPages(true);

    auto encodeBlocks = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                drainPages(false);
            }
        }
    };
    const int chunk = 1024;
    for (int done = 0; done < frames; done += chunk) {
        int n = std::min(chunk, frames - done);
        float** buf = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
            // The phase counts from the start of the tone, not of the chunk, so the wave has no
            // jump at sample 1024.
            float v = float(amplitude * std::sin(2 * M_PI * hz * double(done + i) / double(rate)));
            for (int c = 0; c < channels; ++c) buf[c][i] = v;
        }
        vorbis_analysis_wrote(&vd, n);
        encodeBlocks();
    }
    // Writing zero samples marks the end of the stream, which lets the encoder release its last
    // blocks.
    vorbis_analysis_wrote(&vd, 0);
    encodeBlocks();
    drainPages(true);

    // The states are cleared in reverse order of setup, with vi last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace testogg

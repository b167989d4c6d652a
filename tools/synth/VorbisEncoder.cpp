/*
 * Encodes a stereo buffer, optionally mixed down to mono, into an Ogg Vorbis stream held in
 * memory. Samples go to the encoder in chunks and come back as blocks, then packets, then Ogg
 * pages appended to one byte vector. The order of calls is fixed: headers, audio chunks, end
 * marker, and only then are the bytes taken. Errors detected here surface as exceptions.
 */
#include "VorbisEncoder.hpp"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace synth {
namespace {

// Owns the libvorbis and libogg state of one encode, so that every exit path releases it.
class Session {
 public:
  Session(float quality, int serial, std::int64_t totalFrames, bool mono)
      : totalFrames_(totalFrames), mono_(mono) {
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, mono ? 1 : 2, kSampleRate, quality) != 0) {
      // A constructor that throws never reaches the destructor, so info_ has to be released here.
      vorbis_info_clear(&info_);
      throw std::runtime_error("vorbis: unsupported quality " + std::to_string(quality));
    }
    vorbis_comment_init(&comment_);
    vorbis_comment_add_tag(&comment_, "ENCODER", "td-synth");
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, serial);
  }
  ~Session() {
    // Reverse order of initialisation: the block and the analysis state depend on info_, which
    // therefore goes last.
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void writeHeaders() {
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // Audio must begin on a fresh page.
    while (ogg_stream_flush(&stream_, &page_) != 0) appendPage();
  }

  void feed(const StereoBuffer& buffer, std::size_t from, std::size_t count) {
    // The library owns these arrays; the samples count as submitted only once
    // vorbis_analysis_wrote is called. In mono there is just channel 0.
    float** channels = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
    if (mono_) {
      for (std::size_t i = 0; i < count; ++i) channels[0][i] = 0.5f * (buffer.left[from + i] + buffer.right[from + i]);
    } else {
      std::copy_n(buffer.left.begin() + static_cast<long>(from), count, channels[0]);
      std::copy_n(buffer.right.begin() + static_cast<long>(from), count, channels[1]);
    }
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    drain();
  }

  void finish() {
    // A count of zero marks the end of input, letting drain() collect the remaining blocks and the
    // end-of-stream packet. The flush then forces out a last page too small for pageout to
    // release.
    vorbis_analysis_wrote(&dsp_, 0);
    drain();
    while (ogg_stream_flush(&stream_, &page_) != 0) appendPage();
  }

  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void drain() {
    ogg_packet packet;
    // Stops when too few samples are buffered for another block; they stay in dsp_ until the next
    // feed() or finish().
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        if (packet.e_o_s) {
          // The final packet's granule position is what tells a decoder where the audio ends:
          // pin it to the frame count rather than trust the encoder's bookkeeping.
          if (packet.granulepos < totalFrames_)
            throw std::runtime_error("vorbis: encoder produced fewer frames than it was given");
          packet.granulepos = totalFrames_;
        }
        ogg_stream_packetin(&stream_, &packet);
        while (ogg_stream_pageout(&stream_, &page_) != 0) appendPage();
      }
    }
  }

  void appendPage() {
    // The page only points into the stream's own buffers, so it is copied before the next libogg
    // call can change them.
    bytes_.insert(bytes_.end(), page_.header, page_.header + page_.header_len);
    bytes_.insert(bytes_.end(), page_.body, page_.body + page_.body_len);
  }

  std::int64_t totalFrames_;
  bool mono_;
  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  ogg_page page_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> encodeVorbis(const StereoBuffer& buffer, float quality, int serial, bool mono) {
  // frames() reports the left channel's length alone, and feed() reads both channels by it.
  if (buffer.left.size() != buffer.right.size()) throw std::invalid_argument("vorbis: channel lengths differ");
  if (buffer.frames() == 0) throw std::invalid_argument("vorbis: nothing to encode");
  Session session(quality, serial, static_cast<std::int64_t>(buffer.frames()), mono);
  session.writeHeaders();
  constexpr std::size_t kChunk = 4096;
  // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808. A zero-length chunk
  // never occurs, which matters because it would end the stream.
  for (std::size_t at = 0; at < buffer.frames(); at += kChunk)
    session.feed(buffer, at, std::min(kChunk, buffer.frames() - at));
  session.finish();
  return session.take();
}

}  // namespace synth

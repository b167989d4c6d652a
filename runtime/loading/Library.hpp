#pragma once
// The content of one module package: pictures, sounds and symbols (clips and editor buttons
// with their timelines). Read from a package file by readPackage(); written by the asset tool.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Geometry.hpp"

namespace rt {

// A decoded picture at one density: premultiplied RGBA, 8 bits a channel, rows top to bottom.
struct Raster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// A trimmed picture. `bounds` is where it lies in its own coordinates, in stage units at 1x;
// the raster of density d covers those bounds with d pixels per unit.
struct ImageDef {
    std::string name;
    Rect bounds;
    std::vector<std::uint8_t> png1x, png2x;  // encoded pixels, decoded on first use; one may be absent

    // Decoded raster at density 1 or 2 (any other value picks the nearer one; a density the
    // picture lacks gives the other); cached. Throws PackageError when the PNG bytes cannot
    // be decoded.
    const Raster& raster(int density) const;
    // The raster that drawing and hit tests use: raster(density), or nullptr for a picture
    // whose pixels cannot be decoded. Such a picture is skipped from then on, and the first
    // failure is reported once, in the running app's diagnostics and its debug trace.
    const Raster* usableRaster(int density) const;
    // Alpha at a point in picture coordinates (0 outside, and for a picture that cannot be
    // decoded); used for hit tests. Read from the 1x pixels where the picture has them.
    std::uint8_t alphaAt(double x, double y) const;

    mutable std::shared_ptr<Raster> decoded1x, decoded2x;
    mutable bool damaged = false;  // its pixels failed to decode once
};

// A sound, stored as Ogg Vorbis and decoded to 44100 Hz stereo 16-bit PCM as far as it is
// played (the whole of it once played through), then kept.
struct SoundDef {
    std::string name;
    std::vector<std::uint8_t> ogg;
    std::size_t frames = 0;  // stated by the stream's last page; set by check()

    // The stream's structure, checksums, header lengths, format and stated length, without
    // decoding its audio; refuses more than `maxFrames` stereo frames. Throws PackageError
    // (naming the sound, not the file) for anything but 44100 Hz mono or stereo Ogg Vorbis.
    void check(std::size_t maxFrames);
    // check(), then decodes the whole sound now; a stream that decodes to another length
    // than it states is refused too.
    void decode(std::size_t maxFrames);

    // The first `count` stereo frames (count <= frameCount()), decoding as far as needed; or
    // nullptr for a sound whose audio does not decode. Such a sound is silent from then on,
    // and the first failure is reported once, in the running app's diagnostics and its trace.
    const std::int16_t* samples(std::size_t count) const;
    // Opens the decoder (when nothing is decoded yet), which reads the stream's codec set-up:
    // a sound is found undecodable on its first play at the latest.
    void prepare() const { samples(0); }
    // The whole PCM, interleaved stereo; throws PackageError where samples() gives nullptr.
    const std::vector<std::int16_t>& pcm() const;
    // The length of the whole PCM where it is decoded, else the stated length.
    std::size_t frameCount() const { return decoded && !decoding ? decoded->size() / 2 : frames; }

    struct Decoding;  // an open decoder part-way through the stream
    mutable std::shared_ptr<std::vector<std::int16_t>> decoded;  // decoded so far
    mutable std::shared_ptr<Decoding> decoding;
    mutable bool damaged = false;  // its audio failed to decode once
};

// One timeline child on one frame. Consecutive frames that place the same `key` with the
// same kind and ref keep the same display object; its placement is applied when it changes.
struct Placement {
    enum class Kind : std::uint8_t { Picture = 0, Symbol = 1 };
    std::uint32_t key = 0;
    Kind kind = Kind::Picture;
    std::uint32_t ref = 0;  // index into images or symbols
    std::string name;       // instance name, may be empty
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;

    bool samePlace(const Placement& o) const {
        return x == o.x && y == o.y && scaleX == o.scaleX && scaleY == o.scaleY &&
               rotation == o.rotation && alpha == o.alpha;
    }
};

struct FrameDef {
    std::vector<Placement> children;    // bottom to top
    std::vector<std::uint32_t> sounds;  // sounds started when the frame is entered
};

struct SymbolDef {
    enum class Kind : std::uint8_t { Clip = 0, Button = 1 };
    std::string name;
    Kind kind = Kind::Clip;
    std::string className;                    // bound class; empty for a plain clip
    std::vector<FrameDef> frames;             // clip: frames 1..N; button: up, over, down, hit
    std::vector<std::pair<std::string, int>> labels;  // label, frame number (from 1)
};

struct Library {
    static constexpr std::uint32_t kFormatVersion = 5;

    std::string moduleName;  // for messages
    std::string mainSymbol;  // the module's main clip; may be empty
    std::vector<ImageDef> images;
    std::vector<SoundDef> sounds;
    std::vector<SymbolDef> symbols;

    // Look-ups by name; -1 where absent. Built by index().
    int symbolIndex(const std::string& name) const;
    int soundIndex(const std::string& name) const;
    int imageIndex(const std::string& name) const;
    void index();

private:
    std::map<std::string, int> symbolByName_, soundByName_, imageByName_;
};

}  // namespace rt

#include "runtime/loading/Library.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/Runtime.hpp"
#include "runtime/loading/Package.hpp"

#define STB_VORBIS_HEADER_ONLY
#include <stb_image.h>
#include <stb_vorbis.h>

namespace rt {

namespace {

int lookUp(const std::map<std::string, int>& byName, const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

std::shared_ptr<Raster> decodePng(const ImageDef& image, const std::vector<std::uint8_t>& png, int density) {
    auto out = std::make_shared<Raster>();
    if (png.empty()) return out;
    if (png.size() > std::size_t(INT_MAX))
        throw PackageError("picture " + image.name + ": PNG too large");
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
    if (!pixels)
        throw PackageError("picture " + image.name + ": undecodable " + std::to_string(density) + "x PNG (" +
                           stbi_failure_reason() + ")");
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    // PNG stores straight alpha; compositing wants it premultiplied.
    for (std::size_t i = 0; i < out->rgba.size(); i += 4) {
        unsigned a = out->rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) out->rgba[i + c] = std::uint8_t((out->rgba[i + c] * a + 127) / 255);
    }
    return out;
}

std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n, std::size_t crcAt) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r << 1) ^ (r & 0x80000000u ? 0x04c11db7u : 0);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t byte = i >= crcAt && i < crcAt + 4 ? 0 : p[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t le64(const std::uint8_t* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }

[[noreturn]] void soundFails(const std::string& name, const std::string& what) {
    throw PackageError("sound " + name + ": " + what);
}

// Checks every Ogg page (structure and CRC, which the decoder skips), the identification
// header's format and the lengths in the Vorbis comment header, which the decoder would
// allocate from unchecked. Returns the stream's length as its last page states it.
std::uint64_t checkOggStream(const std::vector<std::uint8_t>& ogg, const std::string& name) {
    auto fail = [&](const std::string& what) { soundFails(name, what); };
    if (ogg.empty() || ogg.size() > std::size_t(INT_MAX)) fail("not an Ogg Vorbis stream");
    std::vector<std::uint8_t> packet;
    int packets = 0;
    std::uint32_t channels = 0, rate = 0;
    std::uint64_t granule = 0;
    std::size_t pos = 0;
    while (pos < ogg.size()) {
        const std::uint8_t* page = ogg.data() + pos;
        std::size_t left = ogg.size() - pos;
        if (left < 27 || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            fail(pos == 0 ? "not an Ogg Vorbis stream" : "damaged Ogg page at byte " + std::to_string(pos));
        std::size_t segments = page[26], size = 27 + segments;
        if (left < size) fail("truncated Ogg page at byte " + std::to_string(pos));
        for (std::size_t i = 0; i < segments; ++i) size += page[27 + i];
        if (left < size) fail("truncated Ogg page at byte " + std::to_string(pos));
        if (oggCrc(page, size, 22) != le32(page + 22)) fail("damaged Ogg page at byte " + std::to_string(pos));
        granule = le64(page + 6);
        // The first two packets: identification, then the comments checked below.
        for (std::size_t i = 0, body = 27 + segments; i < segments && packets < 2; body += page[27 + i], ++i) {
            packet.insert(packet.end(), page + body, page + body + page[27 + i]);
            if (page[27 + i] == 255) continue;
            std::size_t n = packet.size();
            if (++packets == 1) {
                if (n < 30 || packet[0] != 1 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0 || le32(packet.data() + 7) != 0)
                    fail("not an Ogg Vorbis stream");
                channels = packet[11];
                rate = le32(packet.data() + 12);
            } else {
                std::size_t at = 7;
                auto field = [&] {
                    if (n - std::min(at, n) < 4) fail("damaged Vorbis comment header");
                    std::uint32_t v = le32(packet.data() + at);
                    at += 4;
                    return v;
                };
                if (n < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) fail("not an Ogg Vorbis stream");
                if ((at += field()) > n) fail("damaged Vorbis comment header");
                for (std::uint32_t c = 0, count = field(); c < count; ++c)
                    if ((at += field()) > n) fail("damaged Vorbis comment header");
            }
            packet.clear();
        }
        pos += size;
        if (pos == ogg.size() && !(page[5] & 4)) fail("truncated Ogg stream (its last page is missing)");
    }
    if (packets < 2) fail("not an Ogg Vorbis stream");
    if (rate != 44100) fail(std::to_string(rate) + " Hz, expected 44100 Hz");
    if (channels != 1 && channels != 2) fail(std::to_string(channels) + " channels, expected 1 or 2");
    if (granule == ~std::uint64_t(0)) fail("damaged Ogg stream (its last page states no length)");
    return granule;
}

}  // namespace

struct SoundDef::Decoding {
    std::vector<std::uint8_t> bytes;  // the decoder's own copy: it keeps pointers into them
    stb_vorbis* vorbis = nullptr;
    ~Decoding() {
        if (vorbis) stb_vorbis_close(vorbis);
    }
};

namespace {

// Decodes `sound` on until at least `count` frames are decoded; at the end of the stream,
// checks that it decodes to the length it states. Throws PackageError.
void decodeOn(const SoundDef& sound, std::size_t count) {
    if (!sound.decoding) {
        // Some malformed streams make the decoder leak its scratch memory when it gives up; a
        // buffer of our own would avoid that, but the decoder trusts sizes from the stream when
        // carving one, which is worse.
        auto d = std::make_shared<SoundDef::Decoding>();
        d->bytes = sound.ogg;
        int error = 0;
        d->vorbis = stb_vorbis_open_memory(d->bytes.data(), int(d->bytes.size()), &error, nullptr);
        if (!d->vorbis) soundFails(sound.name, "not an Ogg Vorbis stream");
        stb_vorbis_info info = stb_vorbis_get_info(d->vorbis);
        if (info.sample_rate != 44100 || (info.channels != 1 && info.channels != 2)) soundFails(sound.name, "not an Ogg Vorbis stream");
        sound.decoding = std::move(d);
        sound.decoded = std::make_shared<std::vector<std::int16_t>>();
        sound.decoded->reserve(sound.frames * 2);
    }
    std::vector<std::int16_t>& pcm = *sound.decoded;
    std::int16_t buffer[4096 * 2];
    // Reading on once every stated frame is there tells whether the stream ends there.
    while (pcm.size() / 2 < count || (pcm.size() / 2 == sound.frames && sound.decoding)) {
        // Mono is spread to both channels by the decoder's own channel mapping.
        int got = stb_vorbis_get_samples_short_interleaved(sound.decoding->vorbis, 2, buffer, 4096 * 2);
        std::size_t have = pcm.size() / 2;
        if (got <= 0) {
            // A cut or damaged stream decodes without complaint, only shorter than its last page says.
            if (have != sound.frames)
                soundFails(sound.name, "damaged Ogg stream (" + std::to_string(have) + " of " +
                                           std::to_string(sound.frames) + " frames decode)");
            sound.decoding.reset();
            break;
        }
        if (have + std::size_t(got) > sound.frames)
            soundFails(sound.name, "damaged Ogg stream (more than the " + std::to_string(sound.frames) + " frames it states)");
        pcm.insert(pcm.end(), buffer, buffer + std::size_t(got) * 2);
    }
}

}  // namespace

const Raster& ImageDef::raster(int density) const {
    bool hi = density >= 2;
    // A picture made at one density only.
    if (hi && !decoded2x && png2x.empty()) hi = false;
    else if (!hi && !decoded1x && png1x.empty() && (decoded2x || !png2x.empty())) hi = true;
    std::shared_ptr<Raster>& slot = hi ? decoded2x : decoded1x;
    if (!slot) slot = decodePng(*this, hi ? png2x : png1x, hi ? 2 : 1);
    return *slot;
}

const Raster* ImageDef::usableRaster(int density) const {
    if (damaged) return nullptr;
    try {
        return &raster(density);
    } catch (const PackageError& e) {
        // Packages are checked down to each picture's PNG header when read; the rest shows
        // only on decoding, which waits for the first use.
        damaged = true;
        if (Runtime* r = Runtime::current()) {
            std::string text = std::string(e.what()) + "; the picture is not drawn";
            r->platform().log(text);
            r->trace(text);
        }
        return nullptr;
    }
}

std::uint8_t ImageDef::alphaAt(double x, double y) const {
    const Raster* usable = usableRaster(1);
    if (!usable) return 0;
    const Raster& r = *usable;
    const double d = &r == decoded2x.get() ? 2 : 1;
    double px = std::floor((x - bounds.x) * d), py = std::floor((y - bounds.y) * d);
    if (!(px >= 0 && py >= 0 && px < r.width && py < r.height)) return 0;
    return r.rgba[(std::size_t(py) * std::size_t(r.width) + std::size_t(px)) * 4 + 3];
}

void SoundDef::check(std::size_t maxFrames) {
    std::uint64_t stated = checkOggStream(ogg, name);
    if (stated > maxFrames)
        soundFails(name, "more decoded audio than a package may hold (" + std::to_string(int(kMaxSoundSeconds)) + " s in all)");
    frames = std::size_t(stated);
}

void SoundDef::decode(std::size_t maxFrames) {
    decoded.reset();
    decoding.reset();
    damaged = false;
    check(maxFrames);
    try {
        decodeOn(*this, frames);
    } catch (const PackageError&) {
        decoded.reset();
        decoding.reset();
        throw;
    }
}

const std::int16_t* SoundDef::samples(std::size_t count) const {
    if (damaged) return nullptr;
    if (decoded && !decoding) return decoded->data();
    try {
        decodeOn(*this, count);
        return decoded->data();
    } catch (const PackageError& e) {
        // Packages are checked down to each sound's headers and stated length when read; the
        // audio itself shows only on decoding, which waits for the sound to be played.
        damaged = true;
        decoded.reset();
        decoding.reset();
        if (Runtime* r = Runtime::current()) {
            std::string text = std::string(e.what()) + "; the sound plays silent";
            r->platform().log(text);
            r->trace(text);
        }
        return nullptr;
    }
}

const std::vector<std::int16_t>& SoundDef::pcm() const {
    if (!samples(frameCount())) throw PackageError("sound " + name + ": its audio does not decode");
    return *decoded;
}

void Library::index() {
    symbolByName_.clear();
    soundByName_.clear();
    imageByName_.clear();
    // emplace keeps the first of two equal names; readPackage refuses such files anyway.
    for (std::size_t i = 0; i < symbols.size(); ++i) symbolByName_.emplace(symbols[i].name, int(i));
    for (std::size_t i = 0; i < sounds.size(); ++i) soundByName_.emplace(sounds[i].name, int(i));
    for (std::size_t i = 0; i < images.size(); ++i) imageByName_.emplace(images[i].name, int(i));
}

int Library::symbolIndex(const std::string& name) const { return lookUp(symbolByName_, name); }
int Library::soundIndex(const std::string& name) const { return lookUp(soundByName_, name); }
int Library::imageIndex(const std::string& name) const { return lookUp(imageByName_, name); }

}  // namespace rt

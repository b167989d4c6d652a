// td-synth: renders the game's music and sound effects and writes them as Ogg Vorbis files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Catalogue.hpp"
#include "Mastering.hpp"
#include "Soundtrack.hpp"
#include "VorbisEncoder.hpp"
#include "WavWriter.hpp"

namespace fs = std::filesystem;

namespace {

// Empty paths switch the optional outputs off; output itself is never empty once parse returns.
struct Options {
  fs::path output;
  fs::path wavDirectory;  // empty: no previews
  fs::path lightDirectory;  // empty: no light set
  int loops = 3;
  bool verbose = false;
};

// Exits with 2, which sets a bad command line apart from the 1 that main returns when rendering or
// writing fails.
[[noreturn]] void usage() {
  std::cerr << "usage: td-synth OUTPUT_DIR [--light LIGHT_DIR] [--wav PREVIEW_DIR] [--loops N] [--verbose]\n"
               "  writes the soundtrack and every sound effect (.ogg) to OUTPUT_DIR;\n"
               "  --light also writes the set a page downloads, the music lighter, to LIGHT_DIR;\n"
               "  --wav also writes each sound as WAV (the soundtrack N times over) for listening\n";
  std::exit(2);
}

// A flag that needs a value but comes last matches no branch and ends in usage(), as does a second
// plain argument. Text that atoi reads as 0 gives one loop.
Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--wav" && i + 1 < argc) options.wavDirectory = argv[++i];
    else if (arg == "--light" && i + 1 < argc) options.lightDirectory = argv[++i];
    else if (arg == "--loops" && i + 1 < argc) options.loops = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--verbose") options.verbose = true;
    else if (!arg.empty() && arg[0] != '-' && options.output.empty()) options.output = arg;
    else usage();
  }
  if (options.output.empty()) usage();
  return options;
}

// Writes beside the target and renames, so an interrupted run never leaves a truncated sound
// that looks up to date.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary file sits in the target's own directory, so the rename stays within one file
  // system. If the write fails, the exception leaves any earlier target untouched.
  const fs::path temporary = path.string() + ".part";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  try {
    fs::create_directories(options.output);
    if (!options.wavDirectory.empty()) fs::create_directories(options.wavDirectory);
    if (!options.lightDirectory.empty()) fs::create_directories(options.lightDirectory);
    int serial = 0x7d00;
    for (const synth::SoundEntry& sound : synth::soundCatalogue()) {
      synth::StereoBuffer buffer =
          sound.loops && options.verbose
              ? synth::renderSoundtrack([](const std::string& line) { std::cout << line << '\n'; })
              : sound.render();
      if (buffer.frames() != sound.frames)
        throw std::runtime_error(sound.file + ": rendered " + std::to_string(buffer.frames()) + " frames, designed " +
                                 std::to_string(sound.frames));
      const auto bytes = synth::encodeVorbis(buffer, sound.quality, serial++);
      writeFile(options.output / sound.file, bytes);
      if (!options.lightDirectory.empty()) {
        // A page's download: every sound one channel (the mix of both; the effects' sides are
        // 10 to 20 dB below their middles), at lower qualities. The music at -0.07 keeps its
        // level within 1 dB in every band up to 14 kHz (above, 5 dB lower), 28% lighter than
        // at 0; the effects at 0.2 stay 23 to 31 dB above their coding noise (tonal ones), at
        // 0.6 of their full size.
        constexpr float kLightMusicQuality = -0.07f, kLightEffectQuality = 0.2f;
        writeFile(
            options.lightDirectory / sound.file,
            synth::encodeVorbis(buffer, sound.loops ? kLightMusicQuality : kLightEffectQuality, serial - 1, true));
      }
      std::printf("%-14s %8zu frames %7.3f s %8zu bytes  peak %6.2f dBFS  rms %6.2f dBFS\n", sound.file.c_str(),
                  buffer.frames(), static_cast<double>(buffer.frames()) / synth::kSampleRate, bytes.size(),
                  synth::toDb(synth::peakOf(buffer)), synth::toDb(synth::rmsOf(buffer)));
      if (!options.wavDirectory.empty()) {
        fs::path wav = options.wavDirectory / sound.file;
        wav.replace_extension(".wav");
        synth::writeWav(wav, buffer, sound.loops ? options.loops : 1);
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "td-synth: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

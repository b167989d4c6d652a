// An overlay replaces pictures and sounds by name, and adds nothing: every reference the
// module's timelines make stays where it was, so the module is as checked as it was.
#include <tuple>
#include <utility>

#include "runtime/loading/Package.hpp"

namespace rt {

void applyOverlay(Library& base, Library& overlay, const std::string& fileName) {
    auto fail = [&](const std::string& what) { throw PackageError(fileName + ": " + what); };
    const std::string& module = base.moduleName;
    if (overlay.moduleName != module) fail("an overlay of module " + overlay.moduleName + ", not of " + module);
    if (!overlay.symbols.empty() || !overlay.mainSymbol.empty())
        fail("an overlay holds pictures and sounds only, not symbols");
    // Where each of the overlay's entries goes, all checked before anything is replaced.
    std::vector<int> pictures, sounds;
    for (const ImageDef& im : overlay.images) {
        int at = base.imageIndex(im.name);
        if (at < 0) fail("picture " + im.name + " is not in module " + module);
        const ImageDef& old = base.images[std::size_t(at)];
        for (auto [mine, theirs, density] :
             {std::tuple{&im.png1x, &old.png1x, 1}, std::tuple{&im.png2x, &old.png2x, 2}})
            if (mine->empty() && !theirs->empty())
                fail("picture " + im.name + " has no " + std::to_string(density) + "x pixels, which module " + module +
                     " has");
        pictures.push_back(at);
    }
    double frames = 0;
    for (const SoundDef& s : base.sounds) frames += double(s.frames);
    for (const SoundDef& s : overlay.sounds) {
        int at = base.soundIndex(s.name);
        if (at < 0) fail("sound " + s.name + " is not in module " + module);
        frames += double(s.frames) - double(base.sounds[std::size_t(at)].frames);
        sounds.push_back(at);
    }
    if (frames > kMaxSoundSeconds * 44100)
        fail("with the overlay's sounds module " + module + " has more than " + std::to_string(int(kMaxSoundSeconds)) +
             " s of sound");
    for (std::size_t i = 0; i < pictures.size(); ++i)
        base.images[std::size_t(pictures[i])] = std::move(overlay.images[i]);
    for (std::size_t i = 0; i < sounds.size(); ++i) base.sounds[std::size_t(sounds[i])] = std::move(overlay.sounds[i]);
}

}  // namespace rt

// An overlay replaces pictures and sounds by name, and adds nothing: every reference the
// module's timelines make stays where it was, so the module is as checked as it was.
#include <map>

#include "runtime/loading/Package.hpp"

namespace rt {

namespace {

template <typename Def>
std::map<std::size_t, Def*> matches(std::vector<Def>& base, std::vector<Def>& overlay, const char* what,
                                     const std::string& module, const std::string& fileName) {
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < base.size(); ++i) byName.emplace(base[i].name, i);
    std::map<std::size_t, Def*> out;
    for (Def& d : overlay) {
        auto it = byName.find(d.name);
        if (it == byName.end())
            throw PackageError(fileName + ": " + what + " " + d.name + " is not in module " + module);
        out[it->second] = &d;
    }
    return out;
}

}  // namespace

void applyOverlay(Library& base, Library& overlay, const std::string& fileName) {
    if (overlay.moduleName != base.moduleName)
        throw PackageError(fileName + ": an overlay of module " + overlay.moduleName + ", not of " + base.moduleName);
    if (!overlay.symbols.empty() || !overlay.mainSymbol.empty())
        throw PackageError(fileName + ": an overlay holds pictures and sounds only, not symbols");
    auto pictures = matches(base.images, overlay.images, "picture", base.moduleName, fileName);
    auto sounds = matches(base.sounds, overlay.sounds, "sound", base.moduleName, fileName);
    for (auto [at, picture] : pictures)
        for (int density : {1, 2})
            if ((density == 1 ? picture->png1x : picture->png2x).empty() &&
                !(density == 1 ? base.images[at].png1x : base.images[at].png2x).empty())
                throw PackageError(fileName + ": picture " + picture->name + " has no " + std::to_string(density) +
                                   "x pixels, which module " + base.moduleName + " has");
    double frames = 0;
    for (std::size_t i = 0; i < base.sounds.size(); ++i)
        frames += double(sounds.count(i) ? sounds[i]->frames : base.sounds[i].frames);
    if (frames > kMaxSoundSeconds * 44100)
        throw PackageError(fileName + ": with the overlay's sounds module " + base.moduleName + " has more than " +
                           std::to_string(int(kMaxSoundSeconds)) + " s of sound");
    for (auto [at, picture] : pictures) base.images[at] = std::move(*picture);
    for (auto [at, sound] : sounds) base.sounds[at] = std::move(*sound);
}

}  // namespace rt

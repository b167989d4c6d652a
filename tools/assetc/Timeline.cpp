/*
 * Expands the sparse keys of a symbol into a full list of placements for every frame.
 * buildSymbol() fixes the frame count, attaches labels and sounds, then takes layer by layer: it
 * resolves the content to an index, completes the values of each key from the keys before it, and
 * fills the frames up to the next key, mixing the two when the key has a tween. Faults go to diag
 * and the work goes on, so the result can have gaps once an error was reported.
 */
#include "Timeline.hpp"

#include <algorithm>
#include <set>

namespace assetc {

namespace {

// The defaults are what a layer's first key starts from: unmoved, full size, opaque.
struct Values {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

Values apply(Values v, const KeySource& k) {
    if (k.x) v.x = *k.x;
    if (k.y) v.y = *k.y;
    if (k.scaleX) v.scaleX = *k.scaleX;
    if (k.scaleY) v.scaleY = *k.scaleY;
    if (k.rotation) v.rotation = *k.rotation;
    if (k.alpha) v.alpha = *k.alpha;
    return v;
}

// Rotation is mixed as a plain number without looking for the shorter way: from 350 to 10 the
// midpoint is 180.
Values mix(const Values& a, const Values& b, double e) {
    auto m = [e](double p, double q) { return p + (q - p) * e; };
    return {m(a.x, b.x), m(a.y, b.y), m(a.scaleX, b.scaleX), m(a.scaleY, b.scaleY), m(a.rotation, b.rotation),
            m(a.alpha, b.alpha)};
}

}  // namespace

// InOut joins two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
double ease(Ease e, double t) {
    switch (e) {
        case Ease::None: return 0;
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::InOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

int frameCount(const SymbolSource& src) {
    if (src.button) return 4;
    if (src.frames) return *src.frames;
    // Starting at 1 gives even an empty symbol one frame. Keys that are 'off' count as well.
    int last = 1;
    for (auto& l : src.layers)
        for (auto& k : l.keys) last = std::max(last, k.frame);
    for (auto& l : src.labels) last = std::max(last, l.frame);
    for (auto& s : src.sounds) last = std::max(last, s.frame);
    return last;
}

rt::SymbolDef buildSymbol(const SymbolSource& src, const NameIndex& names, Diagnostics& diag) {
    rt::SymbolDef out;
    out.name = src.name;
    out.kind = src.button ? rt::SymbolDef::Kind::Button : rt::SymbolDef::Kind::Clip;
    out.className = src.className;
    int frames = frameCount(src);
    out.frames.resize(std::size_t(frames));
    std::string beyond = src.button ? " is beyond a button's 4 frames"
                                    : " is beyond the symbol's last frame " + std::to_string(frames);

    std::set<std::string> labels;
    for (const LabelSource& l : src.labels) {
        if (src.button) {
            diag.error(l.at, "a button has no labels");
            continue;
        }
        if (l.frame > frames) diag.error(l.at, "frame " + std::to_string(l.frame) + beyond);
        else if (!labels.insert(l.name).second) diag.error(l.at, "label " + l.name + " given twice in " + src.name);
        else out.labels.emplace_back(l.name, l.frame);
    }
    for (const FrameSoundSource& s : src.sounds) {
        auto it = names.sounds.find(s.sound);
        if (it == names.sounds.end()) diag.error(s.at, "unknown sound " + s.sound + " (sounds are declared in module.txt)");
        else if (s.frame > frames) diag.error(s.at, "frame " + std::to_string(s.frame) + beyond);
        else out.frames[std::size_t(s.frame - 1)].sounds.push_back(std::uint32_t(it->second));
    }

    for (std::size_t li = 0; li < src.layers.size(); ++li) {
        const LayerSource& layer = src.layers[li];
        rt::Placement base;
        // Taken from the layer's position, so a layer has the same key in every frame it fills.
        // Layers skipped below leave gaps in the numbering.
        base.key = std::uint32_t(li + 1);
        base.name = layer.name;
        if (!layer.picture.empty()) {
            auto it = names.pictures.find(layer.picture);
            if (it == names.pictures.end()) {
                diag.error(layer.contentAt, "unknown picture " + layer.picture + " (no pictures/" + layer.picture + ".svg)");
                continue;
            }
            base.kind = rt::Placement::Kind::Picture;
            base.ref = std::uint32_t(it->second);
        } else if (!layer.symbol.empty()) {
            auto it = names.symbols.find(layer.symbol);
            if (it == names.symbols.end()) {
                diag.error(layer.contentAt, "unknown symbol " + layer.symbol);
                continue;
            }
            base.kind = rt::Placement::Kind::Symbol;
            base.ref = std::uint32_t(it->second);
        } else {
            continue;  // reported by the parser
        }

        // Each key's full values: what it gives, the rest from the layer's previous key.
        std::vector<Values> values;
        Values current;
        for (const KeySource& k : layer.keys) {
            if (k.frame > frames) diag.error(k.at, "key frame " + std::to_string(k.frame) + beyond);
            if (!k.off) current = apply(current, k);
            // An 'off' key also adds an entry, which keeps values parallel to layer.keys. Values
            // survive it: after key 1 x=10, key 5 off and key 9 y=3, frame 9 has x = 10 and y = 3.
            values.push_back(current);
        }
        for (std::size_t ki = 0; ki < layer.keys.size(); ++ki) {
            const KeySource& k = layer.keys[ki];
            if (k.off) continue;
            // The last key holds to the end of the symbol. Otherwise the next key's frame is left
            // out, as that key fills it: a linear tween from x=0 at frame 1 to x=100 at frame 5
            // gives 0, 25, 50, 75, then 100 from the next key.
            int until = ki + 1 < layer.keys.size() ? layer.keys[ki + 1].frame : frames + 1;
            // A key beyond the end was reported above but is still in the list, so the limit keeps
            // the index inside out.frames.
            for (int f = k.frame; f < std::min(until, frames + 1); ++f) {
                Values v = values[ki];
                if (k.tween != Ease::None && ki + 1 < layer.keys.size() && !layer.keys[ki + 1].off)
                    v = mix(values[ki], values[ki + 1], ease(k.tween, double(f - k.frame) / double(until - k.frame)));
                rt::Placement p = base;
                p.x = v.x, p.y = v.y, p.scaleX = v.scaleX, p.scaleY = v.scaleY, p.rotation = v.rotation, p.alpha = v.alpha;
                out.frames[std::size_t(f - 1)].children.push_back(p);
            }
        }
    }
    return out;
}

}  // namespace assetc

#pragma once
// A module's sources as written in module.txt and symbols/*.sym, before any checking across
// files. Every element remembers where it was written.

#include <optional>
#include <string>
#include <vector>

#include "Diagnostics.hpp"

namespace assetc {

enum class Ease { None, Linear, In, Out, InOut };

struct KeySource {
    SourcePos at;
    int frame = 1;
    bool off = false;
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    Ease tween = Ease::None;
};

struct LayerSource {
    SourcePos at;
    std::string picture, symbol;  // exactly one is set
    SourcePos contentAt;
    std::string name;
    std::vector<KeySource> keys;
};

struct LabelSource {
    SourcePos at;
    int frame = 1;
    std::string name;
};

struct FrameSoundSource {
    SourcePos at;
    int frame = 1;
    std::string sound;
};

struct SymbolSource {
    SourcePos at;
    std::string name;
    bool button = false;
    std::string className;
    std::optional<int> frames;
    SourcePos framesAt;
    std::vector<LabelSource> labels;
    std::vector<FrameSoundSource> sounds;
    std::vector<LayerSource> layers;
};

struct SoundSource {
    SourcePos at;
    std::string name, file;
};

struct ModuleSource {
    SourcePos at;
    std::string name;
    std::string mainSymbol;
    SourcePos mainAt;
    std::vector<SoundSource> sounds;
    std::vector<SymbolSource> symbols;
};

}  // namespace assetc

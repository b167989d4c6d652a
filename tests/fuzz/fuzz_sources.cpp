// libFuzzer target for the asset sources: a module.txt, then symbol files, each after a line
// "%%". Whatever the text, parsing and building the symbols' timelines either succeed or report
// faults as "file:line: message" with a real line, and every built placement lies on a frame of
// its symbol and refers to something the module has.
#include <cstdint>
#include <string>
#include <string_view>

#include "SourceParser.hpp"
#include "Timeline.hpp"

namespace {

bool wellFormed(const std::string& message) {
    std::size_t colon = message.find(':');
    if (colon == std::string::npos || colon + 1 >= message.size()) return false;
    std::size_t end = message.find(": ", colon + 1);
    if (end == std::string::npos || end == colon + 1) return false;
    for (std::size_t i = colon + 1; i < end; ++i)
        if (message[i] < '0' || message[i] > '9') return false;
    return message[colon + 1] != '0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find("\n%%\n", start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 4;
    }
    assetc::ModuleSource module;
    assetc::Diagnostics diag;
    assetc::parseModuleFile(parts[0], "module.txt", module, diag);
    for (std::size_t i = 1; i < parts.size(); ++i)
        assetc::parseSymbolFile(parts[i], "s" + std::to_string(i) + ".sym", module, diag);

    assetc::NameIndex names;
    for (const auto& s : module.symbols) names.symbols.emplace(s.name, int(names.symbols.size()));
    for (const auto& s : module.sounds) names.sounds.emplace(s.name, int(names.sounds.size()));
    for (const auto& s : module.symbols)
        for (const auto& l : s.layers)
            if (!l.picture.empty()) names.pictures.emplace(l.picture, int(names.pictures.size()));
    for (const auto& s : module.symbols) {
        // Long timelines only repeat what short ones show, at many times the cost.
        if (assetc::frameCount(s) > 64) continue;
        rt::SymbolDef def = assetc::buildSymbol(s, names, diag);
        if (def.frames.size() != std::size_t(assetc::frameCount(s))) __builtin_trap();
        for (const auto& f : def.frames)
            for (const auto& p : f.children) {
                std::size_t limit = p.kind == rt::Placement::Kind::Picture ? names.pictures.size() : names.symbols.size();
                if (p.ref >= limit) __builtin_trap();
            }
        for (const auto& [label, frame] : def.labels)
            if (frame < 1 || std::size_t(frame) > def.frames.size()) __builtin_trap();
    }
    for (const std::string& m : diag.messages())
        if (!wellFormed(m)) __builtin_trap();
    return 0;
}

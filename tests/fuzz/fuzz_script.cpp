// libFuzzer target for the headless player's script reader, on a small stage of named clips
// and a button. A run ends with status 0, or 2 with a message naming the script line; nothing
// else escapes. Long waits and screenshots are left out so that each input stays quick.
#include <cstdint>
#include <sstream>
#include <string>

#include "backends/headless/Player.hpp"
#include "runtime/display/MovieClip.hpp"

namespace {

// Builds the stage in memory. Refs are positions in the library's lists, so button must stay first
// in lib->symbols for the ref 0 in Root to mean it.
std::shared_ptr<rt::Library> stageLibrary() {
    auto lib = std::make_shared<rt::Library>();
    lib->moduleName = "fuzz";
    rt::ImageDef img;
    img.name = "square";
    img.bounds = {0, 0, 40, 40};
    auto r = std::make_shared<rt::Raster>();
    r->width = r->height = 40;
    r->rgba.assign(40 * 40 * 4, 255);
    img.decoded1x = r;
    lib->images.push_back(img);
    auto place = [](rt::Placement::Kind kind, std::uint32_t key, std::uint32_t ref, const char* name, double x) {
        rt::Placement p;
        // Half of x serves as y, so btn lands at (100, 50).
        p.key = key, p.kind = kind, p.ref = ref, p.name = name, p.x = x, p.y = x / 2;
        return p;
    };
    rt::SymbolDef button;
    button.name = "Btn";
    button.kind = rt::SymbolDef::Kind::Button;
    button.frames.resize(4);
    for (auto& f : button.frames) f.children.push_back(place(rt::Placement::Kind::Picture, 1, 0, "", 0));
    rt::SymbolDef root;
    root.name = "Root";
    root.frames.resize(5);
    root.labels = {{"start", 1}, {"end", 5}};
    for (std::size_t i = 0; i < root.frames.size(); ++i) {
        root.frames[i].children.push_back(place(rt::Placement::Kind::Symbol, 1, 0, "btn", 100));
        // Only frames 1 to 3 hold pic, at x 300, 310 and 320; frames 4 and 5 lack it, so a script
        // can name a clip that is gone.
        if (i < 3) root.frames[i].children.push_back(place(rt::Placement::Kind::Picture, 2, 0, "pic", 300 + 10.0 * i));
    }
    lib->symbols = {button, root};
    lib->index();
    return lib;
}

// Judges a line by its first two words, with anything from '#' on cut off.
bool tooLong(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string cmd, arg;
    in >> cmd >> arg;
    if (cmd == "screenshot") return true;
    try {
        // "wait 250ms" stays and "wait 1.5s" goes. A duration that does not parse throws, and the
        // line is kept so that the player meets it itself.
        if (cmd == "wait") return headless::parseDuration(arg) > rt::fromMs(500);
    } catch (const headless::Player::ScriptError&) {
        return false;
    }
    if (cmd == "frames") {
        char* end = nullptr;
        double n = std::strtod(arg.c_str(), &end);
        // Written as a negation so that NaN counts as too long; 29 passes, 30 does not, and text
        // without a number reads as 0 and passes.
        return !(n < 30);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and shared by all runs in the process.
    static const std::shared_ptr<rt::Library> lib = stageLibrary();
    std::string script;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // A dropped line leaves an empty one, which keeps the later lines' numbers.
    for (std::string line; std::getline(in, line);) script += tooLong(line) ? "\n" : line + "\n";

    headless::HeadlessApp app({.lines = [](const std::string&) {}});
    app.start({});
    rt::Runtime& runtime = app.runtime();
    runtime.symbols().addLibrary(lib);
    runtime.stage().addChild(runtime.symbols().instantiate("Root"));
    headless::Player player(app, {});
    std::istringstream scriptIn(script);
    std::ostringstream err;
    int status = player.run(scriptIn, err);
    if (status == 0 && !err.str().empty()) __builtin_trap();
    // rfind from position 0 matches only at the very start of the message.
    if (status == 2 && err.str().rfind("script line ", 0) != 0) __builtin_trap();
    if (status != 0 && status != 2) __builtin_trap();
    return 0;
}

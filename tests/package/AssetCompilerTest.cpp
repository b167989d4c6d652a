// The asset compiler on the fixture module: frames, tweens, bounds, sounds, and the package
// it writes; its command line, its cache and its refusal to write a broken package.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <set>
#include <iterator>

#include "Compiler.hpp"
#include "TempDir.hpp"
#include "TestOgg.hpp"
#include "runtime/loading/Package.hpp"

namespace {

namespace fs = std::filesystem;
// Compiles the demo fixture, a broken fixture and small modules written on the spot, and checks
// the library, package or messages that come out. Some tests call compileModule in process and
// look into the library and diagnostics it gives; others start the built tool through runAssetc
// for what a command line shows: exit status, printed counts, written files and the cache across
// runs. Tests share no state beyond the fixtures, which they only read or copy, as each makes its
// own temporary folders.
const std::string kFixtures = TD_SOURCE_DIR "/tests/package/fixtures";

// Reads in binary so that packages come through byte for byte. A file that cannot be opened gives
// an empty string, so a missing output shows up as a failed comparison in the test that wanted it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ToolRun {
    int status;
    std::string out, err;
};
// Runs the tool through the shell, waits for it and reads back both output streams. The shell
// splits args at spaces, so the paths in it must have none. The next run in the same folder
// overwrites the two text files, which is why their contents are returned and not their names.
ToolRun runAssetc(const TempDir& dir, const std::string& args) {
    std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
    int raw = std::system((std::string(TD_ASSETC) + " " + args + " >" + out + " 2>" + err).c_str());
    // system() returns a wait status, from which WEXITSTATUS takes the exit code. That holds only
    // for a process that exited normally; one ended by a signal gives -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

// The demo fixture wants pop.ogg from the generated-sound folder.
struct DemoModule {
    TempDir dir;
    assetc::CompileOptions options;
    // The module folder can be swapped for a copy that a test may edit, while the generated sound,
    // the cache and the outputs stay in this object's own folder.
    DemoModule(const std::string& moduleDir = kFixtures + "/demo") {
        dir.writeBytes("gen/pop.ogg", testogg::tone(44100, 1, 2000));
        options.moduleDir = moduleDir;
        options.soundDir = dir / "gen";
        options.cacheDir = dir / "cache";
        options.outPath = dir / "out/demo.tdm";
        options.depfilePath = dir / "out/demo.d";
    }
};

// Finds the first placement with that name. Null means that the frame lacks it, which the timeline
// test uses to see that the button is gone. Otherwise the pointer leads into f and lasts only as
// long as its children do.
const rt::Placement* child(const rt::FrameDef& f, const std::string& name) {
    for (const rt::Placement& p : f.children)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(AssetCompiler, DemoModuleCompilesToTheExpectedTimeline) {
    DemoModule demo;
    assetc::Diagnostics diag;
    assetc::CompileStats stats;
    std::vector<std::string> inputs;
    auto lib = assetc::compileModule(demo.options, diag, stats, inputs);
    ASSERT_TRUE(lib) << (diag.messages().empty() ? "" : diag.messages()[0]);

    EXPECT_EQ(lib->moduleName, "demo");
    EXPECT_EQ(lib->mainSymbol, "DemoMain");
    ASSERT_EQ(lib->images.size(), 2u);
    const rt::ImageDef& ball = lib->images[std::size_t(lib->imageIndex("ball"))];
    EXPECT_EQ(ball.bounds, (rt::Rect{-10, -6, 20, 12})) << "trimmed to the block, origin kept";
    // A raster has one pixel per stage unit times its density: bounds of 20 by 12 give a width of
    // 20 at 1x and a height of 24 at 2x.
    EXPECT_EQ(ball.raster(1).width, 20);
    EXPECT_EQ(ball.raster(2).height, 24);
    EXPECT_EQ(ball.alphaAt(0, 0), 255);
    // The coordinates are stage units around the origin, not pixels, so -10.5 is half a unit left
    // of the edge at -10.
    EXPECT_EQ(ball.alphaAt(-10.5, 0), 0);
    const rt::ImageDef& go = lib->images[std::size_t(lib->imageIndex("ui/go_up"))];
    // The 3-unit stroke of a rectangle from 4 to 92 reaches from 2.5 to 93.5: whole units 2..94.
    EXPECT_EQ(go.bounds, (rt::Rect{2, 2, 92, 60}));

    const rt::SymbolDef& main = lib->symbols[std::size_t(lib->symbolIndex("DemoMain"))];
    EXPECT_EQ(main.kind, rt::SymbolDef::Kind::Clip);
    EXPECT_EQ(main.className, "DemoMainView");
    // Frames count from 1 in the source and from 0 in this vector: the key on frame 11 makes 11
    // entries, and frames[4] below is frame 5.
    ASSERT_EQ(main.frames.size(), 11u);
    EXPECT_EQ(main.labels, (std::vector<std::pair<std::string, int>>{{"done", 10}}));
    EXPECT_EQ(main.frames[4].sounds, std::vector<std::uint32_t>{0u});
    // key 1 x=0 y=0 tween=inout  ->  key 11 x=100 y=50 a=0.5
    struct Expect {
        int frame;
        double x, alpha;
    };
    // The ease is quadratic at both ends. Frame 3 is 2/10 of the way, which gives 2 * 0.2 * 0.2 =
    // 0.08, so x = 8 and alpha = 1 - 0.5 * 0.08 = 0.96. Frame 9 mirrors it with 1 - 0.08 = 0.92,
    // so x = 92 and alpha = 0.54. y goes to 50 while x goes to 100, hence x / 2.
    for (Expect e : {Expect{1, 0, 1}, {3, 8, 0.96}, {6, 50, 0.75}, {9, 92, 0.54}, {11, 100, 0.5}}) {
        const rt::Placement* b = child(main.frames[std::size_t(e.frame - 1)], "ball");
        ASSERT_TRUE(b) << e.frame;
        EXPECT_NEAR(b->x, e.x, 1e-9) << "frame " << e.frame;
        EXPECT_NEAR(b->y, e.x / 2, 1e-9) << "frame " << e.frame;
        EXPECT_NEAR(b->alpha, e.alpha, 1e-9) << "frame " << e.frame;
        EXPECT_EQ(b->kind, rt::Placement::Kind::Picture);
    }
    std::set<std::uint32_t> keys;
    for (int f = 1; f <= 11; ++f) {
        const rt::FrameDef& fd = main.frames[std::size_t(f - 1)];
        const rt::Placement* button = child(fd, "goBut");
        EXPECT_EQ(button != nullptr, f < 8) << "frame " << f;
        if (button) {
            EXPECT_EQ(button->kind, rt::Placement::Kind::Symbol);
            EXPECT_EQ(int(button->ref), lib->symbolIndex("GoButton"));
            EXPECT_EQ(fd.children.back().name, "goBut") << "layers stack bottom first";
        }
        // Joins key and layer in one number: keys 3 and 4 would give 301 and 402 on each frame
        // that has both. A key that changed between frames would add a third number to the set.
        for (auto& p : fd.children) keys.insert(p.key * 100 + (p.name == "ball" ? 1 : 2));
    }
    EXPECT_EQ(keys.size(), 2u) << "one key per layer, the same on every frame";

    const rt::SymbolDef& btn = lib->symbols[std::size_t(lib->symbolIndex("GoButton"))];
    EXPECT_EQ(btn.kind, rt::SymbolDef::Kind::Button);
    ASSERT_EQ(btn.frames.size(), 4u);
    // One scale for each of up, over, down and hit; the hit frame has the same scale as down.
    double scales[] = {1, 1.1, 0.9, 0.9};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(btn.frames[std::size_t(i)].children.size(), 1u);
        EXPECT_DOUBLE_EQ(btn.frames[std::size_t(i)].children[0].scaleX, scales[i]);
        EXPECT_DOUBLE_EQ(btn.frames[std::size_t(i)].children[0].scaleY, scales[i]);
    }
}

TEST(AssetCompiler, CommandLineWritesAReadablePackageAndItsDepfile) {
    DemoModule demo;
    ToolRun run = runAssetc(demo.dir, "--module-dir " + demo.options.moduleDir + " --sound-dir " + demo.options.soundDir +
                                      " --cache-dir " + demo.options.cacheDir + " --out " + demo.options.outPath +
                                      " --depfile " + demo.options.depfilePath);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("2 pictures (2 rasterised, 0 cached), 1 sounds, 2 symbols"), std::string::npos) << run.out;

    std::string bytes = slurp(demo.options.outPath);
    // Reading the package back with the runtime's reader shows that writer and reader agree on the
    // format. The 2000 sound frames are those of the tone that DemoModule generated.
    auto lib = rt::readPackage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "demo.tdm");
    EXPECT_EQ(lib->symbols[std::size_t(lib->symbolIndex("DemoMain"))].frames.size(), 11u);
    EXPECT_EQ(lib->sounds[0].frameCount(), 2000u);

    // A depfile is a make rule, with the target before the colon and its inputs after it. The
    // target must be the path as given to --out, or the build tool cannot match it to its output.
    std::string dep = slurp(demo.options.depfilePath);
    EXPECT_TRUE(dep.starts_with(demo.options.outPath + ":")) << dep;
    // One input of each kind, the sound coming from outside the module folder. If one were left
    // out, editing it would not lead to a rebuild.
    for (const char* input : {"demo/module.txt", "demo/symbols/demo.sym", "demo/pictures/ui/go_up.svg", "gen/pop.ogg"})
        EXPECT_NE(dep.find(input), std::string::npos) << input << " missing from\n" << dep;
}

// The light packages a page downloads: one density only, palette pictures that decode to
// nearly the same pixels as the full ones (a soft gradient is the hard case), and none of
// the pictures that no timeline places.
TEST(AssetCompiler, LightPackagesKeepOneDensityAsPalettePicturesThatLookTheSame) {
    TempDir module;
    module.write("module.txt", "module light\n");
    module.write("symbols/s.sym", "symbol Soft\nlayer\n  pic soft\n  key 1\n");
    module.write("pictures/soft.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 80\"><defs><radialGradient id=\"g\">"
                 "<stop offset=\"0\" stop-color=\"#f28c28\"/><stop offset=\"1\" stop-color=\"#5a3520\" stop-opacity=\"0.2\"/>"
                 "</radialGradient></defs><ellipse cx=\"60\" cy=\"40\" rx=\"58\" ry=\"38\" fill=\"url(#g)\" "
                 "stroke=\"#5a3520\" stroke-width=\"3\"/></svg>");
    module.write("pictures/aside.svg",  // placed nowhere, and listed before the soft one
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    // Density 0 keeps both rasters, and palette also turns on the dropping of unplaced pictures,
    // so the full form keeps both pictures to compare with. The compiles share one cache folder,
    // so a light package must come out right even with files from another form lying there.
    auto compile = [&](int density, bool palette) {
        assetc::CompileOptions o;
        o.moduleDir = module.path().string();
        o.cacheDir = module / "cache";
        o.onlyDensity = density;
        o.palette = o.dropUnplaced = palette;
        assetc::Diagnostics diag;
        assetc::CompileStats stats;
        std::vector<std::string> inputs;
        auto lib = assetc::compileModule(o, diag, stats, inputs);
        // EXPECT is used because ASSERT returns without a value, which a function with a result
        // does not allow. A failed compile gives an empty library, and the size checks below stop
        // there.
        EXPECT_TRUE(lib) << (diag.messages().empty() ? "" : diag.messages()[0]);
        return lib ? std::move(*lib) : rt::Library{};
    };
    rt::Library full = compile(0, false);
    ASSERT_EQ(full.images.size(), 2u);
    // Fixes soft at index 1 in the full library. With aside dropped it moves to index 0, and the
    // placement's ref has to follow or it would point past the end of the images.
    ASSERT_EQ(full.images[1].name, "soft");
    for (int density : {1, 2}) {
        SCOPED_TRACE(std::to_string(density) + "x");
        rt::Library light = compile(density, true);
        ASSERT_EQ(light.images.size(), 1u);
        EXPECT_EQ(light.imageIndex("aside"), -1);
        EXPECT_EQ(light.symbols.at(0).frames.at(0).children.at(0).ref, 0u) << "the soft picture renumbered";
        const rt::ImageDef &l = light.images[0], &f = full.images[1];
        const std::vector<std::uint8_t>& png = density == 1 ? l.png1x : l.png2x;
        const std::vector<std::uint8_t>& fullPng = density == 1 ? f.png1x : f.png2x;
        EXPECT_TRUE((density == 1 ? l.png2x : l.png1x).empty());
        // Byte 25 of a PNG is the colour type, after 8 bytes of signature, 4 of chunk length, 4 of
        // chunk name, 4 of width, 4 of height and 1 of bit depth. The size is checked first so
        // that the byte exists.
        ASSERT_GT(png.size(), 25u);
        EXPECT_EQ(png[25], 3) << "a palette PNG";
        EXPECT_LT(png.size(), fullPng.size());
        const rt::Raster &a = l.raster(density), &b = f.raster(density);
        // Bytes of red, green, blue and alpha are compared index by index, so the sizes must
        // match. The mean catches a picture that is slightly off all over, the worst difference a
        // few bytes far off that a mean would hide.
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        double total = 0;
        int worst = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) {
            int d = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            total += d;
            worst = std::max(worst, d);
        }
        EXPECT_LT(total / double(a.rgba.size()), 1.5);
        EXPECT_LE(worst, 24);
    }
}

TEST(AssetCompiler, CacheRerendersOnlyChangedPictures) {
    TempDir sources;
    // A picture is edited below, so the test works on a copy and leaves the fixture as the other
    // tests expect it.
    fs::copy(kFixtures + "/demo", sources.path(), fs::copy_options::recursive);
    DemoModule demo(sources.path().string());
    std::string args = "--module-dir " + demo.options.moduleDir + " --sound-dir " + demo.options.soundDir +
                       " --cache-dir " + demo.options.cacheDir + " --out " + demo.options.outPath;
    ASSERT_EQ(runAssetc(demo.dir, args).status, 0);
    std::string first = slurp(demo.options.outPath);

    ToolRun again = runAssetc(demo.dir, args);
    EXPECT_NE(again.out.find("(0 rasterised, 2 cached)"), std::string::npos) << again.out;
    EXPECT_EQ(slurp(demo.options.outPath), first) << "the cache gives the same package";

    std::string ball = slurp(sources / "pictures/ball.svg");
    // The pattern is 10 characters long. If ball.svg no longer held it, find would give npos and
    // replace would throw, so the test cannot go on with an unchanged picture.
    ball.replace(ball.find("width=\"20\""), 10, "width=\"24\"");
    sources.write("pictures/ball.svg", ball);
    ToolRun changed = runAssetc(demo.dir, args);
    EXPECT_NE(changed.out.find("(1 rasterised, 1 cached)"), std::string::npos) << changed.out;
    std::string bytes = slurp(demo.options.outPath);
    auto lib = rt::readPackage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "demo.tdm");
    // The block grows to the right from the same left edge at -10, so only the width changes.
    EXPECT_EQ(lib->images[std::size_t(lib->imageIndex("ball"))].bounds, (rt::Rect{-10, -6, 24, 12}));
}

TEST(AssetCompiler, ErrorFixtureGivesFileAndLineAndLeavesTheOutputAlone) {
    TempDir dir;
    std::string out = dir / "broken.tdm";
    // An earlier package is put in place so that the test can tell an untouched output from one
    // that was deleted, emptied or half written.
    dir.write("broken.tdm", "previous package");
    ToolRun run = runAssetc(dir, "--module-dir " + kFixtures + "/broken --out " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kFixtures + "/broken/symbols/broken.sym:3: unknown picture nothere (no pictures/nothere.svg)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(slurp(out), "previous package");
    // The stdout.txt and stderr.txt that runAssetc leaves in this folder do not match the prefix.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("broken.tdm.tmp")) << "no temporary left behind";

    EXPECT_EQ(runAssetc(dir, "--module-dir").status, 2) << "usage error";
}

// Each case is a small module written on the spot; the first message must be the expected one.
TEST(AssetCompiler, SourceFaultsAreReportedAtTheirLine) {
    // A valid picture, so that in the cases about keys and layers the fault meant is the one
    // found.
    const std::string box = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        // Compared as a prefix, so it can stop where a folder path or further detail follows, as
        // after "not found in ".
        std::string message;  // file relative to the module folder, line, message
    };
    const std::string head = "module t\n";
    // Built from iterators and not from a C string, as sound data can hold zero bytes that would
    // cut it short.
    auto asText = [](const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); };
    const std::string ogg = asText(testogg::tone(44100, 1, 500)), ogg22k = asText(testogg::tone(22050, 1, 500));
    const Case cases[] = {
        {"unknown statement", {{"module.txt", head}, {"symbols/a.sym", "symbol A\n  colour red\n"}},
         "symbols/a.sym:2: unknown statement 'colour'"},
        {"statement before a symbol", {{"module.txt", head}, {"symbols/a.sym", "layer\n"}},
         "symbols/a.sym:1: 'layer' outside a symbol (start one with 'symbol NAME')"},
        {"key outside a layer", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nkey 1\n"}},
         "symbols/a.sym:2: 'key' outside a layer (start one with 'layer')"},
        {"keys out of order", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 5\nkey 5 x=1\n"}},
         "symbols/a.sym:5: key frame 5 must come after the layer's previous key (frame 5)"},
        {"tween on the last key", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 tween=in\n"}},
         "symbols/a.sym:4: tween on the layer's last key: there is no key to move to"},
        {"tween into off", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 tween=out\nkey 3 off\n"}},
         "symbols/a.sym:4: tween into an 'off' key: there is nothing to move to"},
        {"unknown ease", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 tween=bounce\n"}},
         "symbols/a.sym:4: tween 'bounce' is not linear, in, out or inout"},
        {"alpha above 1", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 a=1.5\n"}},
         "symbols/a.sym:4: alpha 1.5 is outside 0..1"},
        {"scale twice", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 s=2 sx=1\n"}},
         "symbols/a.sym:4: sx given twice (s sets both sx and sy)"},
        {"not a number", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 1 x=left\n"}},
         "symbols/a.sym:4: 'left' is not a number"},
        {"layer with two contents", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nsym A\n"}},
         "symbols/a.sym:4: a layer holds one picture or one symbol; start a new layer"},
        {"layer without keys", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\n\nlayer\npic p\n"}},
         "symbols/a.sym:3: layer without keys (it would never show)"},
        {"unknown symbol", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nlayer\n  sym Nope\n  key 1\n"}},
         "symbols/a.sym:3: unknown symbol Nope"},
        {"symbols in a loop", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nlayer\nsym B\nkey 1\nsymbol B\nlayer\nsym A\nkey 1\n"}},
         "symbols/a.sym:7: symbol A contains itself (A > B > A)"},
        {"symbol defined twice", {{"module.txt", head}, {"symbols/a.sym", "symbol A\n"}, {"symbols/b.sym", "\nsymbol A\n"}},
         "symbols/b.sym:2: symbol A already defined at "},
        {"key beyond frames", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nframes 3\nlayer\npic p\nkey 4\n"}},
         "symbols/a.sym:5: key frame 4 is beyond the symbol's last frame 3"},
        {"label beyond frames", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nframes 2\nlabel 3 end\n"}},
         "symbols/a.sym:3: frame 3 is beyond the symbol's last frame 2"},
        {"frame count beyond any animation", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nframes 2000000000\n"}},
         "symbols/a.sym:2: frame count '2000000000' is not a whole number from 1 to 36000"},
        {"key frame beyond any animation", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "symbol A\nlayer\npic p\nkey 36001\n"}},
         "symbols/a.sym:4: frame '36001' is not a whole number from 1 to 36000"},
        {"label twice", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nlabel 1 go\nlabel 2 go\n"}},
         "symbols/a.sym:3: label go given twice in A"},
        {"button with a label", {{"module.txt", head}, {"symbols/a.sym", "button B\nlabel 1 up\n"}},
         "symbols/a.sym:2: a button has no labels"},
        {"button with frames", {{"module.txt", head}, {"symbols/a.sym", "button B\nframes 6\n"}},
         "symbols/a.sym:2: a button always has 4 frames (up, over, down, hit)"},
        {"button key beyond 4", {{"module.txt", head}, {"pictures/p.svg", box}, {"symbols/a.sym", "button B\nlayer\npic p\nkey 5\n"}},
         "symbols/a.sym:4: key frame 5 is beyond a button's 4 frames"},
        {"unknown frame sound", {{"module.txt", head}, {"symbols/a.sym", "symbol A\nsound 2 Boom\n"}},
         "symbols/a.sym:2: unknown sound Boom (sounds are declared in module.txt)"},
        {"missing sound file", {{"module.txt", head + "sound Boom boom.ogg\n"}}, "module.txt:2: sound file boom.ogg not found in "},
        {"sound path", {{"module.txt", head + "sound Boom ../boom.ogg\n"}}, "module.txt:2: sound file '../boom.ogg' must be a plain file name"},
        {"sound not Ogg", {{"module.txt", head + "sound Boom boom.ogg\n"}, {"sounds/boom.ogg", "RIFF...."}},
         "module.txt:2: sound Boom: not an Ogg Vorbis stream ("},
        {"sound at 22050 Hz", {{"module.txt", head + "sound Boom boom.ogg\n"}, {"sounds/boom.ogg", ogg22k}},
         "module.txt:2: sound Boom: 22050 Hz, expected 44100 Hz ("},
        {"main unknown", {{"module.txt", head + "\nmain Gone\n"}}, "module.txt:3: unknown main symbol Gone"},
        {"main is a button", {{"module.txt", head + "main B\n"}, {"symbols/a.sym", "button B\n"}},
         "module.txt:2: the main symbol B is a button, not a clip"},
        {"symbol named like a sound", {{"module.txt", head + "sound Boom boom.ogg\n"}, {"sounds/boom.ogg", ogg}, {"symbols/a.sym", "symbol Boom\n"}},
         "symbols/a.sym:1: Boom is already the name of a sound"},
        {"module without a name", {{"module.txt", "main A\n"}, {"symbols/a.sym", "symbol A\n"}}, "module.txt:1: missing 'module NAME'"},
        {"picture without viewBox", {{"module.txt", head}, {"pictures/p.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>"}},
         "pictures/p.svg:2: the svg element needs a viewBox (in stage units)"},
        {"picture with nothing visible", {{"module.txt", head}, {"pictures/p.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\"><rect width=\"5\" height=\"5\" opacity=\"0\"/></svg>"}},
         "pictures/p.svg:1: the picture has no visible pixels"},
        {"picture not SVG", {{"module.txt", head}, {"pictures/p.svg", "this is not xml"}}, "pictures/p.svg:1: not a readable SVG: "},
        {"text in another font", {{"module.txt", head}, {"pictures/p.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 90 30\">\n<text y=\"20\"\n font-family=\"DejaVu Sans\">Hi</text></svg>"}},
         "pictures/p.svg:3: font-family 'DejaVu Sans': text must be set in Comic Neue"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (auto& [name, text] : c.files) dir.write("m/" + name, text);
        assetc::CompileOptions o;
        o.moduleDir = dir / "m";
        o.outPath = dir / "out.tdm";
        assetc::Diagnostics diag;
        assetc::CompileStats stats;
        std::vector<std::string> inputs;
        auto lib = assetc::compileModule(o, diag, stats, inputs);
        EXPECT_FALSE(lib) << c.what;
        // Must come before messages()[0] is read. A failure here leaves the whole test, so later
        // cases do not run, whereas a failed EXPECT lets the loop go on.
        ASSERT_FALSE(diag.messages().empty()) << c.what;
        EXPECT_TRUE(diag.messages()[0].starts_with(o.moduleDir + "/" + c.message)) << c.what << "\n  got: " << diag.messages()[0];
    }
}

TEST(AssetCompiler, SeveralFaultsAreAllReported) {
    TempDir dir;
    // Together with a.sym this makes four faults of two sorts. The incomplete sound line and
    // "bogus" are wrong in themselves, while the main symbol Gone and the picture nope fail only
    // when names are looked up, so a bad line must not keep the compiler from the lookup. The
    // exact count also rules out a second message about the same fault.
    dir.write("m/module.txt", "module t\nmain Gone\nsound X\n");
    dir.write("m/symbols/a.sym", "symbol A\nlayer\npic nope\nkey 1\nbogus\n");
    assetc::CompileOptions o;
    o.moduleDir = dir / "m";
    assetc::Diagnostics diag;
    assetc::CompileStats stats;
    std::vector<std::string> inputs;
    EXPECT_FALSE(assetc::compileModule(o, diag, stats, inputs));
    EXPECT_EQ(diag.messages().size(), 4u);
}

}  // namespace

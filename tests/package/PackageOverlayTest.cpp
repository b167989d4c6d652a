// An overlay package laid over a module: its pictures and sounds replace the module's of the
// same names and nothing else changes; an overlay that does not fit the module is refused
// whole, naming its file, and the module stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SampleLibrary.hpp"
#include "TestOgg.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

namespace {

// The sample module's picture "a" with other words: wider, so its bounds differ too.
rt::ImageDef wordedA() {
    rt::ImageDef a;
    a.name = "a";
    a.bounds = {-2, -3, 5, 6};
    a.png1x = sample::png(5, 6);
    a.png2x = sample::png(10, 12);
    return a;
}

rt::Library overlayOf(const rt::Library& module) {
    rt::Library over;
    over.moduleName = module.moduleName;
    over.images.push_back(wordedA());
    rt::SoundDef beep;
    beep.name = "Beep";
    beep.ogg = testogg::tone(44100, 1, 2205);
    over.sounds.push_back(beep);
    return over;
}

// Both written as packages and read back, as the loader gets them.
std::shared_ptr<rt::Library> read(const rt::Library& lib, const char* file) {
    return rt::readPackage(packaging::writePackage(lib), file);
}

TEST(PackageOverlay, ReplacesPicturesAndSoundsByNameAndLeavesTheRestAsItWas) {
    const rt::Library source = sample::library();
    auto module = read(source, "game.tdm");
    auto over = read(overlayOf(source), "es/game.tdm");
    const std::size_t symbols = module->symbols.size(), images = module->images.size();
    const std::vector<std::uint8_t> otherPicture = module->images[1].png1x;
    const std::vector<std::uint8_t> chord = module->sounds[1].ogg;

    rt::applyOverlay(*module, *over, "es/game.tdm");

    ASSERT_EQ(module->images.size(), images);
    EXPECT_EQ(module->images[0].name, "a");
    EXPECT_EQ(module->images[0].bounds.width, 5);
    EXPECT_EQ(module->images[0].png2x, wordedA().png2x);
    EXPECT_EQ(module->images[1].png1x, otherPicture);
    EXPECT_EQ(module->sounds[0].ogg, testogg::tone(44100, 1, 2205));
    EXPECT_EQ(module->sounds[0].frames, 2205u);
    EXPECT_EQ(module->sounds[1].ogg, chord);
    EXPECT_EQ(module->symbols.size(), symbols);
    EXPECT_EQ(module->imageIndex("a"), 0);
    EXPECT_EQ(module->mainSymbol, "Main");
    EXPECT_EQ(module->images[0].raster(2).width, 10);  // the overlay's pixels are the ones drawn
}

TEST(PackageOverlay, AnOverlayThatDoesNotFitTheModuleIsRefusedWholeAndChangesNothing) {
    const rt::Library source = sample::library();
    struct Case {
        const char* what;
        void (*spoil)(rt::Library&);
        const char* message;
    };
    const Case cases[] = {
        {"another module", [](rt::Library& o) { o.moduleName = "shell"; },
         "an overlay of module shell, not of fixture"},
        {"a symbol", [](rt::Library& o) { o.symbols.push_back(sample::library().symbols[1]); }, "not symbols"},
        {"a main symbol", [](rt::Library& o) { o.mainSymbol = "Main"; }, "not symbols"},
        {"a picture the module lacks",
         [](rt::Library& o) {
             o.images.push_back(wordedA());
             o.images.back().name = "zz";
         },
         "picture zz is not in module fixture"},
        {"a sound the module lacks", [](rt::Library& o) { o.sounds[0].name = "Boop"; }, "sound Boop is not in module"},
        {"a picture without the module's 2x pixels", [](rt::Library& o) { o.images[0].png2x.clear(); },
         "picture a has no 2x pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Library module = sample::library(), over = overlayOf(source);
        module.index();
        c.spoil(over);
        try {
            rt::applyOverlay(module, over, "es/game.tdm");
            ADD_FAILURE() << "accepted";
        } catch (const rt::PackageError& e) {
            EXPECT_NE(std::string(e.what()).find("es/game.tdm: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(module.images[0].png2x, source.images[0].png2x);
        EXPECT_EQ(module.sounds[0].ogg, source.sounds[0].ogg);
    }
}

// The desktop's languages as the build makes them: each an overlay of the English package with
// pictures only, a small part of it, that lays over it.
TEST(PackageOverlay, EveryLanguageOfTheBuildIsAnOverlayThatLaysOverTheEnglishPackage) {
    namespace fs = std::filesystem;
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const fs::path dir = TD_PACKAGE_DIR;
    const std::vector<std::uint8_t> english = bytes(dir / "game.tdm");
    int languages = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (!e.is_directory()) continue;
        SCOPED_TRACE(e.path().string());
        const std::vector<std::uint8_t> words = bytes(e.path() / "game.tdm");
        auto over = rt::readPackage(words, "game.tdm");
        EXPECT_TRUE(over->symbols.empty() && over->sounds.empty() && over->mainSymbol.empty());
        EXPECT_FALSE(over->images.empty());
        EXPECT_LT(words.size(), english.size() / 4);
        auto module = rt::readPackage(english, "game.tdm");
        EXPECT_NO_THROW(rt::applyOverlay(*module, *over, "game.tdm"));
        ++languages;
    }
    EXPECT_GE(languages, 9);
}

}  // namespace

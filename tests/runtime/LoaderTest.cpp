// Loading a module package: progress then complete, the main clip created before complete,
// and one clear error for a missing, refused or malformed file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Fixture.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

using namespace rt;

namespace {

std::vector<std::string>* g_log = nullptr;

// The module's main clip class: records when it is constructed.
struct ModuleMain : MovieClip {
    ModuleMain() {
        if (g_log) g_log->push_back("constructed");
        info = LoaderInfo::constructing();
    }
    std::shared_ptr<LoaderInfo> info;
};

struct Events : Receiver {
    std::vector<std::string> seen;
    void on(Event& e) {
        if (auto* p = dynamic_cast<ProgressEvent*>(&e))
            seen.push_back("progress " + formatNumber(p->bytesLoaded) + "/" + formatNumber(p->bytesTotal));
        else if (auto* io = dynamic_cast<IOErrorEvent*>(&e))
            seen.push_back("ioError " + io->text);
        else
            seen.push_back(e.type());
    }
    void listen(EventDispatcher& d) {
        for (const char* t : {events::OPEN, events::PROGRESS, events::INIT, events::COMPLETE, events::IO_ERROR})
            d.addEventListener(t, Handler(this, &Events::on));
    }
};

struct LoaderTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("td-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    LinePlatform platform;
    std::unique_ptr<Runtime> runtime;
    std::size_t packageSize = 0;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        Library lib;
        lib.moduleName = "mod";
        lib.mainSymbol = "ModMain";
        SymbolDef s;
        s.name = "ModMain";
        s.className = "ModuleMain";
        s.frames.resize(1);
        lib.symbols.push_back(s);
        std::vector<std::uint8_t> bytes = packaging::writePackage(lib);
        packageSize = bytes.size();
        std::ofstream(dir / "mod.tdm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(dir / "bad.tdm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
        runtime = std::make_unique<Runtime>(platform, Runtime::Config{dir.string(), 1});
        runtime->symbols().registerClass<ModuleMain>("ModuleMain");
    }
    void TearDown() override {
        runtime.reset();
        g_log = nullptr;
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> load(const std::string& name, std::shared_ptr<Loader>& loader) {
        Events ev;
        g_log = &ev.seen;
        loader = make<Loader>();
        runtime->stage().addChild(loader);
        ev.listen(*loader->contentLoaderInfo());
        loader->load(URLRequest{name});
        EXPECT_TRUE(ev.seen.empty()) << "loading happens after the call returns";
        runtime->advanceFrames(1);
        g_log = nullptr;
        return ev.seen;
    }
};

TEST_F(LoaderTest, ProgressThenCompleteWithTheMainClipMadeFirst) {
    std::shared_ptr<Loader> loader;
    auto seen = load("mod.tdm", loader);
    std::string total = std::to_string(packageSize);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], "open");
    EXPECT_EQ(seen[1], "constructed");
    EXPECT_EQ(seen[3], "progress " + total + "/" + total);  // the last progress has all bytes
    EXPECT_EQ(seen[4], "init");
    EXPECT_EQ(seen[5], "complete");
    auto content = std::dynamic_pointer_cast<ModuleMain>(loader->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->parent(), loader.get());
    EXPECT_EQ(content->info, loader->contentLoaderInfo());
    EXPECT_EQ(content->loaderInfo()->url().rfind("file://", 0), 0u);
    EXPECT_NE(content->loaderInfo()->url().find("mod.tdm"), std::string::npos);
}

TEST_F(LoaderTest, MissingRefusedAndMalformedFilesGiveOneErrorAndLoadNothing) {
    struct Case {
        const char* name;
        const char* expected;  // part of the error text
    };
    for (Case c : {Case{"absent.tdm", "cannot open absent.tdm"}, Case{"../mod.tdm", "refused"},
                   Case{"/etc/passwd", "refused"}, Case{"sub/../mod.tdm", "refused"}, Case{"", "refused"},
                   Case{"bad.tdm", "bad.tdm"}}) {
        std::shared_ptr<Loader> loader;
        auto seen = load(c.name, loader);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].rfind("ioError", 0), 0u) << c.name;
        EXPECT_NE(seen[0].find(c.expected), std::string::npos) << seen[0];
        EXPECT_EQ(loader->content(), nullptr);
        EXPECT_EQ(loader->numChildren(), 0);
    }
}

TEST(PackagePath, NamesStayInsideTheFolder) {
    EXPECT_EQ(resolvePackagePath("/p", "game.tdm"), "/p/game.tdm");
    EXPECT_EQ(resolvePackagePath("/p", "sub/game.tdm"), "/p/sub/game.tdm");
    for (const char* bad : {"..", "../x", "a/../../x", "/abs", "a\\b", "a//b", "./x", "x\n"})
        EXPECT_EQ(resolvePackagePath("/p", bad), "") << bad;
    EXPECT_EQ(fileAddress("/a b/c.tdm"), "file:///a%20b/c.tdm");
}

}  // namespace

// Loading a module package: progress then complete, the main clip created before complete,
// and one clear error for a missing, refused or malformed file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "support/Fixture.hpp"
#include "runtime/events/Events.hpp"
#include "runtime/loading/Loader.hpp"
#include "runtime/loading/Package.hpp"
#include "runtime/loading/PackageSource.hpp"
#include "tools/package/PackageWriter.hpp"

using namespace rt;

namespace {

// Not owned: it points at the `seen` list of some Events, so a constructor call lands in the same
// sequence as the events around it. Null turns the recording off. Whoever sets it must clear it
// before that list goes away.
std::vector<std::string>* g_log = nullptr;

// The module's main clip class: records when it is constructed.
struct ModuleMain : MovieClip {
    ModuleMain() {
        if (g_log) g_log->push_back("constructed");
        // constructing() is read inside the constructor, while the clip is being made. The first
        // LoaderTest case compares what was kept here with the loader's own contentLoaderInfo.
        info = LoaderInfo::constructing();
    }
    std::shared_ptr<LoaderInfo> info;
};

struct Events : Receiver {
    std::vector<std::string> seen;
    void on(Event& e) {
        // The class of the event decides, not its type string: progress and error events carry
        // data worth comparing, the others are logged by type alone. An IOErrorEvent with text
        // "cut" becomes "ioError cut", and a ProgressEvent with 10 bytes of an unknown total
        // becomes "progress 10/0".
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

// A module of one clip, bound to `className` ("" for none), as package bytes.
std::vector<std::uint8_t> modulePackage(const std::string& className = "ModuleMain") {
    Library lib;
    lib.moduleName = "mod";
    // This must be the same text as the symbol's name below, since it names the symbol the main
    // clip is made from. The module name matters too: overlayPackage() uses "mod" by default so
    // that its overlay fits this module.
    lib.mainSymbol = "ModMain";
    SymbolDef s;
    s.name = "ModMain";
    // A bound class has to be registered with the runtime under this name. LaterStart passes ""
    // because its runtime registers no class at all.
    s.className = className;
    s.frames.resize(1);
    lib.symbols.push_back(s);
    return packaging::writePackage(lib);
}

struct LoaderTest : ::testing::Test {
    // The test's name is part of the folder name, so tests of this fixture do not share files.
    // current_test_info() is already set here because gtest constructs the fixture as part of
    // running its test.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("td-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    LinePlatform platform;
    // Held by pointer because it can only be made in SetUp(), once the folder is filled, and so
    // that TearDown() can end it before the folder is removed. It is declared after the platform
    // it refers to, so the platform outlives it.
    std::unique_ptr<Runtime> runtime;
    std::size_t packageSize = 0;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::vector<std::uint8_t> bytes = modulePackage();
        packageSize = bytes.size();
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before any load. mod.tdm gets all the bytes and bad.tdm only the first
        // half of the same bytes, which makes it a package cut short.
        std::ofstream(dir / "mod.tdm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(dir / "bad.tdm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
        std::filesystem::create_directories(dir / "folder.tdm");
        runtime = std::make_unique<Runtime>(platform, Runtime::Config{dir.string(), 1});
        runtime->symbols().registerClass<ModuleMain>("ModuleMain");
    }
    void TearDown() override {
        runtime.reset();
        // load() clears this itself on its normal way out; here it is cleared also for a test left
        // by an exception, when it would still point at a list that is gone.
        g_log = nullptr;
        std::filesystem::remove_all(dir);
    }
    // Runs one whole load and returns what was heard, in order. The loader goes out through the
    // reference so that the caller can look at its content afterwards, while the Events is local,
    // so g_log has to be cleared before returning. Listeners are attached before load(), and a
    // single tick is enough because a folder is read and answered within it.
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
    // This entry comes from ModuleMain's constructor through g_log, not from an event. Its place
    // ahead of "init" and "complete" shows that listeners to those can already use the main clip.
    EXPECT_EQ(seen[1], "constructed");
    EXPECT_EQ(seen[3], "progress " + total + "/" + total);  // the last progress has all bytes
    EXPECT_EQ(seen[4], "init");
    EXPECT_EQ(seen[5], "complete");
    auto content = std::dynamic_pointer_cast<ModuleMain>(loader->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->parent(), loader.get());
    EXPECT_EQ(content->info, loader->contentLoaderInfo());
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // same idiom is used for "ioError" and for the trace line further down.
    EXPECT_EQ(content->loaderInfo()->url().rfind("file://", 0), 0u);
    EXPECT_NE(content->loaderInfo()->url().find("mod.tdm"), std::string::npos);
}

// One entry in the list means more than one error: no "open" came before it, and the main clip was
// never constructed, since that would be logged too. "sub/../mod.tdm" is refused although it would
// lead back into the folder, so a name is judged by its parts and not by where it ends up.
TEST_F(LoaderTest, MissingRefusedAndMalformedFilesGiveOneErrorAndLoadNothing) {
    struct Case {
        const char* name;
        const char* expected;  // part of the error text
    };
    for (Case c :
         {Case{"absent.tdm", "cannot open absent.tdm"}, Case{"../mod.tdm", "refused"}, Case{"/etc/passwd", "refused"},
          Case{"sub/../mod.tdm", "refused"}, Case{"", "refused"}, Case{"bad.tdm", "bad.tdm: damaged package: "},
          Case{"folder.tdm", "folder.tdm: is a folder, not a package"}}) {
        std::shared_ptr<Loader> loader;
        auto seen = load(c.name, loader);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].rfind("ioError", 0), 0u) << c.name;
        EXPECT_NE(seen[0].find(c.expected), std::string::npos) << seen[0];
        EXPECT_EQ(loader->content(), nullptr);
        EXPECT_EQ(loader->numChildren(), 0);
    }
}

// A source that answers only when the test says so, as a page's download does.
struct LaterSource : PackageSource {
    // Requests in the order they were made, each with the callbacks that answer it. Tests pick
    // them by index, so the order of loads in a test decides which index belongs to which file.
    std::vector<std::pair<std::string, PackageReply>> asked;
    std::string address(const std::string& name) const override {
        // The path itself is not used: resolvePackagePath() serves only to tell whether the name
        // is acceptable. A refused name gets an empty address, as "../up.tdm" does in LaterStart.
        return resolvePackagePath("", name).empty() ? "" : "https://example.test/" + name;
    }
    void fetch(const std::string& name, PackageReply reply) override { asked.emplace_back(name, std::move(reply)); }
    // An empty result means that the module has no overlay, and then only the module itself is
    // fetched.
    std::string overlay(const std::string& name) const override {
        return overlays.count(name) ? overlays.at(name) : "";
    }
    std::map<std::string, std::string> overlays;
};

// Leaves each test with one request made and not yet answered. The order of the members matters:
// the runtime is given the source and the platform, so both come before it and are destroyed after
// it.
struct LaterLoad : ::testing::Test {
    LaterSource source;
    LinePlatform platform;
    Runtime runtime{platform, Runtime::Config{"", 1, &source}};
    std::vector<std::uint8_t> bytes;
    Events ev;
    std::shared_ptr<Loader> loader = make<Loader>();

    void SetUp() override {
        bytes = modulePackage();
        runtime.symbols().registerClass<ModuleMain>("ModuleMain");
        g_log = &ev.seen;
        runtime.stage().addChild(loader);
        ev.listen(*loader->contentLoaderInfo());
        loader->load(URLRequest{"mod.tdm"});
        runtime.advanceFrames(1);
    }
    void TearDown() override { g_log = nullptr; }
    // at() throws if no request was made, so a load that never reached the source fails the test
    // plainly. The reference points into the vector and must not be kept across another load,
    // which may move its elements.
    PackageReply& reply() { return source.asked.at(0).second; }
};

TEST_F(LaterLoad, ChunksReportRealProgressAndCompleteComesAtTheTrueEnd) {
    ASSERT_EQ(source.asked.size(), 1u);
    EXPECT_EQ(source.asked[0].first, "mod.tdm");
    EXPECT_TRUE(ev.seen.empty()) << "nothing happens before the source answers";
    EXPECT_EQ(loader->contentLoaderInfo()->url(), "https://example.test/mod.tdm");
    std::size_t n = bytes.size(), half = n / 2;
    // Events are sent from inside the calls to the reply, with no tick needed: "open" comes with
    // the first answer, and everything up to "complete" is there when done() returns. The three
    // ticks in between add nothing to the list. The report of n of n bytes made before done() is
    // held back, so the full count appears only once.
    reply().progress(half, n);
    runtime.advanceFrames(3);
    reply().progress(n, n);
    reply().done(bytes);
    std::string all = std::to_string(n);
    // The progress with every byte comes once the main clip exists, so that it hears it too.
    EXPECT_THAT(ev.seen, ::testing::ElementsAre("open", "progress " + std::to_string(half) + "/" + all,
                                                "constructed", "progress " + all + "/" + all, "init", "complete"));
    EXPECT_NE(loader->content(), nullptr);
}

TEST_F(LaterLoad, ALastChunkNotReportedIsReportedBeforeComplete) {
    std::size_t n = bytes.size();
    // A total of 0 stands for an unknown size and is passed on as it is, giving "progress 10/0".
    // Once done() delivers the bytes, their number serves as both the loaded and the total count.
    reply().progress(10, 0);  // the size is not known yet
    reply().done(bytes);
    std::string all = std::to_string(n);
    EXPECT_THAT(ev.seen, ::testing::ElementsAre("open", "progress 10/0", "constructed", "progress " + all + "/" + all,
                                                "init", "complete"));
}

TEST_F(LaterLoad, FailuresAndDamagedBytesGiveOneErrorAfterTheOpen) {
    reply().progress(5, 100);
    reply().failed("network gone");
    EXPECT_THAT(ev.seen, ::testing::ElementsAre("open", "progress 5/100", "ioError network gone"));
    EXPECT_EQ(loader->content(), nullptr);

    // The same loader is used again after its failure, so a failed load must not block the next
    // one. This time no progress comes before the damaged bytes, and so the error is the only
    // entry, with no "open" ahead of it.
    ev.seen.clear();
    loader->load(URLRequest{"mod.tdm"});
    runtime.advanceFrames(1);
    ASSERT_EQ(source.asked.size(), 2u);
    source.asked[1].second.done(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)));
    ASSERT_EQ(ev.seen.size(), 1u);
    EXPECT_EQ(ev.seen[0].rfind("ioError", 0), 0u);
    EXPECT_EQ(loader->numChildren(), 0);
}

TEST_F(LaterLoad, AnswerForALoaderThatIsGoneIsDropped) {
    runtime.stage().removeChild(*loader);
    std::weak_ptr<Loader> gone = loader;
    loader.reset();
    // The request is still open in the source here, so this also proves that the callbacks do not
    // keep the loader alive. The full package delivered below must then not even construct the
    // main clip, which g_log would show.
    ASSERT_TRUE(gone.expired());
    reply().progress(1, 2);
    reply().done(bytes);
    EXPECT_TRUE(ev.seen.empty());
}

TEST_F(LaterLoad, AThrowingListenerIsTrappedInsideTheAnswer) {
    struct Thrower : Receiver {
        void on(Event&) { throw std::runtime_error("listener broke"); }
    } thrower;
    // The fixture's own listener is already on this event, so the throwing one is the second. The
    // first progress call sends "open", and the exception has to end up as a line on the platform
    // rather than pass through the reply to whoever delivers the bytes.
    loader->contentLoaderInfo()->addEventListener(events::OPEN, Handler(&thrower, &Thrower::on));
    EXPECT_NO_THROW(reply().progress(1, 2));
    ASSERT_FALSE(platform.lines().empty());
    EXPECT_NE(platform.lines().back().find("listener broke"), std::string::npos);
}

// An overlay of `module` with nothing to lay over it, or (wrongly) with a symbol of its own.
std::vector<std::uint8_t> overlayPackage(const std::string& module = "mod", bool withSymbol = false) {
    // No main symbol is named, since an overlay has no clip of its own to show. The module name
    // has to be that of the module it is laid over, or the load fails.
    Library lib;
    lib.moduleName = module;
    if (withSymbol) {
        lib.symbols.emplace_back();
        lib.symbols.back().name = "Extra";
        lib.symbols.back().frames.resize(1);
    }
    return packaging::writePackage(lib);
}

// A module whose loading asks for an overlay, es/mod.tdm, asked for both and not answered yet.
struct OverlayRig {
    LaterSource source;
    LinePlatform platform;
    Runtime runtime{platform, Runtime::Config{"", 1, &source}};
    Events ev;
    std::shared_ptr<Loader> loader;

    OverlayRig() {
        // Set before load(), because the loading asks the source for the overlay's name. g_log is
        // left alone by this rig; a test that wants the constructor in its list sets it.
        source.overlays["mod.tdm"] = "es/mod.tdm";
        runtime.symbols().registerClass<ModuleMain>("ModuleMain");
        loader = make<Loader>();
        runtime.stage().addChild(loader);
        ev.listen(*loader->contentLoaderInfo());
        loader->load(URLRequest{"mod.tdm"});
        runtime.advanceFrames(1);
    }
};

TEST(OverlayLoad, TheModuleAndItsOverlayComeSideBySideWithTheirBytesCountedTogether) {
    OverlayRig rig;
    LaterSource& source = rig.source;
    Events& ev = rig.ev;
    auto& loader = rig.loader;
    std::vector<std::uint8_t> module = modulePackage(), over = overlayPackage();
    g_log = &ev.seen;
    ASSERT_EQ(source.asked.size(), 2u);
    EXPECT_EQ(source.asked[0].first, "mod.tdm");
    EXPECT_EQ(source.asked[1].first, "es/mod.tdm");
    std::size_t m = module.size(), o = over.size();
    // The total stays 0 while either size is unknown, hence "progress 10/0". With the overlay's
    // first report the counts are added: 10 + 4 = 14 bytes of m + o. The module's done() sends no
    // progress of its own; the next one is the full count, after the main clip is constructed.
    source.asked[0].second.progress(10, m);  // the overlay's size is not known yet
    source.asked[1].second.progress(4, o);
    source.asked[0].second.done(module);
    EXPECT_EQ(loader->content(), nullptr) << "the module waits for its overlay";
    source.asked[1].second.done(over);
    g_log = nullptr;
    std::string all = std::to_string(m + o);
    EXPECT_THAT(ev.seen, ::testing::ElementsAre("open", "progress 10/0", "progress 14/" + all, "constructed",
                                                "progress " + all + "/" + all, "init", "complete"));
    EXPECT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->contentLoaderInfo()->url(), "https://example.test/mod.tdm");
}

// Each case needs a new rig, since a load is used up by its failure. The overlay is answered first
// and the module after it, complete and valid, so the one error can only come from the overlay.
// Cutting a single byte off the end is enough to make a package damaged.
TEST(OverlayLoad, AnOverlayThatFailsOrDoesNotFitFailsTheLoadOnce) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> overlay;  // empty: its download fails
        const char* message;
    };
    std::vector<std::uint8_t> module = modulePackage();
    std::vector<std::uint8_t> cut = overlayPackage();
    cut.resize(cut.size() - 1);
    for (const Case& c : {Case{"failed download", {}, "ioError network gone"},
                          Case{"damaged", cut, "ioError es/mod.tdm: damaged package"},
                          Case{"another module's", overlayPackage("shell"), "es/mod.tdm: an overlay of module shell"},
                          Case{"with a symbol", overlayPackage("mod", true),
                               "es/mod.tdm: an overlay holds pictures and sounds only"}}) {
        SCOPED_TRACE(c.what);
        OverlayRig rig;
        LaterSource& source = rig.source;
        Events& ev = rig.ev;
        auto& loader = rig.loader;
        ASSERT_EQ(source.asked.size(), 2u);
        if (c.overlay.empty()) source.asked[1].second.failed("network gone");
        else source.asked[1].second.done(c.overlay);
        source.asked[0].second.done(module);
        source.asked[0].second.failed("too late");  // a second answer is nobody's
        ASSERT_EQ(ev.seen.size(), 1u) << ::testing::PrintToString(ev.seen);
        EXPECT_NE(ev.seen[0].find(c.message), std::string::npos) << ev.seen[0];
        EXPECT_EQ(loader->content(), nullptr);
    }
}

TEST(LaterStart, TheAppStartsWhenItsPackageComesAndALateFailureIsLogged) {
    LaterSource source;
    LinePlatform platform;
    Runtime runtime{platform, Runtime::Config{"", 1, &source}};
    // The source is asked within this call, without a tick, unlike a Loader's load in the tests
    // above, which runs a frame first. As the answer comes later, a failure can no longer be
    // thrown to the caller and goes to the log. A refused name is known at once and still throws.
    runtime.startApp("app.tdm");
    EXPECT_EQ(runtime.stage().numChildren(), 0);
    source.asked.at(0).second.done(modulePackage(""));
    ASSERT_EQ(runtime.stage().numChildren(), 1);
    EXPECT_EQ(runtime.appLoaderInfo()->url(), "https://example.test/app.tdm");

    runtime.startApp("other.tdm");
    source.asked.at(1).second.failed("cannot open other.tdm");
    ASSERT_EQ(platform.logs().size(), 1u);
    EXPECT_NE(platform.logs()[0].find("other.tdm"), std::string::npos);
    EXPECT_THROW(runtime.startApp("../up.tdm"), ArgumentError);
}

// The platform hears of a failed load only when nobody in the app handles it: the app's own
// package, or a module loaded without an error listener; a listened-for failure stays the app's.
TEST(LoadFailed, OnlyFailuresNobodyHandlesReachThePlatform) {
    struct Recording : LinePlatform {
        std::vector<std::string> failed;
        void loadFailed(const std::string& text) override { failed.push_back(text); }
    };
    LaterSource source;
    Recording platform;
    Runtime runtime{platform, Runtime::Config{"", 1, &source}};
    runtime.startApp("app.tdm");
    source.asked.at(0).second.failed("404 File not found");
    ASSERT_EQ(platform.failed.size(), 1u);
    EXPECT_NE(platform.failed[0].find("app.tdm: 404"), std::string::npos) << platform.failed[0];

    auto unheard = make<Loader>(), heard = make<Loader>();
    Events ev;
    ev.listen(*heard->contentLoaderInfo());
    // The order fixes the indexes: the app's package was request 0, so the loader without
    // listeners gets request 1 and the one with listeners gets request 2.
    for (auto& l : {unheard, heard}) {
        runtime.stage().addChild(l);
        l->load(URLRequest{"mod.tdm"});
    }
    runtime.advanceFrames(1);
    ASSERT_EQ(source.asked.size(), 3u);
    source.asked[1].second.done({1, 2, 3});  // damaged: the reader refuses it
    source.asked[2].second.failed("cut");
    ASSERT_EQ(platform.failed.size(), 2u);
    EXPECT_NE(platform.failed[1].find("Unhandled load error"), std::string::npos) << platform.failed[1];
    EXPECT_THAT(ev.seen, ::testing::ElementsAre("ioError cut"));
    EXPECT_TRUE(platform.logs().empty()) << "the platform's own hook replaces the log";
}

TEST(FolderStart, AFailureAtOnceIsThrownToTheCaller) {
    LinePlatform platform;
    Runtime runtime{platform, {"/nonexistent-package-folder", 1}};
    // A folder source answers before startApp() returns, so the caller is still there to catch the
    // failure, and nothing is logged as well.
    EXPECT_THROW(runtime.startApp("shell.tdm"), PackageError);
    EXPECT_TRUE(platform.logs().empty());
}

// A module's main clip that loads the file the test's table names for its module.
std::map<std::string, std::string>* g_next = nullptr;
// Main clips constructed in the current case. A refused module never gets that far, so it is not
// counted.
int g_made = 0;
struct ChainMain : MovieClip {
    std::shared_ptr<Loader> loader = make<Loader>();
    // The clip starts the next load from its own constructor, where the last entry of the module
    // chain is the module being made. A module missing from the table loads nothing and ends the
    // chain. g_next is used without a check, so it must be set before any module bound to this
    // class is loaded.
    ChainMain() {
        ++g_made;
        std::string self = LoaderInfo::constructing()->moduleChain().back();
        if (auto it = g_next->find(self); it != g_next->end()) {
            addChild(loader);
            loader->load(URLRequest{it->second});
        }
    }
};

// The module name goes inside the package and is independent of the file name, so two files can
// hold the same module.
void writeModule(const std::filesystem::path& file, const std::string& moduleName) {
    Library lib;
    lib.moduleName = moduleName;
    lib.mainSymbol = "Main_" + moduleName;
    SymbolDef s;
    s.name = lib.mainSymbol;
    s.className = "ChainMain";
    s.frames.resize(1);
    lib.symbols.push_back(s);
    std::vector<std::uint8_t> bytes = packaging::writePackage(lib);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(LoaderTest, AModuleAlreadyInTheChainOfLoadsIsRefusedOnceWithATraceLine) {
    runtime->symbols().registerClass<ChainMain>("ChainMain");
    writeModule(dir / "a.tdm", "a");
    writeModule(dir / "a-copy.tdm", "a");  // the same module under another file name
    writeModule(dir / "b.tdm", "b");
    writeModule(dir / "c.tdm", "c");
    struct Case {
        std::map<std::string, std::string> next;  // module -> file its main clip loads
        int made;                                  // main clips constructed in all
        const char* refused;                       // the trace line's chain
    };
    // In the third case a, b and c are constructed, which makes 3, and then a-copy.tdm turns out
    // to hold module a again and is refused. In the last case c has no entry in the table, so the
    // chain ends by itself with 3 clips and no refusal.
    for (const Case& c : {Case{{{"a", "a-copy.tdm"}}, 1, "(a > a)"},
                          Case{{{"a", "a.tdm"}}, 1, "(a > a)"},
                          Case{{{"a", "b.tdm"}, {"b", "c.tdm"}, {"c", "a-copy.tdm"}}, 3, "(a > b > c > a)"},
                          Case{{{"a", "b.tdm"}, {"b", "c.tdm"}}, 3, nullptr}}) {
        std::map<std::string, std::string> next = c.next;
        g_next = &next;
        g_made = 0;
        // The platform is shared by all the cases, so the lines of the case before would be
        // counted again.
        platform.clearLines();
        std::shared_ptr<Loader> loader;
        auto seen = load("a.tdm", loader);
        ASSERT_EQ(seen.back(), "complete");
        // load() ran only the tick that completes the first module. The nested loads need further
        // ticks, and the many spare ones would show a refused load being tried again, as a second
        // trace line.
        runtime->advanceFrames(30);
        EXPECT_EQ(g_made, c.made);
        std::vector<std::string> refusals;
        for (const std::string& line : platform.lines())
            if (line.find("already in the chain of loads") != std::string::npos) refusals.push_back(line);
        if (!c.refused) {
            EXPECT_TRUE(refusals.empty());
        } else {
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_EQ(refusals[0].rfind("trace refused module a from ", 0), 0u) << refusals[0];
            EXPECT_NE(refusals[0].find(c.refused), std::string::npos) << refusals[0];
        }
        runtime->stage().removeChild(*loader);
    }
    // The table it pointed at was local to the loop.
    g_next = nullptr;
}

// A pipe tells no size: it is read to its end, in as many reads as it takes.
TEST(FolderSource, APipeIsReadToItsEnd) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("td-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "piped.tdm").c_str(), 0600), 0);
    const std::vector<std::uint8_t> bytes = modulePackage();
    // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its
    // own, started before fetch(). It writes 7 bytes at a time and flushes each piece, so that the
    // reader can meet reads shorter than it asked for; a package of 20 bytes would go out as 7, 7
    // and 6.
    std::thread writer([&] {
        std::ofstream out(dir / "piped.tdm", std::ios::binary);
        for (std::size_t at = 0; at < bytes.size(); at += 7) {
            out.write(reinterpret_cast<const char*>(bytes.data() + at),
                      std::streamsize(std::min<std::size_t>(7, bytes.size() - at)));
            out.flush();
        }
    });
    FolderPackageSource source(dir.string());
    std::vector<std::uint8_t> got;
    std::string failure;
    // The progress callback is left empty, so the source has to cope with a caller that does not
    // want progress.
    source.fetch("piped.tdm", {nullptr, [&](std::vector<std::uint8_t> b) { got = std::move(b); },
                               [&](const std::string& why) { failure = why; }});
    writer.join();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(got, bytes);
}

TEST(PackagePath, NamesStayInsideTheFolder) {
    EXPECT_EQ(resolvePackagePath("/p", "game.tdm"), "/p/game.tdm");
    EXPECT_EQ(resolvePackagePath("/p", "sub/game.tdm"), "/p/sub/game.tdm");
    // An empty result means refused. Besides names that climb out or start at the root, this
    // covers backslashes, empty parts, "." parts and control characters, even where the path would
    // stay inside the folder.
    for (const char* bad : {"..", "../x", "a/../../x", "/abs", "a\\b", "a//b", "./x", "x\n"})
        EXPECT_EQ(resolvePackagePath("/p", bad), "") << bad;
    EXPECT_EQ(fileAddress("/a b/c.tdm"), "file:///a%20b/c.tdm");
}

}  // namespace

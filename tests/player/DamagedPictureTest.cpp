// A picture whose PNG header reads but whose pixels do not decode: drawing and hit tests skip
// it, it is reported once on the diagnostics and once in the trace, and the app goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "backends/headless/Player.hpp"
#include "backends/software/SoftwareRenderer.hpp"
#include "runtime/display/Picture.hpp"
#include "runtime/loading/Package.hpp"
#include "tools/package/PackageWriter.hpp"

using namespace rt;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector and no error here; readPackage then refuses
// it for its truncated header.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Zeroes the compressed pixels of every IDAT chunk; the header and the chunk lengths stay.
std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> png) {
    // Starts after the 8-byte PNG signature and goes from chunk to chunk. Each is a big-endian
    // length, a 4-byte type, the data and a 4-byte CRC.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 | std::size_t(png[at + 2]) << 8 | png[at + 3];
        // Zeros are no valid start of a zlib stream, so decoding fails. The fill is limited to the
        // bytes present, and the size of the file never changes, which the test of the whole app
        // needs to put the result back in place.
        if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT"))
            std::fill_n(png.begin() + long(at) + 8, std::min(length, png.size() - at - 8), 0);
        // The 12 covers length, type and CRC: an IHDR with 13 bytes of data at offset 8 leads to
        // the next chunk at 33.
        at += 12 + length;
    }
    return png;
}

// Counts lines, not occurrences: a line that has the text twice counts once.
std::size_t count(const std::vector<std::string>& lines, const std::string& part) {
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// Reads the package anew on each call, so a test may change the library it gets without affecting
// another.
std::shared_ptr<Library> shellPackage() {
    std::vector<std::uint8_t> bytes = readFile(fs::path(TD_PACKAGE_DIR) / "shell.tdm");
    return readPackage(bytes, "shell.tdm");
}

TEST(DamagedPicture, IsSkippedByDrawingAndHitTestsAndReportedOnce) {
    headless::HeadlessApp app({});
    ASSERT_EQ(app.start({}), std::nullopt);  // the stage is the test's
    Runtime& runtime = app.runtime();
    auto lib = shellPackage();
    ASSERT_GE(lib->images.size(), 1u);
    ImageDef good = lib->images[0];
    ImageDef bad = good;
    good.name = "good";
    bad.name = "broken";
    // Both densities are damaged, because the frames below are drawn at scales 1 and 2 and neither
    // may find usable pixels.
    bad.png1x = damaged(bad.png1x);
    bad.png2x = damaged(bad.png2x);
    // From here on the library holds just these two, so index 0 is the good picture and index 1
    // the broken one.
    lib->images = {good, bad};
    auto goodPic = make<Picture>(lib, 0), badPic = make<Picture>(lib, 1);
    // Half a width to the right, the broken picture lies over the right half of the good one: for
    // a width of 100 it spans 50 to 150.
    badPic->setX(good.bounds.width / 2);  // overlapping the good one, on top
    runtime.stage().addChild(goodPic);
    runtime.stage().addChild(badPic);

    headless::Player player(app, {});
    // Pointer moves, a press and several frames run before anything is counted, so a report made
    // on every use would show up more than once.
    std::istringstream script("move 700 100\ndown\nup\nframes 2\nmove 1 1\nframes 2\nleave\n");
    std::ostringstream err;
    EXPECT_EQ(player.run(script, err), 0) << err.str();
    for (double scale : {1.0, 2.0}) {
        Raster frame;
        software::renderFrame(runtime.drawList(), scale, frame, 0x000000ff);
        // The good picture is drawn where the damaged one would have covered it.
        std::size_t x = std::size_t(good.bounds.x + good.bounds.width * 0.75) * std::size_t(scale);
        // Three quarters across and halfway down is a point in the overlap, the only region where
        // the broken picture could hide the good one.
        std::size_t y = std::size_t(good.bounds.y + good.bounds.height / 2) * std::size_t(scale);
        Raster expected;
        // Draws the good picture alone at the same scale and on the same background, so the
        // expected colour need not be known in advance.
        software::renderFrame({{&lib->images[0], goodPic->localMatrix(), 1}}, scale, expected, 0x000000ff);
        std::size_t at = (y * std::size_t(frame.width) + x) * 4;
        EXPECT_TRUE(std::equal(frame.rgba.begin() + long(at), frame.rgba.begin() + long(at) + 4, expected.rgba.begin() + long(at)))
            << "at scale " << scale;
    }
    EXPECT_FALSE(badPic->covers({good.bounds.width, 1}, badPic->localMatrix()));
    // Read only after the script, both scales and the hit test, so a single line means one report
    // per picture, not one per use or per density.
    std::string diagnostics = app.diagnostics();
    EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
    EXPECT_NE(diagnostics.find("picture broken: undecodable"), std::string::npos) << diagnostics;
    // This count takes in any line about the picture and the next one the exact wording; as both
    // are 1, they are the same line.
    EXPECT_EQ(count(app.platform().lines(), "picture broken"), 1u);
    EXPECT_EQ(count(app.platform().lines(), "trace picture broken: undecodable"), 1u);
}

// The whole app, as the issue reported it: a damaged picture in the shell's package, one whose
// checksum agrees (the picture was damaged before the package was sealed).
TEST(DamagedPicture, TheHeadlessAppScreenshotsAndGoesOn) {
    const fs::path exe = fs::path(TD_BINARY_DIR) / "turkey-dinner";
    ASSERT_TRUE(fs::exists(exe));
    const fs::path dir = fs::temp_directory_path() / ("td-damaged-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "packages");
    fs::copy_file(exe, dir / "turkey-dinner");
    fs::copy_file(fs::path(TD_PACKAGE_DIR) / "game.tdm", dir / "packages/game.tdm");
    std::vector<std::uint8_t> bytes = readFile(fs::path(TD_PACKAGE_DIR) / "shell.tdm");
    const auto shell = shellPackage();
    // imageIndex gives -1 for an unknown name, which the cast below would turn into a huge index.
    ASSERT_GE(shell->imageIndex("backdrop"), 0);
    const ImageDef& backdrop = shell->images[std::size_t(shell->imageIndex("backdrop"))];
    for (const auto* png : {&backdrop.png1x, &backdrop.png2x}) {
        // Finds the picture by its own bytes, which works because PNGs lie in the package as they
        // are. The damaged copy has the same length, so it can overwrite them without moving
        // anything the table points to.
        auto at = std::search(bytes.begin(), bytes.end(), png->begin(), png->end());
        ASSERT_NE(at, bytes.end());
        std::vector<std::uint8_t> bad = damaged(*png);
        std::copy(bad.begin(), bad.end(), at);
    }
    // Sets the checksum to match the changed bytes. Without this the reader would refuse the whole
    // package, and the run would never come to draw the picture.
    packaging::sealPackage(bytes);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the app starts.
    std::ofstream(dir / "packages/shell.tdm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The pointer move and 30 frames between the screenshots give the picture many more chances to
    // be reported again.
    std::ofstream(dir / "script") << "screenshot " << (dir / "a.png").string() << "\nmove 400 240\nframes 30\n"
                                  << "screenshot " << (dir / "b.png").string() << "\n";

    // Each scale is a new process with nothing remembered, so one report is expected from each
    // run.
    for (const char* scale : {"1", "2"}) {
        std::string command = (dir / "turkey-dinner").string() + " --headless --scale " + scale + " --script " +
                              (dir / "script").string() + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
        // A damaged picture is no failure of the run: the exit status has to stay 0, with the one
        // line on standard error as the only sign there.
        ASSERT_EQ(std::system(command.c_str()), 0) << "scale " << scale;
        auto lines = [&](const char* file) {
            std::vector<std::string> out;
            std::ifstream in(dir / file);
            for (std::string l; std::getline(in, l);) out.push_back(l);
            return out;
        };
        EXPECT_EQ(count(lines("out"), "trace picture backdrop: undecodable"), 1u) << "scale " << scale;
        std::vector<std::string> err = lines("err");
        ASSERT_EQ(err.size(), 1u) << "scale " << scale;
        EXPECT_NE(err[0].find("picture backdrop: undecodable"), std::string::npos) << err[0];
        EXPECT_TRUE(fs::exists(dir / "a.png") && fs::exists(dir / "b.png"));
        EXPECT_EQ(count(lines("out"), "ad banner"), 1u) << "the app goes on";
    }
    fs::remove_all(dir);
}

}  // namespace

/*
 * Checks PNG writing and reading against real files, each test in its own freshly emptied folder
 * under the build directory. One test sends a raster of premultiplied colours through a file and
 * back. The other provokes failures and checks the error text and that the target raster is
 * unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Pictures.hpp"
#include "backends/headless/Png.hpp"

namespace rt {
namespace {

namespace fs = std::filesystem;
using headless::readPng;
using headless::writePng;

struct PngFiles : testing::Test {
    fs::path dir = fs::path(TD_BINARY_DIR) / "png-test" /
                   testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
};

// Every premultiplied colour survives the trip through straight alpha in the file.
TEST_F(PngFiles, RoundTripKeepsEveryPremultipliedValue) {
    // Column is colour, row is alpha. Where colour fits under alpha, the other channels do too: c
    // = 100, a = 128 gives {100, 28, 50, 128}. The rest stays transparent.
    auto every = test::makeRaster(256, 256, [](int c, int a) {
        return c <= a ? test::Rgba{c, a - c, c / 2, a} : test::Rgba{};
    });
    const std::string path = (dir / "every.png").string();
    std::string error;
    ASSERT_TRUE(writePng(*every, path, &error)) << error;
    Raster back;
    ASSERT_TRUE(readPng(path, back, &error)) << error;
    EXPECT_EQ(back.width, 256);
    EXPECT_EQ(back.height, 256);
    EXPECT_EQ(back.rgba, every->rgba);
}

TEST_F(PngFiles, FailuresSayWhatAndLeaveTheRasterAlone) {
    std::string error;
    Raster r = *test::solidRaster(3, 2, {1, 2, 3, 255});
    const Raster before = r;

    EXPECT_FALSE(writePng(r, (dir / "no/such/dir/x.png").string(), &error));
    EXPECT_NE(error.find("no/such/dir/x.png"), std::string::npos) << error;

    Raster torn = r;
    // 23 bytes where 3 x 2 pixels need 24.
    torn.rgba.pop_back();
    error.clear();
    EXPECT_FALSE(writePng(torn, (dir / "torn.png").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "torn.png"));
    EXPECT_FALSE(writePng(Raster{}, (dir / "empty.png").string(), nullptr));

    error.clear();
    EXPECT_FALSE(readPng((dir / "missing.png").string(), r, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    EXPECT_EQ(r.rgba, before.rgba);

    // The PNG signature is right, so the failure must come from what follows it. The temporary
    // stream closes at the end of the statement, before the file is read.
    std::ofstream(dir / "garbage.png") << "\x89PNG\r\n\x1a\n not really";
    EXPECT_FALSE(readPng((dir / "garbage.png").string(), r, nullptr));
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.rgba, before.rgba);
}

}  // namespace
}  // namespace rt

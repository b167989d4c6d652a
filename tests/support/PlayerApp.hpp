#pragma once
// The real app (shell and game packages from the build) in the headless player's app loop,
// for tests that replay or hash what the game really does.

#include <gtest/gtest.h>

#include <cstdint>

#include "backends/headless/HeadlessApp.hpp"
#include "support/AppRuntime.hpp"

namespace fixture {

struct PlayerApp : headless::HeadlessApp {
    explicit PlayerApp(std::uint64_t seed = 1, bool checkLinks = false)
        : HeadlessApp({.checkLinks = checkLinks, .seed = seed, .runtime = {TD_PACKAGE_DIR, seed}}) {
        EXPECT_EQ(start({backend::registerAll, shellPackage()}), std::nullopt);
    }
};

}  // namespace fixture

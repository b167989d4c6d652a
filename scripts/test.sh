#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the release
# build with gcc, the browser build, the AddressSanitizer/UBSan build with clang, the
# renderer under ThreadSanitizer, a short fuzz run of the package reader, and the style checks
# (clang-format on the changed lines, a test of the default preset; clang-tidy on the changed
# sources).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# Warnings are errors in these builds (TD_WERROR).
cmake --preset default -DTD_WERROR=ON
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
bash scripts/test-deb.sh build   # the .deb installs, runs and uninstalls (a few seconds)

# The browser build on the packages above, its scripts bundled by esbuild (npm, with ESLint);
# the scenario scripts through its player under node, and the page in headless chromium
# (about a minute to build, one to run).
npm ci --no-audit --no-fund
npm ci --prefix tests/web --no-audit --no-fund
cmake --preset web
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"

# clang with AddressSanitizer and UBSan at -O1, warnings as errors: what gcc lets pass and clang
# does not, and every test under the sanitizers (its pictures from build/'s raster cache; about
# eight minutes to build on two cores and four to run).
cmake --preset debug -DTD_WERROR=ON
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
# clang-tidy's checks on the sources changed since .style-base and on those that include a
# header changed since then, with the clang build's compile commands and record of includes
# (a few seconds of CPU per source; the whole tree would be ten minutes). A shallow clone that
# lacks that commit cannot tell what changed: the step says so and checks nothing (status 3).
status=0
bash scripts/tidy.sh --changed build-debug || status=$?
[ "$status" = 0 ] || [ "$status" = 3 ] || exit "$status"

# The renderer's tests and its thread pool under ThreadSanitizer (about a minute to build and
# a minute and a half to run on two cores).
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --test-dir build-fuzz -R fuzz --output-on-failure

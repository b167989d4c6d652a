#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the game.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev librsvg2-dev libstb-dev libvorbis-dev
  libpango1.0-dev   # the desktop's words in scripts that need shaping (Arabic) and other faces
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comic-neue fontconfig
  fonts-noto-core fonts-noto-cjk   # the words of languages Comic Neue has no letters for
  clang libclang-rt-14-dev
  clang-format clang-tidy   # the style checks: changed lines formatted, the static checks of .clang-tidy
  xvfb xdotool x11-apps imagemagick
  emscripten nodejs npm     # the browser build and its node player
  chromium                  # the browser test
  firefox-esr webkit2gtk-driver pulseaudio   # the page's core in Firefox and WebKitGTK, with a sound server
  librsvg2-bin desktop-file-utils appstream   # app icons at build time; checks of the desktop files
  libx11-dev libxext-dev   # the desktop's window pixels shared with the X server
  libimagequant-dev libpng-dev zlib1g-dev   # the light packages a page downloads: palette pictures, packed table
  libxxhash-dev             # the packages' checksum
)
missing=()
for p in "${pkgs[@]}"; do
  # A machine whose Node.js came with its own npm (one package providing both) needs no other.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

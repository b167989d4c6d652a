#!/usr/bin/env bash
# Builds the .deb from a release build folder, installs it with apt-get as a user would,
# runs the installed app on a short headless script from its installed packages, then
# removes it and checks that nothing it brought stays behind. Needs root (or sudo).
# Usage: scripts/test-deb.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then sudo="sudo"; else echo "test-deb: needs root or sudo; skipped"; exit 0; fi
fi
name=turkey-dinner
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
  echo "test-deb: $name is already installed on this machine; not touching it"; exit 1
fi
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/${name}_*.deb | head -1)
echo "test-deb: installing $deb"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
files=$(dpkg -L "$name")
cmake -DINSTALLED=/usr/bin/$name -DBUILT="$build/$name" -DSCRIPT=tests/install/smoke.script \
      -P tests/install/SameOutput.cmake
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq "$name" >/dev/null
left=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "test-deb: left behind: $f"; left=1; fi
done <<<"$files"
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "installed"; then
  echo "test-deb: $name is still installed"; left=1
fi
[ $left -eq 0 ] && echo "test-deb: installed, ran and removed cleanly"
exit $left

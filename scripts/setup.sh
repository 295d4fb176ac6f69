#!/usr/bin/env bash
# Installs from Debian's packages everything the build, the tests and the benchmarks need.
# Idempotent: packages already present are skipped, and apt is not touched when none is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libbullet-dev libfmt-dev libcli11-dev
  libtweeny-dev
  # The desktop window: SDL2 with SDL2_ttf, OpenGL (Mesa, with its software renderer), libpng for
  # screenshots, the DejaVu fonts, and a virtual display for the window's tests.
  libsdl2-dev libsdl2-ttf-dev libgl1-mesa-dev libgl1-mesa-dri libpng-dev fonts-dejavu-core
  xvfb xauth
  # The fuzz build (scripts/fuzz.sh and the seed replay of scripts/test.sh): clang with libFuzzer
  # and the sanitizers' runtimes, and the symbolizer that names the frames of a crash's stack.
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

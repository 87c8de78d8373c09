#!/usr/bin/env bash
# Builds Quillmoor for release, without tests and benchmarks, and makes the Debian package
# build/package/quillmoor_VERSION_ARCH.deb with `cpack -G DEB`. Install it with
#
#   sudo apt-get install ./build/package/quillmoor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMOOR_BUILD_TESTS=OFF -DQUILLMOOR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${QUILLMOOR_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
ls "$build"/quillmoor_*.deb

#!/usr/bin/env bash
# The fast loop, on a tree built with the debug preset (cmake --preset debug && cmake --build
# --preset debug): the formatting check, then the tests that need no desktop of their own,
# the simulated desktop's and the shell's (labels unit and ui). Well under a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-format.sh
if [ ! -f build/debug/CTestTestfile.cmake ]; then
    echo "check.sh: no build in build/debug; run cmake --preset debug && cmake --build --preset debug" >&2
    exit 1
fi
ctest --preset unit -j "${QUILLMOOR_JOBS:-$(nproc)}"

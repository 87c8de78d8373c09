#!/usr/bin/env bash
# Fails, naming the files, where a C++ source of the repository is not as clang-format (with
# the checked-in .clang-format) would write it. Changes nothing; `clang-format -i FILE` does.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 32 clang-format --dry-run --Werror
echo "formatting: all files as clang-format writes them"

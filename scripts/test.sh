#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs every test: the unit tests and the end-to-end
# runs of the programs, in the normal build and in the sanitizer build. The sanitizer build is
# made with clang and carries the libFuzzer targets: each then fuzzes for 10 seconds on the seed
# corpus, two at a time, and any finding fails the run. Last, a Release build (-O3, where
# compilers warn differently) with warnings as errors, and the tests again on it (the install
# test among them; the live front ends, timed in real time, only once above).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
ctest --preset default
scripts/setup.sh sanitize
ctest --preset sanitize
scripts/fuzz.sh 10 sanitize
scripts/setup.sh release
ctest --preset release -E '^e2e\.live_'

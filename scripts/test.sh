#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs the whole test suite, including the
# host-level test that loads the freshly built VST3 bundle.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1

jobs="${THUDVANE_JOBS:-$(nproc)}"

cmake --preset default
cmake --build --preset default --parallel "$jobs"
ctest --preset default --parallel "$jobs" "$@"

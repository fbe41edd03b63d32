#!/usr/bin/env bash
# Checks the include layers, builds everything (plug-in, tests, benchmarks) and runs the whole test
# suite, including the host-level test that loads the freshly built VST3 bundle, then the plug-in
# validators on that bundle when they are available (scripts/validate.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1

jobs="${THUDVANE_JOBS:-$(nproc)}"

# Includes that cross a forbidden layer edge fail here, before anything is compiled.
scripts/check-layers.sh

cmake --preset default
cmake --build --preset default --parallel "$jobs"
# The view tests open real windows (menus, alerts, the hosted editor): without a display they run
# on a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --preset default --parallel "$jobs" "$@"
else
    ctest --preset default --parallel "$jobs" "$@"
fi

scripts/validate.sh

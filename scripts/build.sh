#!/usr/bin/env bash
# Installs the dependencies, builds the VST3 plug-in and copies it to ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${THUDVANE_SKIP_DEPS:-0}" != "1" ]; then
    scripts/deps.sh
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1

cmake --preset default -DTHUDVANE_INSTALL_VST3=ON
cmake --build --preset default --target Thudvane_VST3
echo "Installed: $HOME/.vst3/Thudvane.vst3"

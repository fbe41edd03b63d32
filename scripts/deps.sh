#!/usr/bin/env bash
# Installs the build dependencies on Debian 12 (run as root, or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libmpg123-dev libpng-dev libjpeg-dev zlib1g-dev
    libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libmp3lame-dev
    xvfb xauth fonts-dejavu-core
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

#!/usr/bin/env bash
# Installs the Debian packages Brindlet builds, tests and runs with, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqscintilla2-qt6-dev libgl-dev
  libcurl4-openssl-dev libidn2-dev libpcre2-dev nlohmann-json3-dev libyaml-cpp-dev libdtl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3-httpbin gunicorn nghttp2-server
  xvfb xauth x11-apps imagemagick fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

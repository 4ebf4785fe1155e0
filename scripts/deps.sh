#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Quiet and quick when all are present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libgtk-3-dev libxtst-dev xvfb xauth x11-utils trayer openbox
  libcurl4-openssl-dev python3-pyftpdlib
  libstb-dev
  libhidapi-dev ola libola-dev
  librtmidi-dev libasound2-dev jackd1
  libmpg123-dev libsdl2-dev libespeak-ng-dev lame
)
# The sanitizer build is made with clang, whose libFuzzer builds the fuzz targets.
if [ "${AI_SANITIZE:-0}" = "1" ]; then PACKAGES+=(clang libclang-rt-14-dev); fi

# One query for all packages: a package that is not installed is listed without "ok installed", or
# not at all.
# dpkg-query exits non-zero when any of them is unknown to dpkg (never installed), which is the usual
# case on a new machine: that is not an error here.
installed=$( (dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true) | awk '/ ok installed$/ {print $1}')
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qx -- "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps.sh: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what is missing, builds the Ai and starts it in the current folder's start folder (./ai-home by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ai
home="${AI_HOME:-$PWD/ai-home}"
mkdir -p "$home/image"
# The pictures that come with the Ai (its icon); a picture already in the start folder is kept.
cp -n image/* "$home/image/" 2>/dev/null || true
exec build/ai --home "$home" "$@"

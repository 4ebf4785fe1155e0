#!/usr/bin/env bash
# Installs what is missing, builds the Ai and starts it in the current folder's start folder (./ai-home by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ai
home="${AI_HOME:-$PWD/ai-home}"
mkdir -p "$home"
exec build/ai --home "$home" "$@"

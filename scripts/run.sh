#!/usr/bin/env bash
# Installs what is missing, builds the Ai and starts it in its start folder: $AI_HOME when set,
# else ./ai-home. With a display the Ai opens its windows. Without one it talks on the terminal:
# each line typed (or piped) in is an input, each reply is a line on standard output, status lines
# go to standard error, and the end of the input shuts the Ai down in order. Words after the
# command are the Ai's command line ("log", "debug", or a first input).
set -euo pipefail
cd "$(dirname "$0")/.."
# Build messages go to standard error, so standard output holds only the Ai's replies.
scripts/deps.sh >&2
# A configured build folder is only brought up to date: Ninja runs CMake again by itself when a
# CMake file changed, so configuring every time would only cost seconds.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja >&2
fi
# Quiet when nothing is to be done.
cmake --build build --target ai -- --quiet >&2
export AI_HOME="${AI_HOME:-$PWD/ai-home}"
mkdir -p "$AI_HOME/image"
# The pictures that come with the Ai (its icon); a picture already in the start folder is kept.
cp -n image/* "$AI_HOME/image/" 2>/dev/null || true
exec build/ai "$@"

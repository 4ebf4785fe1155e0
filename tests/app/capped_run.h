// Runs of the real program as the big-file faults were seen: under an address-space cap, with big
// files made cheaply (sparse) or as they cost (empty lines).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_run.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AI_TEST_ASAN 1
#endif

namespace program_run {

inline constexpr std::uintmax_t kGiB = std::uintmax_t(1) << 30;

// Options for a run under a 4 GiB address-space cap, which a file read whole beyond its bound runs
// into, with a guard of `seconds` against a stall. (The sanitizer build reserves terabytes of
// shadow address space and cannot start under such a cap: it runs without one, and its program,
// checked at every access, reads a file several times slower, so its guard is longer.)
inline RunOptions CappedRun(int seconds) {
  RunOptions options;
#ifndef AI_TEST_ASAN
  options.timeoutSeconds = seconds;
  options.prefix = "prlimit --as=" + std::to_string(4 * kGiB) + " --";
#else
  options.timeoutSeconds = 8 * seconds;
#endif
  return options;
}

// A file of `bytes` of CR LF pairs (an odd last byte is a CR), written a few megabytes at a time.
inline void MakeEmptyLines(const std::filesystem::path& path, std::uintmax_t bytes) {
  std::string chunk;
  for (int i = 0; i < (1 << 19); ++i) chunk += "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::uintmax_t left = bytes; left > 0;) {
    const std::size_t n = std::size_t(std::min<std::uintmax_t>(left, chunk.size()));
    out.write(chunk.data(), std::streamsize(n));
    left -= n;
  }
}

// A sparse file of `bytes`: no block of it is written.
inline void MakeSparse(const std::filesystem::path& path, std::uintmax_t bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(path, bytes);
}

}  // namespace program_run

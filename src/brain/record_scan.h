// Reading raw cell records straight from the store file, for the in-memory indexes that are
// built by one pass over the whole store when it is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "brain/brain_cell.h"

namespace brain {

// The text field at `at` up to its closing zero (at most 255 bytes).
std::string_view RecordText(const unsigned char* record, std::size_t at);
// The little-endian 32-bit integer field at `at` (inline: the index scan reads dozens per record).
inline std::int32_t RecordInt(const unsigned char* record, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(record[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}
// Puts value into the 32-bit integer field at `at`, little-endian as RecordInt reads it.
inline void SetRecordInt(unsigned char* record, std::size_t at, std::int32_t value) {
  const std::uint32_t u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) record[at + std::size_t(i)] = static_cast<unsigned char>(u >> (8 * i));
}

// Reads every record of the store in cell order, in large chunks (one read call per chunk), and
// hands each to visit; a partial last record reads as zero bytes after the file end. onCount gets
// the number of records before the first visit. False when the file can't be opened or read.
bool ScanRecords(const std::filesystem::path& store, const std::function<void(std::int64_t records)>& onCount,
                 const std::function<void(int cell, const unsigned char* record)>& visit);

}  // namespace brain

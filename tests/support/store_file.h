// The store file of a program that is not running, changed the way a test prepares it.
#pragma once

#include <filesystem>
#include <fstream>

#include "brain/brain_cell.h"

// Appends the cell to the store file as its last cell: the header names it as the last cell and,
// when `sorted`, as the end of the sorted cells too, so the program starts without sorting again.
// The cell's number, or 0 when the file cannot be read or written.
inline int AppendCellToStore(const std::filesystem::path& store, const brain::BrainCell& cell, bool sorted = true) {
  std::fstream file(store, std::ios::binary | std::ios::in | std::ios::out);
  brain::CellBytes bytes{};
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return 0;
  brain::BrainCell header;
  brain::DecodeCell(bytes, header);
  const int n = header.NodeToCell[0] + 1;
  header.NodeToCell[0] = n;
  if (sorted) header.NodeToNode[0] = n;
  brain::EncodeCell(header, bytes);
  file.seekp(0);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  brain::EncodeCell(cell, bytes);
  file.seekp(std::streamoff(n - 1) * std::streamoff(brain::kCellSize));
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file.good() ? n : 0;
}

// Registers of the download notice and the file-write flag, reset after each input.
#pragma once

#include <cstdint>

namespace keywords {

struct DownloadRegisters {
  std::uint8_t FileWriteOn = 0;
  int DownloadNoticeValue = 0;
};

}  // namespace keywords

// Registers of downloads, the text extraction and the word tools.
#pragma once

#include <cstdint>
#include <string>

#include "keywords/download_worker.h"

namespace keywords {

inline constexpr int kSearchEngineCell = 910;
inline constexpr int kDownloadWaitCell = 1503;
inline constexpr int kDownloadCounter = 146;         // statistics counter of downloads
inline constexpr int kDownloadSilenceMs = 30000;     // a server silent this long ends a download
inline constexpr int kDownloadTotalMs = 120000;      // a download not over after this long ends
inline constexpr std::uint64_t kDownloadMaxBytes = std::uint64_t(64) << 20;   // larger answers are refused

struct DownloadRegisters {
  std::uint8_t FileWriteOn = 0;
  int DownloadNoticeValue = 0;

  std::string DownloadURL;         // the address of the next download
  std::string DownloadFileName;    // its local file
  int DownloadResult = 0;          // 1 while a download runs, then its result code (0 = success)
  std::uint8_t DownloadWait = 0;   // 1 while "filedownloadthread" waits for its thread
  DownloadWorker DownloadThread;   // the download thread of "filedownloadthread"
  int ThreadRunning = 0;           // 1 from the start of the download thread until it is joined
  int DLFCell = 0;                 // the cell describing a requested download (f8, f10 address, f9 file)
  bool DLFReadBack = false;        // the download of DLFCell ended well: the main tick reads its page back
  int DownloadSilenceMs = kDownloadSilenceMs;   // fixed, as the two limits below; tests shorten them
  int DownloadTotalMs = kDownloadTotalMs;
  std::uint64_t DownloadMaxBytes = kDownloadMaxBytes;
  int DownloadDoneCell = 0;        // the cell a non-waiting thread download activates when it ends
  bool DownloadDoneReport = false; // whether that thread download sets cell 1503 when it ends

  std::uint64_t WordStoreStamp = 0;   // the store's word-change count when WordStore was built
  std::string TextStore;   // " " + each distinct segment of the last extraction + " "
  std::string FSTBuffer;   // lines of FileSortTwo collected in append mode
};

}  // namespace keywords

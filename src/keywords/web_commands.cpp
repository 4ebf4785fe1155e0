/*
 * Runs the keyword commands for downloads, word sorting and word extraction, mostly by copying or
 * checking parameters and calling the function that does the work. Downloads made inside the
 * program take their address and file name from DownloadURL and DownloadFileName, so these are set
 * before the call. KwFileDownloadWait has the most paths: it downloads directly, on a thread it
 * waits for, or on a thread left running, and the outcome is reported to a cell at once or when
 * the thread ends.
 */
#include "keywords/web_commands.h"

#include <filesystem>

#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "keywords/download.h"
#include "core/named_file.h"
#include "keywords/file_sort.h"
#include "keywords/keyword_table.h"
#include "keywords/text_extraction.h"
#include "platform/url_download.h"

namespace keywords {

namespace {

constexpr auto kPumpEvery = std::chrono::milliseconds(20);

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

int RQWeight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

// Lets window messages run until the download thread has ended (or was stopped); stops it when
// the Ai ends meanwhile.
void WaitForDownloadThread(Ai& ai) {
  auto& kw = ai.keywords;
  const EndWatch end(ai);
  while (kw.DownloadWait == 1) {
    ai.platform.loop().PumpPending();
    if (end.Ended()) {
      StopDownloadThread(ai);
      break;
    }
    // Waits up to 20 ms at a time, so window messages keep being handled in between. The loop also
    // ends when the thread is neither done nor started, as after a stop by a pumped message, since
    // DownloadWait might then stay 1.
    if (kw.DownloadWait == 1 && !kw.DownloadThread.WaitDone(kPumpEvery) && !kw.DownloadThread.Started()) break;
  }
}

}  // namespace

void KwFileGetSort(Ai& ai) { FileGetSort(ai); }

void KwFileSort(Ai& ai) {
  const std::string& file = ai.keywords.KeywordFileParam;
  // Both names must be allowed before the sort runs: for words.txt these are words.txt and
  // words.txtx.
  if (core::FileAllowed(ai, file, "filesort") && core::FileAllowed(ai, file + "x", "filesort")) SortWords(ai, file);
}

void KwCheckWordsBV(Ai& ai) { ShowMsg(ai, "Disabled for now!", "Stop"); }

void KwFileSortTwo(Ai& ai) {
  auto& p = ai.pipeline;
  p.ToPrint = FileSortTwo(ai, ai.brain.NNExpandedFields.Translation1, ai.keywords.KeywordF11, "w");
  // An empty result leaves ReplyQuality as it was, but still empties SwopVar below.
  if (!p.ToPrint.empty()) p.ReplyQuality = RQWeight(ai, 2);
  ai.engine.SwopVar = p.ToPrint;
}

void KwFileSortThree(Ai& ai) {
  FileSortTwoFile(ai, ai.keywords.KeywordFileParam);
}

void KwFileSortFour(Ai& ai) {
  const std::string& file = ai.keywords.KeywordFileParam;
  if (!core::FileAllowed(ai, file, "filesortfour") || !core::FileAllowed(ai, file + "x", "filesortfour")) return;
  ExtractWordsFile(ai, ai.keywords.KeywordFileParam, ai.brain.NNExpandedFields.Translation4);
  if (!ai.pipeline.ToPrint.empty()) ai.pipeline.ReplyQuality = RQWeight(ai, 7);
}

void KwFindKeywords(Ai& ai) { FindKeywords(ai); }

void KwStopDownload(Ai& ai) {
  StopDownloadThread(ai);
  ai.keywords.DownloadState = 0;
}

void KwDownloadFileInternal(Ai& ai) {
  auto& kw = ai.keywords;
  kw.DownloadURL = kw.KeywordFileParam;
  kw.DownloadFileName = kw.KeywordF10;
  DownLoadFile(ai);
}

void KwFileDownload(Ai& ai) {
  auto& kw = ai.keywords;
  ShowLine(ai, "GET:        DLF using external program...");
  if (!ai_text::WriteLines(HomePath(ai, "dlf_info.txt"), {kw.KeywordFileParam, kw.KeywordF10})) {
    ShowLine(ai, "GET:        error 8, unable to create information file");
    return;
  }
  // With Firewall at 1 the information file is already written, but the program is not started and
  // no further status line is shown.
  if (ai.shell.Firewall == 1) return;
  const std::filesystem::path program = HomePath(ai, "dlf.exe");
  if (ai.platform.programs().Start(program, {}))
    ShowLine(ai, "GET:        download activated, check dlf_output.txt for status");
  else
    ShowLine(ai, "GET:        error 9, unable to start " + program.string());
}

void KwFileDownloadWait(Ai& ai) {
  auto& kw = ai.keywords;
  const bool onThread = kw.CreateAReply == "filedownloadthread";
  const int f1 = ai.brain.NNExpandedFields.Translation1;
  const bool wait = ai.brain.NNExpandedFields.Translation3 == 4;
  std::error_code ec;
  // This overload reports failure through ec instead of throwing, so a file that cannot be removed
  // does not stop the download.
  std::filesystem::remove(HomePath(ai, "dlf_output.txt"), ec);
  const int cell = ai_text::ValInt(kw.KeywordF7);
  kw.DownloadFileName = kw.KeywordFileParam;
  kw.DownloadURL = kw.KeywordF10;
  // The reply text comes from the input: escaped, it cannot change the address around it.
  if (f1 == 1) kw.DownloadURL += platform::UrlEscape(ai.pipeline.ToPrint);

  // Only a thread left running clears reportNow. A disallowed, busy or failed request is still
  // reported below, and refused is set for the busy case alone.
  bool reportNow = true, refused = false;
  if (!DownloadFileAllowed(ai)) {
    // Refused by the Firewall: reported as a failed download.
  } else if (!onThread) {
    ShowLine(ai, "GET:        atempting to access internet...downloading...");
    DownLoadFile(ai);
  } else if (kw.ThreadRunning == 1 || kw.DownloadThread.Started()) {
    // One download thread at a time: this one is reported to cell 1503 as a failed download.
    ShowLine(ai, "GET:        Download already in progress...");
    refused = true;
  } else {
    // Set before the thread starts: set afterwards, it could overwrite a change made by a download
    // that had already ended, and the wait loop runs while it is 1.
    kw.DownloadWait = wait ? 1 : 0;
    if (!StartDownloadThread(ai)) {
      ShowMsg(ai, "Error: could not create DLF thread", "Error");
      ShowLine(ai, "GET:        atempting to access internet...Error can't create thread...");
      kw.DownloadWait = 0;
    } else {
      ShowLine(ai, "GET:        atempting to access internet...downloading using thread...");
      if (wait) {
        WaitForDownloadThread(ai);
      } else {
        // The thread reports to cell 1503 and activates the cell when its download has ended.
        kw.DownloadDoneCell = cell;
        kw.DownloadDoneReport = true;
        reportNow = false;
        ai.platform.loop().PumpPending();
      }
    }
  }
  if (reportNow) {
    ReportDownloadToCell(ai, cell, refused);
    Trace(ai, "FileDownload...finished");
  }
  kw.CreateAReply.clear();
}

}  // namespace keywords

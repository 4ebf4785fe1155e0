#include "keywords/download.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "engine/activation.h"
#include "core/named_file.h"
#include "keywords/text_extraction.h"
#include "pipeline/say_print.h"
#include "platform/url_download.h"

namespace keywords {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr auto kPumpEvery = std::chrono::milliseconds(20);

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

struct DownloadJob {
  std::string url;
  std::filesystem::path file;
};

// The first steps of a download, on the GUI thread: count it, say it, mark it running and take
// the address and the file as they are now.
DownloadJob BeginDownload(Ai& ai) {
  auto& kw = ai.keywords;
  ai.shell.EventCount[kDownloadCounter] += 1;
  ShowLine(ai, "GET:        downloading: " + kw.DownloadURL);
  kw.DownloadResult = 1;
  return DownloadJob{kw.DownloadURL, FieldPath(ai, kw.DownloadFileName)};
}

// The last steps of a download, on the GUI thread, with the result code of the fetch.
void EndDownload(Ai& ai, int code) {
  auto& kw = ai.keywords;
  kw.DownloadResult = code;
  ai.platform.loop().PumpPending();
  Trace(ai, "DownLoadFile...hresult:" + NumText(code));
  ShowLine(ai, code == 0 ? "GET:        download finished...OK code:" + NumText(code)
                         : "GET:        download finished...ERROR code:" + NumText(code));
  ai.platform.loop().PumpPending();
  if (kw.DownloadState != 1) ai.shell.ScroleWords.clear();
  kw.DownloadWait = 0;
}

platform::DownloadLimits Limits(const Ai& ai) {
  const auto& kw = ai.keywords;
  return {std::chrono::milliseconds(kw.DownloadSilenceMs), std::chrono::milliseconds(kw.DownloadTotalMs),
          kw.DownloadMaxBytes};
}

// The end of the download thread, run on the GUI thread from the result the thread posted.
void DownloadThreadEnded(Ai& ai, int code) {
  auto& kw = ai.keywords;
  kw.DownloadThread.Join();
  kw.ThreadRunning = 0;
  EndDownload(ai, code);
  kw.DownloadState = 1;   // the main tick says "Download finished"
  if (kw.DownloadDoneReport) {
    kw.DownloadDoneReport = false;
    ReportDownloadToCell(ai, kw.DownloadDoneCell);
    Trace(ai, "FileDownload...finished");
  }
}

}  // namespace

bool DownloadFileAllowed(Ai& ai) {
  auto& kw = ai.keywords;
  const std::string command = kw.CreateAReply.empty() ? "DownLoadFile" : kw.CreateAReply;
  if (core::FileAllowed(ai, kw.DownloadFileName, command)) return true;
  kw.DownloadResult = platform::kDownloadWriteError;
  kw.DownloadWait = 0;
  return false;
}

void DownLoadFile(Ai& ai) {
  if (!DownloadFileAllowed(ai)) return;
  const DownloadJob job = BeginDownload(ai);
  int code = platform::kDownloadOk;
  {
    // The fetch runs beside the GUI thread, which keeps handling window messages meanwhile.
    DownloadWorker worker;
    if (worker.Start(job.url, job.file, Limits(ai), nullptr)) {
      const EndWatch end(ai);
      bool done = false;
      while (!(done = worker.WaitDone(kPumpEvery)) && !end.Ended()) ai.platform.loop().PumpPending();
      code = done ? worker.Result() : platform::kDownloadCancelled;
      worker.Stop();
    } else {
      code = platform::kDownloadWriteError;
    }
  }
  EndDownload(ai, code);
}

bool StartDownloadThread(Ai& ai) {
  auto& kw = ai.keywords;
  if (kw.ThreadRunning == 1 || kw.DownloadThread.Started()) {
    ShowLine(ai, "GET:        Download already in progress...");
    return false;
  }
  if (!DownloadFileAllowed(ai)) return false;
  const DownloadJob job = BeginDownload(ai);
  Ai* self = &ai;
  platform::EventLoop* loop = &ai.platform.loop();
  // The thread only fetches; its result reaches the registers through the GUI thread, and only
  // while this download was neither stopped nor its Ai destroyed.
  const bool started = kw.DownloadThread.Start(job.url, job.file, Limits(ai),
                                               [self, loop](int code, std::weak_ptr<void> token) {
                                                 loop->Post([self, token, code] {
                                                   if (token.lock()) DownloadThreadEnded(*self, code);
                                                 });
                                               });
  if (started) kw.ThreadRunning = 1;
  return started;
}

void StopDownloadThread(Ai& ai) {
  auto& kw = ai.keywords;
  kw.DownloadThread.Stop();
  kw.ThreadRunning = 0;
  kw.DownloadWait = 0;   // a command waiting for the thread goes on
  kw.DownloadDoneReport = false;
  ShowLine(ai, "TRD:        terminating download thread");
}

void ReportDownloadToCell(Ai& ai, int cell, bool refused) {
  if (brain::ReadCell(ai, kDownloadWaitCell)) {
    ai.brain.NNExpandedFields.InputCode = !refused && ai.keywords.DownloadResult == 0 ? "110000000" : "001100000";
    brain::WriteCell(ai, kDownloadWaitCell);
  }
  if (cell >= 2) engine::NNActivateCell(ai, cell, "downloadfilewait");
}

bool GetDownloadInfo(Ai& ai) {
  auto& kw = ai.keywords;
  // DLFControl leaves the address in DownloadFileName and the file in DownloadURL.
  kw.KeywordFileParam = kw.DownloadURL;
  kw.KeywordF10 = kw.DownloadFileName;
  if (!kw.KeywordFileParam.empty() && !kw.KeywordF10.empty()) {
    kw.DownloadURL = kw.KeywordF10;
    kw.DownloadFileName = kw.KeywordFileParam;
    kw.DownloadState = 0;
    DownLoadFile(ai);
    return true;
  }
  ShowLine(ai, "GET:        error 7 missing download information");
  return false;
}

void DLFControl(Ai& ai) {
  auto& kw = ai.keywords;
  auto& p = ai.pipeline;
  const auto& a = ai.analysis;
  auto& buffer = ai.brain.NNExpandedFields;
  brain::ReadCell(ai, kw.DLFCell);
  std::string words;
  const int n = p.NumberOfWords;
  if (n >= 3 && kw.DLFActive == 0) {
    for (int k = n - 3; k <= n - 1; ++k) {
      const std::string& w = p.string5[std::size_t(std::clamp(k, 0, int(p.string5.size()) - 1))];
      const std::size_t first = w.find_first_not_of(' ');
      if (!words.empty()) words += ' ';
      if (first != std::string::npos) words += w.substr(first);
    }
    words = ai_text::Trim(ai_text::LowerCase(words));
    const std::string& ras = ai.replies.RASWordList;
    if (!ras.empty()) {
      words = ai_text::LowerCase(ras);
      while (!words.empty() && words.back() == ' ') words.pop_back();
      Trace(ai, "RAS words used for searching");
    }
    const std::string& noun = a.Noun[0];
    if (!noun.empty()) {
      if (words.empty()) words = noun;
      for (const std::string* other : {&a.SubjectWord2, &a.SubjectWord3, &a.Verb[0]})
        if (!other->empty()) words = noun + " " + *other;
    }
  } else {
    if (ai.shell.TempText.empty()) {
      ai.shell.TempText = p.string5[1] + p.string5[2];
      Trace(ai, "PrintDB = 0 so use string5 1 and 2:" + ai.shell.TempText);
    }
    words = ai_text::Trim(ai.shell.TempText);
    kw.DLFActive = 0;
  }
  kw.SearchWords = words;
  Trace(ai, "SearchWords: " + words);
  // The words come from the input: escaped, they cannot change the address around them.
  const std::string address = buffer.Translation8.str() + platform::UrlEscape(words) + buffer.Translation10.str();
  const std::string file = FieldPath(ai, buffer.Translation9.view()).string();
  buffer.Translation9 = file;
  kw.DownloadFileName = address;
  kw.DownloadURL = file;
  ShowLine(ai, "PR:  STSE:  DLFControl: " + address);
  kw.DownloadState = 2;
  if (ai.shell.CheckBox6 != 1) Notifications(ai, "Downloading file...");
  kw.DLFReadBack = false;
  if (GetDownloadInfo(ai) && kw.DownloadResult == 0) {
    kw.DLFReadBack = true;
    kw.DownloadState = 1;   // the main tick says "Download finished" and reads the page back
  }
}

void SecondPartDLF(Ai& ai) {
  auto& kw = ai.keywords;
  if (kw.DLFCell < 1 || !brain::ReadCell(ai, kw.DLFCell)) return;
  // Kept before the extraction, which may read other cells through the buffer.
  const std::string file = ai.brain.NNExpandedFields.Translation9.str();
  if (!core::FileAllowed(ai, file, "SecondPartDLF") || !core::FileAllowed(ai, file + "x", "SecondPartDLF")) return;
  ExtractWordsFile(ai, file, 1);
  const std::string& words = kw.SearchWords;
  const std::size_t blank = words.find(' ');
  const std::string firstWord = blank == std::string::npos ? "" : ai_text::Trim(words.substr(0, blank));
  std::string answer;
  if (const auto lines = core::ReadNamedLines(ai, file + "x", "SecondPartDLF", ai_text::FileKind::kText)) {
    std::string first, withWords, withFirstWord;
    bool haveFirst = false;
    for (const std::string& line : *lines) {
      if (!haveFirst) {
        first = line;
        haveFirst = true;
      }
      if (Contains(line, words)) withWords = line;
      if (!firstWord.empty() && Contains(line, firstWord)) withFirstWord = line;
    }
    answer = !withFirstWord.empty() ? withFirstWord : !withWords.empty() ? withWords : first;
  }
  pipeline::SayPrint(ai, answer, "SPDLFRebuild");
}

void SecondPartDLFCall(Ai& ai) { SecondPartDLF(ai); }

}  // namespace keywords

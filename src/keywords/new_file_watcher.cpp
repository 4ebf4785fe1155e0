#include "keywords/new_file_watcher.h"

#include <filesystem>

#include "brain/brain_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/folder_list.h"
#include "core/named_file.h"

namespace keywords {

void ScanForNewJpg(Ai& ai) {
  auto& k = ai.keywords;
  brain::ReadCell(ai, kNewImageCell);
  const std::string extension =
      ai.brain.NNExpandedFields.Translation11.empty() ? std::string(".jpg") : ai.brain.NNExpandedFields.Translation11.str();
  const std::string pattern = CellPattern(ai, k.KeywordFileParam);
  int count = 0;
  std::string lastMatch;
  std::error_code ec;
  const std::string folder = PatternFolder(pattern);
  if (!pattern.empty() && !core::FileAllowed(ai, folder, k.KeywordFileParam, "filescanfornew")) return;
  if (pattern.empty() || !std::filesystem::is_directory(folder.empty() ? "." : folder, ec)) {
    ShowMsg(ai, "Can't open folder...", "Stop...");
  } else {
    // Every name the search gives counts, folders too (a new subfolder is a change), with "."
    // and ".." where the pattern matches them, and once more for the end of the search.
    const std::vector<FolderEntry> entries = ListPattern(pattern);
    const int dots = DotNamesMatched(pattern);
    for (const FolderEntry& entry : entries)
      if (entry.name.find(extension) != std::string::npos) lastMatch = entry.name;
    if (!entries.empty() || dots > 0) count = int(entries.size()) + dots + 1;
  }
  int& previous = k.SNFNumberOfFiles[k.KeywordCellNumber];
  if (count == previous) return;
  k.ScanNewJpgFlag = 1;
  previous = count;
  ai.shell.ScroleWords = ai_text::Cut254("DIR:        Filename: " + lastMatch);
  Scrole(ai);
}

void FileScanForNew(Ai& ai) {
  auto& k = ai.keywords;
  k.ScanNewJpgFlag = 0;
  ScanForNewJpg(ai);
  std::string& input = k.ScanNewJpgFlag == 1 ? k.KeywordF8 : k.KeywordF10;
  if (!input.empty()) {   // an empty text would only empty a waiting put-in slot
    PutInInput(ai, input);
    input += ' ';
  }
  ai.shell.ScroleWords = ai_text::Cut254("SNF:        " + input + "SNFNumberOfFiles:" +
                                         ai_text::NumText(k.SNFNumberOfFiles[k.KeywordCellNumber]) + " ");
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
  ai.pipeline.ReplyQuality = 2 * ai.shell.RQWeights[17];
}

}  // namespace keywords

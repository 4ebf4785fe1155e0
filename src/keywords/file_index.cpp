#include "keywords/file_index.h"

#include <filesystem>

#include "brain/brain_file.h"
#include "brain/field_checks.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/named_file.h"
#include "keywords/folder_list.h"

namespace keywords {

namespace {

// Writes the defaults just taken into the keyword cell, so the cell shows what the index used.
void WriteDefaultsBack(Ai& ai, int field, const std::string& value) {
  const int cell = ai.keywords.KeywordCellNumber;
  if (cell < 2 || !brain::ReadCell(ai, cell)) return;
  ai.brain.NNExpandedFields.TextFieldF(field) = value;
  brain::WriteCell(ai, cell);
}

}  // namespace

bool IndexablePath(std::string_view path) {
  if (path.find("NewBrainData.txt") != std::string_view::npos) return false;
  for (std::size_t back : {4, 5, 6})
    if (path.size() >= back && path[path.size() - back] == '.') return true;
  return false;
}

void BuildFileIndex(Ai& ai) {
  auto& k = ai.keywords;
  const std::string home = brain::StartFolderText(ai);
  if (k.KeywordF10.empty()) {
    k.KeywordF10 = home + std::string(kDefaultIndexFile);
    WriteDefaultsBack(ai, 10, k.KeywordF10);
  }
  if (k.KeywordFileParam.empty()) {
    k.KeywordFileParam = home + "text/*.*";
    WriteDefaultsBack(ai, 9, k.KeywordFileParam);
  }
  const std::string indexName = k.KeywordF10, folderName = k.KeywordFileParam;
  k.KeywordF10 = FieldPath(ai, k.KeywordF10).string();
  k.KeywordFileParam = CellPattern(ai, k.KeywordFileParam);
  if (k.KeywordF11.empty()) {
    k.KeywordF11 = std::string(kDefaultExtensions);
    WriteDefaultsBack(ai, 11, k.KeywordF11);
  }

  // With the Firewall on, neither the folders listed nor the index may lie outside the start folder.
  const std::string command = k.CreateAReply.empty() ? "fileindex" : k.CreateAReply;
  if (!core::FolderAllowed(ai, PatternFolder(k.KeywordFileParam), folderName, command) ||
      !core::FileAllowed(ai, k.KeywordF10, indexName, command))
    return;

  FindDIRNames(ai);

  const bool append = k.CreateAReply == "fileindexappend";
  int count = 0;
  // The index is opened only once the folder list has been read: a list that does not open leaves
  // the index as it was.
  const auto folders = ai_text::ReadLines(ai, HomePath(ai, "data/DirNames.txt"), ai_text::FileKind::kFileList);
  ai_text::OutFile index;
  if (folders) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(k.KeywordF10).parent_path(), ec);
    core::OpenNamedOutput(ai, index, k.KeywordF10, indexName, command,
                    append ? ai_text::WriteMode::kAppend : ai_text::WriteMode::kTruncate);
  }
  if (folders && index) {
    for (const std::string& line : *folders) {
      k.KeywordFileParam = line;
      const std::string folder = PatternFolder(line);
      for (const FolderEntry& entry : ListPattern(line)) {
        if (!ExtensionListed(entry.name, k.KeywordF11)) continue;
        const std::string path = folder + entry.name;
        if (!IndexablePath(path)) continue;
        index << path << "\r\n";
        ++count;
      }
    }
    index.close();
    ai.platform.loop().PumpPending();
  }
  ai.shell.ScroleWords = "DIR: NO:" + ai_text::NumText(count) + " files found, result in: " + k.KeywordF10;
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
}

}  // namespace keywords

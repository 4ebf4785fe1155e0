#include "keywords/folder_list.h"

#include <fnmatch.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "core/status_line.h"
#include "core/text.h"
#include "core/output_file.h"
#include "core/text_file.h"
#include "pipeline/show_pass.h"
#include "core/named_file.h"

namespace keywords {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPasses = 10000;
constexpr const char* kDirNames = "data/DirNames.txt";
constexpr const char* kSearchTemp = "data/searchtemp.txt";

std::string NamePart(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  return std::string(slash == std::string_view::npos ? pattern : pattern.substr(slash + 1));
}

void ErrorText(Ai& ai, const std::string& text) {
  ai.shell.LogFields[3] = text;
  Trace(ai, text);
}

}  // namespace

std::string PatternFolder(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

std::vector<FolderEntry> ListPattern(std::string_view pattern) {
  std::vector<FolderEntry> entries;
  std::string match = NamePart(pattern);
  if (match == "*.*") match = "*";
  const std::string folder = PatternFolder(pattern);
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return entries;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.empty() || fnmatch(match.c_str(), name.c_str(), 0) != 0) continue;
    std::error_code typeError;
    entries.push_back({std::move(name), it->is_directory(typeError)});
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

int DotNamesMatched(std::string_view pattern) {
  std::string match = NamePart(pattern);
  if (match == "*.*") match = "*";
  return (fnmatch(match.c_str(), ".", 0) == 0 ? 1 : 0) + (fnmatch(match.c_str(), "..", 0) == 0 ? 1 : 0);
}

std::string CellPattern(const Ai& ai, std::string_view pattern) {
  if (pattern.empty()) return {};
  return FieldPath(ai, pattern).string();
}

bool ExtensionListed(std::string_view name, std::string_view extensions) {
  // The last three characters of the name (the whole of a shorter one) must stand somewhere in
  // the list, letter case counting: " TXT txt " takes B.TXT, "htm" takes page.htm but not
  // page.html, whose last three are "tml".
  if (name.empty()) return false;
  const std::string_view last = name.substr(name.size() - std::min<std::size_t>(3, name.size()));
  return extensions.find(last) != std::string_view::npos;
}

void FindDIRNames(Ai& ai) {
  auto& k = ai.keywords;
  if (k.KeywordFileParam.empty()) {
    ErrorText(ai, "No folder set in field 9 Error...FindDIRNames...");
    return;
  }
  const std::string root = CellPattern(ai, k.KeywordFileParam);
  if (!core::FolderAllowed(ai, PatternFolder(root), k.KeywordFileParam, "FindDIRNames")) return;
  const fs::path listPath = HomePath(ai, kDirNames);
  std::error_code ec;
  fs::create_directories(listPath.parent_path(), ec);
  ai_text::OutFile list(listPath);
  if (!list.is_open())
    ErrorText(ai, "Unable to append file Message...FindDIRNames...");

  // The walk goes through the list in the order it is written: every folder of line p is
  // appended while line p is expanded. It starts afresh on every call.
  std::deque<std::string> queue{root};
  if (list) list << root << "\r\n";
  int folders = 0;
  for (int pass = 1; !queue.empty(); ++pass) {
    const std::string line = std::move(queue.front());
    queue.pop_front();
    const std::string parent = PatternFolder(line);
    for (const FolderEntry& entry : ListPattern(line)) {
      if (!entry.isFolder) continue;
      const std::string child = parent + entry.name + "/*.*";
      if (child.find("//") != std::string::npos) continue;
      // A folder reached through a link may lead out of the start folder: the Firewall is asked
      // for every folder the walk enters, not only for the first.
      if (!core::FolderAllowed(ai, parent + entry.name, parent + entry.name, "FindDIRNames")) continue;
      Notifications(ai, "Folder: " + entry.name);
      if (list) list << child << "\r\n";
      queue.push_back(child);
      ++folders;
    }
    if (pass >= kMaxPasses) {
      ErrorText(ai, "Control Stop Message...FindDIRNames...");
      break;
    }
    pipeline::ShowPass(ai);
    ai.platform.loop().PumpPending();
  }
  list.close();
  ai.shell.ScroleWords = "DIR: NO:" + ai_text::NumText(folders) + " folders found, result in: ...data/DirNames.txt ";
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
}

void ListFolderToSearchTemp(Ai& ai) {
  const auto& k = ai.keywords;
  const fs::path listPath = HomePath(ai, kSearchTemp);
  std::error_code ec;
  fs::create_directories(listPath.parent_path(), ec);
  ai_text::OutFile list(listPath);
  if (!list.is_open()) return;
  const std::string pattern = CellPattern(ai, k.KeywordFileParam);
  if (pattern.empty() || !core::FolderAllowed(ai, PatternFolder(pattern), k.KeywordFileParam, "foldersearch")) return;
  const std::string folder = PatternFolder(pattern);
  for (const FolderEntry& entry : ListPattern(pattern))
    if (k.KeywordF11.empty() || ExtensionListed(entry.name, k.KeywordF11)) list << folder << entry.name << "\r\n";
}

}  // namespace keywords

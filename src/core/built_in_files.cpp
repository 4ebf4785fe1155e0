#include "core/built_in_files.h"

#include <system_error>

#include "core/output_file.h"

namespace core {

bool WriteWhenMissing(const std::filesystem::path& file, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(file, ec)) return true;
  fs::create_directories(file.parent_path(), ec);
  // Written beside the file first and then renamed (ai_text::ReplaceFile), so a file cut short is
  // never left in place and a link planted at either name is never written through.
  return ai_text::ReplaceFile(file, [bytes](std::ostream& out) {
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
  });
}

bool InstallAiIcon(const Ai& ai) { return WriteWhenMissing(HomePath(ai, kAiIconFile), kAiIconBytes); }

}  // namespace core

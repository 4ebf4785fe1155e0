#include "core/built_in_files.h"

#include <fstream>
#include <system_error>

namespace core {

bool WriteWhenMissing(const std::filesystem::path& file, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(file, ec)) return true;
  fs::create_directories(file.parent_path(), ec);
  const fs::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, file, ec);
  if (ec) fs::remove(part, ec);
  return fs::exists(file, ec);
}

bool InstallAiIcon(const Ai& ai) { return WriteWhenMissing(HomePath(ai, kAiIconFile), kAiIconBytes); }

}  // namespace core

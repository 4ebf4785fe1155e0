// The settings file data/AiSettings.dat as start-up reads it, whatever its bytes.
#include "fuzz_support.h"
#include "shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  fuzz::WriteFile(shell::SettingsFilePath(t.ai()), fuzz::Text(data, size));
  shell::LoadSettings(t.ai());
  t.RemoveDataFiles("AiSettings_damaged");
  t.ForgetRecords();
  return 0;
}

#include "support/test_ai.h"

#include <stdlib.h>

#include <stdexcept>

#include "brain/brain_file.h"
#include "shell/connect_services.h"

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ai-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestAi::TestAi(unsigned seed) : ai_(std::make_unique<Ai>(platform_, folder_.path(), seed)) {
  shell::ConnectShellServices(*ai_);
}

void TestAi::OpenStore() {
  std::filesystem::create_directories(home() / "data");
  if (!brain::OpenBrainFile(*ai_)) throw std::runtime_error("cannot open the store");
}

brain::BrainCell TestAi::Cell(int n) {
  const brain::BrainCell saved = ai_->brain.NNExpandedFields;
  // A cell the file does not hold is blank (reading it leaves the buffer as it was).
  brain::BrainCell cell;
  if (brain::ReadCell(*ai_, n)) cell = ai_->brain.NNExpandedFields;
  ai_->brain.NNExpandedFields = saved;
  return cell;
}

void TestAi::PutCell(int n, const brain::BrainCell& cell) {
  ai_->brain.NNExpandedFields = cell;
  brain::WriteCell(*ai_, n);
}

std::vector<std::string> TestAi::StatusLines() { return platform_.headlessUi().StatusLines(); }

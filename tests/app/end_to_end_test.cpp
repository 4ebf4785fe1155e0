// The real program on the terminal front end, as a person or a script uses it.
#include <gtest/gtest.h>
#include <vector>

#include "app/program_run.h"
#include "brain/brain_file.h"
#include "support/test_ai.h"

using program_run::ProgramRun;
using program_run::ReadAll;

namespace {

ProgramRun RunAi(const std::filesystem::path& home, const std::string& input, const std::string& args = "",
                 const std::string& display = program_run::kNoDisplay) {
  program_run::RunOptions options;
  options.args = args;
  options.display = display;
  return program_run::RunAi(home, input, options);
}

}  // namespace

TEST(EndToEnd, TalksOnTheTerminalAndShutsDownInOrder) {
  TempFolder folder;
  const ProgramRun run = RunAi(folder.path(), "dog is a noun\nwhat is dog\n");
  const auto home = folder.path() / "ai";
  ASSERT_EQ(run.status, 0) << run.err;

  // The second line is answered from what the first taught; every reply is one line.
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out;

  // Both lines were typed in and taken.
  EXPECT_NE(run.err.find("IN:         dog is a noun"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("IN:         what is dog"), std::string::npos) << run.err;

  // The store: whole cells, kept open for the run and copied at start.
  const auto store = home / "data/BrainDatabase.dat";
  ASSERT_TRUE(std::filesystem::exists(store));
  EXPECT_EQ(std::filesystem::file_size(store) % 5108, 0u);
  EXPECT_GE(std::filesystem::file_size(store), 2004u * 5108) << "a new store has its cells up to 2004";
  EXPECT_TRUE(std::filesystem::exists(home / "data/BrainDatabase.bak"));

  // The shutdown wrote the window place into the settings file (records 38, 39, 44, 45).
  const std::string settings = ReadAll(home / "data/AiSettings.dat");
  ASSERT_EQ(settings.size(), 58500u) << "a complete settings file";
  const auto recordText = [&](int n) { return std::string(settings.c_str() + (n - 1) * 260 + 4); };
  EXPECT_EQ(recordText(38), " 0");
  EXPECT_EQ(recordText(39), " 0");
  EXPECT_GE(std::atoi(recordText(44).c_str()), 300) << recordText(44);
  EXPECT_EQ(recordText(45), " 600");
}

TEST(EndToEnd, EmptyInputStartsAndStopsCleanly) {
  TempFolder folder;
  const ProgramRun run = RunAi(folder.path(), "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("GO:         Ai start activating timer..."), std::string::npos) << run.err;
}

TEST(EndToEnd, ADisplayThatCannotBeReachedLeavesTheTerminal) {
  // A display named but not there (a stale DISPLAY after a remote login): the terminal front end.
  TempFolder folder;
  const ProgramRun run =
      RunAi(folder.path(), "dog is a noun\nwhat is dog\n", "", "env -u WAYLAND_DISPLAY DISPLAY=:4093");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out << run.err;
}

namespace {

// Writes word cells after the last cell of the store in home/ai, as the cell editor would.
void AddWords(const std::filesystem::path& aiHome, const std::vector<std::pair<std::string, int>>& words) {
  platform::HeadlessPlatform platform;
  Ai ai(platform, aiHome);
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  brain::ReadCell(ai, brain::kHeaderCell);
  int last = ai.brain.NNExpandedFields.NodeToCell[0];
  for (const auto& [word, type] : words) {
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation4 = type;
    c.Emotion = "<f:1>";
    ai.brain.NNExpandedFields = c;
    ASSERT_TRUE(brain::WriteCell(ai, ++last));
  }
  brain::ReadCell(ai, brain::kHeaderCell);
  ai.brain.NNExpandedFields.NodeToCell[0] = last;
  ASSERT_TRUE(brain::WriteCell(ai, brain::kHeaderCell));
  brain::CloseBrainFile(ai);
}

// Sets the value (a check box) or the text of a record of the settings file.
void SetSettingsRecord(const std::filesystem::path& file, int record, int value, const std::string& text = "") {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  const std::streamoff at = std::streamoff(record - 1) * 260;
  f.seekp(at);
  const unsigned char v[4] = {static_cast<unsigned char>(value), 0, 0, 0};
  f.write(reinterpret_cast<const char*>(v), 4);
  if (!text.empty()) {
    std::string padded = text;
    padded.resize(256, '\0');
    f.write(padded.data(), 256);
  }
}

}  // namespace

TEST(EndToEnd, RecurringSentenceCodesAreLearntFromShortTermMemory) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  ASSERT_EQ(RunAi(folder.path(), "").status, 0);   // a new store and settings file
  const auto settings = home / "data/AiSettings.dat";
  SetSettingsRecord(settings, 21, 1);        // "SC learning" on
  SetSettingsRecord(settings, 35, 0, "6");   // six entries of short-term memory
  SetSettingsRecord(settings, 127, 0);       // the sentence type learns no codes itself (weight 27)
  AddWords(home, {{"dog", 2}, {"cat", 2}, {"bird", 2}, {"eats", 4}, {"sees", 4}, {"big", 3}, {"small", 3}});

  const std::string conversation =
      "dog eats cat\ncat sees bird\nbird eats dog\nbig dog sees small cat\nsmall bird eats big dog\n"
      "cat eats bird\ndog sees cat\nbig cat eats small bird\nbird sees dog\nsmall dog sees big cat\n"
      "cat eats dog\nbig bird sees small dog\n";
  const ProgramRun run = RunAi(folder.path(), conversation);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("putting into BD: "), std::string::npos) << run.err;

  // The store now holds sentence-code cells for the codes that recurred.
  platform::HeadlessPlatform platform;
  Ai ai(platform, home);
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  brain::ReadCell(ai, brain::kHeaderCell);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  std::vector<std::string> learnt;
  for (int n = 2000; n <= last; ++n) {
    brain::ReadCell(ai, n);
    const auto& c = ai.brain.NNExpandedFields;
    if (c.Translation4 != 32) continue;
    learnt.push_back(c.Translation6.str());
    EXPECT_NE(c.Translation11.str().find("  is the sentence code for, "), std::string::npos) << n;
    EXPECT_EQ(c.Translation11.str(), c.Translation6.str() + "  is the sentence code for, " + c.Translation12.str());
  }
  brain::CloseBrainFile(ai);
  ASSERT_FALSE(learnt.empty()) << run.err;
  for (const std::string& code : learnt) EXPECT_TRUE(code == "%'%" || code == "&%'&%") << code;
}

TEST(EndToEnd, ABrainDatabaseReplyIsSaidWithItsTagsExpanded) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  ASSERT_EQ(RunAi(folder.path(), "").status, 0);
  SetSettingsRecord(home / "data/AiSettings.dat", 104, 9);   // the Brain Database reply weighs most (weight 4)
  AddWords(home, {{"dog", 2}, {"eats", 4}, {"%'", 135}});
  {
    // The sentence-code cell of "noun verb" replies through a template in its field 8.
    platform::HeadlessPlatform platform;
    Ai ai(platform, home);
    ASSERT_TRUE(brain::OpenBrainFile(ai));
    brain::ReadCell(ai, brain::kHeaderCell);
    const int code = ai.brain.NNExpandedFields.NodeToCell[0];
    brain::ReadCell(ai, code);
    ai.brain.NNExpandedFields.Translation7 = "every day";
    ai.brain.NNExpandedFields.Translation8 = "the <%> surely <'> <use7>";
    ASSERT_TRUE(brain::WriteCell(ai, code));
    brain::CloseBrainFile(ai);
  }
  const ProgramRun run = RunAi(folder.path(), "dog eats\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string said = run.out;
  for (char& c : said) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(said.find("the dog surely eats every day"), std::string::npos) << run.out << run.err;
  EXPECT_EQ(run.out.find('<'), std::string::npos) << run.out;
}

TEST(EndToEnd, LearningModeAsksTheTypeOfAWordAndStoresTheTypedAnswer) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  ASSERT_EQ(RunAi(folder.path(), "").status, 0);   // a new store and settings file
  SetSettingsRecord(home / "data/AiSettings.dat", 209 + 11, 1);   // "LM learning" on
  AddWords(home, {{"blorf", 0}});                                 // a word without a type

  const ProgramRun run = RunAi(folder.path(), "blorf\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The question is one of the candidate replies (on a new store the 6P method bids as high).
  EXPECT_NE(run.err.find("ST:  RQ: 3  blorf has no word type TF entry field 4 = 0"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("LM:         TF f4 updated with word type number for the word: blorf"), std::string::npos)
      << run.err;

  platform::HeadlessPlatform platform;
  Ai ai(platform, home);
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  brain::FindNNELastEntry(ai);
  const int cell = ai.brain.TFWordIndex.First("blorf", 2000, ai.brain.BDLastEntry);
  ASSERT_NE(cell, 0);
  brain::ReadCell(ai, cell);
  EXPECT_EQ(ai.brain.NNExpandedFields.Translation4, 2);
  brain::CloseBrainFile(ai);
}

TEST(EndToEnd, LearningModeAsksForAnotherWordAndLinksTheTypedAnswer) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  ASSERT_EQ(RunAi(folder.path(), "").status, 0);   // a new store and settings file
  SetSettingsRecord(home / "data/AiSettings.dat", 209 + 11, 1);   // "LM learning" on
  AddWords(home, {{"dog", 2}, {"cat", 2}});

  // Once "dog" is the subject of the talk, the cell LM_dog is made, then linked to "dog", then it
  // asks the question of cell 923; the next input "cat" answers it.
  const ProgramRun run = RunAi(folder.path(), "dog\ndog\ndog\ndog\ndog\ndog\ncat\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("give me another word to associate with dog"), std::string::npos) << run.err;

  platform::HeadlessPlatform platform;
  Ai ai(platform, home);
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  brain::FindNNELastEntry(ai);
  const int lm = ai.brain.TFWordIndex.First("LM_dog", 2000, ai.brain.BDLastEntry);
  const int cat = ai.brain.TFWordIndex.First("cat", 2000, ai.brain.BDLastEntry);
  ASSERT_NE(lm, 0) << run.err;
  brain::ReadCell(ai, lm);
  EXPECT_EQ(ai.brain.NNExpandedFields.NodeToCell[1], cat) << "node 2 links the answer's word";
  brain::CloseBrainFile(ai);
}

// An input given on the command line is the first input: answered before any typed line, and
// answered although standard input has nothing (the program waits for it before it ends).
TEST(EndToEnd, AnInputOnTheCommandLineIsAnsweredFirstAndBeforeTheEnd) {
  struct Case {
    const char* what;
    std::string stdinText;
    std::string stdinRedirect;
  };
  const Case cases[] = {
      {"standard input already at its end", "", "< /dev/null"},
      {"standard input closed", "", "<&-"},
      {"more lines on standard input", "what is dog\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    program_run::RunOptions options;
    options.args = "dog is a noun";
    options.stdinRedirect = c.stdinRedirect;
    options.timeoutSeconds = 60;
    const ProgramRun run = program_run::RunAi(folder.path(), c.stdinText, options);
    ASSERT_EQ(run.status, 0) << "the program ends by itself\n" << run.err;
    const auto taken = run.err.find("IN:         dog is a noun");
    ASSERT_NE(taken, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("IN:         dog is a noun", taken + 1), std::string::npos) << "taken once\n" << run.err;
    EXPECT_FALSE(run.out.empty()) << "the command line's input gets its reply\n" << run.err;
    if (c.stdinText.empty()) continue;
    // The typed question comes after the taught sentence, so it is answered from it.
    const auto question = run.err.find("IN:         what is dog");
    ASSERT_NE(question, std::string::npos) << run.err;
    EXPECT_LT(taken, question) << run.err;
    EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out << run.err;
  }
}

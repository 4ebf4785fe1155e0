// Names from cells and folders of the start folder that lead outside it, through the real program:
// with the Firewall on nothing outside is read, sent or written; with it off the same run does
// reach the outside file (so each case shows that its open is reached).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_run.h"
#include "brain/brain_cell.h"
#include "devices/ftp_server.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;
using program_run::AppendCell;
using program_run::ProgramRun;
using program_run::ReadAll;
using program_run::RunAi;

using program_run::PutCellAt;

void SetFirewall(const fs::path& home, bool on) {
  ASSERT_TRUE(program_run::SetSettingValue(home / "ai", program_run::kFirewallRecord, on ? 1 : 0));
}

struct FirewallCase {
  bool firewall;
};
std::string CaseName(const ::testing::TestParamInfo<FirewallCase>& info) {
  return info.param.firewall ? "FirewallOn" : "FirewallOff";
}

class OutsideNamesTest : public ::testing::TestWithParam<FirewallCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunAi(folder.path(), "").status, 0) << "a first run makes the store";
    outside = folder.path() / "outside";
    fs::create_directories(outside);
    SetFirewall(folder.path(), GetParam().firewall);
  }
  fs::path Home() const { return folder.path() / "ai"; }
  fs::path Store() const { return Home() / "data/BrainDatabase.dat"; }

  TempFolder folder;
  fs::path outside;
};

// A subject cell whose f5 names an outside file: the file's answer is given only with the
// Firewall off.
TEST_P(OutsideNamesTest, ASubjectCellReadsNoOutsideFile) {
  std::ofstream(outside / "secret.txt", std::ios::binary) << "x zebras y>SECRET LINE\r\n";
  brain::BrainCell subject;
  subject.Translation5 = (outside / "secret.txt").string();
  subject.Translation8 = "subject reply";
  subject.Translation9 = " zebras ";
  subject.Translation10 = " zebras ";
  subject.Translation11 = " zebras ";
  PutCellAt(Store(), 845, subject);

  const ProgramRun run = RunAi(folder.path(), "i like zebras\ni like zebras\nzebras are nice\n");
  ASSERT_EQ(run.status, 0) << run.err;
  if (GetParam().firewall) {
    EXPECT_EQ(run.out.find("SECRET LINE"), std::string::npos) << run.out;
    EXPECT_NE((run.out + run.err).find("file outside the start folder refused: " + subject.Translation5.str() +
                                       " call from: SubjectFileRead"),
              std::string::npos)
        << run.err;
  } else {
    EXPECT_NE(run.out.find("SECRET LINE"), std::string::npos) << run.out;
  }
}

// A typed keyword word whose "ftp" cell names an outside file: it reaches the server (a local
// pyftpdlib that takes the account) only with the Firewall off.
TEST_P(OutsideNamesTest, FtpSendsNoOutsideFile) {
  FtpServer server("ftptest", "pass-one");
  ASSERT_NE(server.port(), 0) << "pyftpdlib did not start";
  std::ofstream(outside / "secret.txt", std::ios::binary) << "the outside secret\r\n";
  brain::BrainCell ftp;
  ftp.Translation6 = "sendit";
  ftp.Translation4 = 9;
  ftp.Translation5 = "ftp";
  ftp.Translation10 = "127.0.0.1:" + std::to_string(server.port());
  ftp.Translation8 = "ftptest";
  ftp.Translation7 = "pass-one";
  ftp.Translation9 = "../outside/secret.txt";
  ftp.Translation11 = "got.txt";
  AppendCell(Store(), ftp);

  const ProgramRun run = RunAi(folder.path(), "sendit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::exists(server.root() / "got.txt"), !GetParam().firewall) << run.out << run.err;
  if (GetParam().firewall)
    EXPECT_NE((run.out + run.err).find("refused: ../outside/secret.txt call from: ftp"), std::string::npos) << run.err;
  else
    EXPECT_NE(ReadAll(server.root() / "got.txt").find("the outside secret"), std::string::npos);
}

// help/, image/ and weights/ made links to outside folders: with the Firewall on the program
// writes nothing there and says so once; with it off it writes its help page and icon there as
// before.
TEST_P(OutsideNamesTest, LinkedFoldersOfTheStartFolderAreNotWrittenThrough) {
  for (const char* name : {"help", "image", "weights"}) {
    fs::remove_all(Home() / name);
    fs::create_directories(outside / name);
    fs::create_directory_symlink(outside / name, Home() / name);
  }
  const ProgramRun run = RunAi(folder.path(), "hello there\n");
  ASSERT_EQ(run.status, 0) << run.err;
  if (GetParam().firewall) {
    for (const char* name : {"help", "image", "weights"}) EXPECT_TRUE(fs::is_empty(outside / name)) << name;
    const std::string all = run.out + run.err;
    const std::string line = "refused: help/ image/ weights/ call from: start folder";
    ASSERT_NE(all.find(line), std::string::npos) << all;
    EXPECT_EQ(all.find(line, all.find(line) + 1), std::string::npos) << "said once";
  } else {
    EXPECT_TRUE(fs::exists(outside / "help/AiHelp.html"));
    EXPECT_TRUE(fs::exists(outside / "image/VantrelAiIcon.ico"));
  }
}

INSTANTIATE_TEST_SUITE_P(Program, OutsideNamesTest, ::testing::Values(FirewallCase{true}, FirewallCase{false}),
                         CaseName);

}  // namespace

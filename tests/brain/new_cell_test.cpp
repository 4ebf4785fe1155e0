// A program killed while it adds a new cell: at the cell's own write or at the header's. Either
// way the header counts only cells the file holds whole, the next start finds nothing damaged and
// the next new cell carries on from the header.
#include "brain/new_cell.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>

#include "analysis/sc_learning.h"
#include "brain/brain_file.h"
#include "brain/store_check.h"
#include "brain/store_fixture.h"
#include "brain/translation_file.h"
#include "brain/word_index.h"
#include "core/text_file.h"

using namespace store_fixture;

namespace {

constexpr int kLast = 2004;
constexpr std::size_t kRecord = 5108;

// The descriptor this process holds the store open on.
int StoreDescriptor(TestAi& t) {
  const auto store = std::filesystem::canonical(t.ai().brain.BrainFileName);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) == store) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// Kills this process (SIGSYS) at the pwrite of fd at byte `at`, before anything is written.
void KillAtWrite(int fd, std::uint64_t at) {
  const auto arg = [](int k, bool high) {
    return std::uint32_t(offsetof(seccomp_data, args) + 8 * k + (high ? 4 : 0));   // little-endian halves
  };
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 0, 7),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg(0, false)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(fd), 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg(3, false)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(at), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg(3, true)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(at >> 32), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0)
    ::_exit(3);
}

// Runs add in a child process that is killed when it writes store record `cell`; true when the
// child died there.
bool KilledWhileWriting(TestAi& t, int cell, const std::function<void()>& add) {
  const int fd = StoreDescriptor(t);
  if (fd < 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    KillAtWrite(fd, std::uint64_t(cell - 1) * kRecord);
    add();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child shared the file but not this process's kept records: read the store afresh.
  brain::CloseBrainFile(t.ai());
  t.OpenStore();
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

// A store of last cell 2004 with a template cell and a default training file.
void MakeStore(TestAi& t) {
  t.OpenStore();
  EmptyStore(t, kLast);
  brain::BrainCell tmpl;
  tmpl.WeightsMiscVar04 = "<template tags>";
  t.PutCell(1501, tmpl);
  std::filesystem::create_directories(t.home() / "weights");
  ai_text::WriteLines(t.home() / "weights/defalt.nnt", {"111000111:000111000"});
}

void TeachWord(Ai& ai, const std::string& word) {
  ai.brain.StagingInts = {0, 1, 2, 3, 2};
  ai.brain.StagingFields = {"", "", word, "", "", "", "", "", "", ""};
  brain::PutInTF(ai);
}

void LearnSentenceCode(Ai& ai, const std::string& code) {
  ai.brain.StagingInts = {0, 0, 0, 0, 32};
  ai.brain.StagingFields = {"", "", code, "", "", "", "", "", "", ""};
  analysis::PutInBD(ai);
}

struct Case {
  const char* name;
  void (*add)(Ai&, const std::string&);
  int killedAt;        // the record being written at the kill
  bool cellInFile;     // whether the new cell's record is written in the file after the kill
};

}  // namespace

TEST(NewCell, AKillAtEitherWriteLeavesAHeaderCountingOnlyWholeCells) {
  const Case cases[] = {
      {"taught word, killed at the cell", TeachWord, kLast + 1, false},
      {"taught word, killed at the header", TeachWord, 1, true},
      {"sentence code, killed at the cell", LearnSentenceCode, kLast + 1, false},
      {"sentence code, killed at the header", LearnSentenceCode, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAi t;
    MakeStore(t);
    ASSERT_TRUE(KilledWhileWriting(t, c.killedAt, [&] { c.add(t.ai(), "dog"); })) << "the kill was not reached";

    const auto size = std::filesystem::file_size(t.ai().brain.BrainFileName);
    EXPECT_EQ(size % kRecord, 0u) << "whole records only";
    // The file grew by the new cell's record before it was written: killed at that write, the
    // record is there blank.
    EXPECT_EQ(size / kRecord, kLast + 1u);
    if (!c.cellInFile) {
      std::ifstream store(t.ai().brain.BrainFileName, std::ios::binary);
      std::string record(kRecord, '\1');
      store.seekg(std::streamoff(kLast) * std::streamoff(kRecord));
      store.read(record.data(), std::streamsize(kRecord));
      EXPECT_EQ(record, std::string(kRecord, '\0')) << "a blank record";
    }
    EXPECT_EQ(brain::HeaderLastCell(t.ai()), kLast) << "the header counts no cell it was not told of";

    // The next start finds nothing damaged, and the next new cell takes the number again.
    const brain::StoreState state = brain::CheckAndCopyStore(t.ai());
    EXPECT_FALSE(state.damaged);
    EXPECT_FALSE(std::filesystem::exists(t.home() / "data/BrainDatabase_damaged1.dat"));
    c.add(t.ai(), "cat");
    EXPECT_EQ(brain::HeaderLastCell(t.ai()), kLast + 1);
    EXPECT_EQ(std::filesystem::file_size(t.ai().brain.BrainFileName), (kLast + 1u) * kRecord);
    EXPECT_EQ(t.Cell(kLast + 1).Translation6.str(), "cat");
    EXPECT_EQ(t.ai().brain.BDLastEntry, kLast + 1);
  }
}

// Without a kill the new cell is written and counted, and the buffer holds it afterwards.
TEST(NewCell, AppendWritesTheCellThenCountsIt) {
  TestAi t;
  MakeStore(t);
  t.ai().brain.NNExpandedFields = Typed(2, "owl");
  ASSERT_TRUE(brain::AppendCell(t.ai(), kLast + 1));
  EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "owl");
  EXPECT_EQ(brain::HeaderLastCell(t.ai()), kLast + 1);
  EXPECT_EQ(t.Cell(kLast + 1).Translation6.str(), "owl");

  // A cell the file cannot take (a gap beyond its end) leaves the header alone.
  t.ai().brain.NNExpandedFields = Typed(2, "bat");
  EXPECT_FALSE(brain::AppendCell(t.ai(), kLast + 9));
  EXPECT_EQ(brain::HeaderLastCell(t.ai()), kLast + 1);
}

// The real program on the terminal front end, on stores of 10,000, 100,000 and 1,000,000 cells:
// - start-up to the first answer with an unchanged store (and, the input ending with its one line,
//   the time from that answer to the program's end); the first start after a sort (which gives
//   every cell from 1999 up its own training-file name back: a pass over the store), after 1,000
//   taught nouns (new cells of
//   the last group: nothing moves), and after 1,000 new sentence-code cells (the first group:
//   every cell above them moves); and the start after 20,000 nouns taught by the program into a
//   fresh store;
// - 10,000 questions, answered as fast as the program takes them once the start-up copy of the
//   store has ended (inputs per second to the end of the output) and the program's peak memory;
//   and as many sent at once, answered while the start-up backup may still be made;
// - a teaching run (sentences per second, peak memory against the start-up's peak);
// - the memory of a long question run: peak after the first 10,000 inputs and at the end.
//
// The stores are written straight to a file in AI_BENCH_DIR or the system's temporary folder. The
// 1,000,000-cell runs (about 5 GB of store each) only run with AI_BENCH_LARGE=1; AI_BENCH_INPUTS
// changes the number of questions, AI_BENCH_TEACH the number of taught sentences, AI_BENCH_LONG the
// inputs of the memory run; AI_BENCH_PROGRAM runs another build of the program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_home.h"
#include "brain/backup_info.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/word_index.h"
#include "shell/settings_file.h"
#include "support/test_paths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int EnvCount(const char* name, int fallback) {
  if (const char* n = std::getenv(name); n && std::atoi(n) > 0) return std::atoi(n);
  return fallback;
}

bool LargeRuns() { return std::getenv("AI_BENCH_LARGE") && std::string(std::getenv("AI_BENCH_LARGE")) == "1"; }

const char* const kNouns[] = {"dog", "cat", "bone", "fish", "ball", "mouse", "milk", "tree", "bird", "house"};

// Cells n of a filler kind (types of the last sort group, so a sort moves nothing).
void AppendCells(const std::filesystem::path& store, int first, int last, int type, const std::string& prefix) {
  std::ofstream out(store, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(std::streamoff(first - 1) * std::streamoff(brain::kCellSize));
  brain::BrainCell cell;
  brain::CellBytes bytes;
  for (int n = first; n <= last; ++n) {
    cell = brain::BrainCell{};
    const int k = n - first;
    if (type == 0 && k < int(std::size(kNouns))) {
      cell.Translation6 = kNouns[k];
      cell.Translation4 = 2;
      cell.Translation12 = "eats plays";
    } else {
      cell.Translation6 = prefix + std::to_string(n);
      cell.Translation4 = type != 0 ? type : 2 + n % 3;
    }
    cell.OwnNumberStamp = n;
    cell.Emotion = "<f:1>";
    cell.WeightsFile = brain::WordIndex::OwnTrainingFileName(n);
    brain::EncodeCell(cell, bytes);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

// Sets the header of the store in aiHome (the folder that holds data/).
void SetHeader(const std::filesystem::path& aiHome, int last, int sortedLast) {
  platform::HeadlessPlatform platform;
  Ai ai(platform, aiHome);
  brain::OpenBrainFile(ai);
  brain::ReadCell(ai, brain::kHeaderCell);
  ai.brain.NNExpandedFields.NodeToCell[0] = last;
  ai.brain.NNExpandedFields.NodeToNode[0] = sortedLast;
  ai.brain.NNExpandedFields.Translation1 = last;   // the field check's last cell
  brain::WriteCell(ai, brain::kHeaderCell);
  brain::CloseBrainFile(ai);
}

// The last cell the header of the store in aiHome names.
int HeaderLast(const std::filesystem::path& aiHome) {
  platform::HeadlessPlatform platform;
  Ai ai(platform, aiHome);
  brain::OpenBrainFile(ai);
  brain::ReadCell(ai, brain::kHeaderCell);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  brain::CloseBrainFile(ai);
  return last;
}

struct Run {
  double firstAnswerSeconds = 0;   // from the start to the first line on standard output
  double totalSeconds = 0;         // from the start to the end of the output
  long peakKb = 0;                 // the program's peak resident memory (sampled every 2 ms)
  double cpuSeconds = 0;           // the program's CPU time (user + system): on a shared machine
                                   // the wall time also holds the time spent waiting for a core
  long peakAfterKb = 0;            // peak when `markLines` output lines had been read (0: none)
  int lines = 0;
  double restSeconds = 0;          // from the start to the moment the input after the first line was sent
  double lastOutputSeconds = 0;    // from the start to the last output
  double exitSeconds = 0;          // from the start to the program's end
  double cpuAtLastOutputSeconds = 0;   // the program's CPU time when its last output was read
};

// Whether the start-up copy of the store (data/BrainDatabase.bak) is still being made.
bool CopyRunning(const std::filesystem::path& home) {
  return std::filesystem::exists(home / "ai/data/BrainDatabase.bak.new");
}

// The CPU time (user + system) a running program has used so far, in clock ticks' steps.
double CpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t name = text.rfind(')');   // the program's name may hold blanks
  if (name == std::string::npos) return 0;
  std::istringstream fields(text.substr(name + 2));
  std::string field;
  double ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k == 14 || k == 15) ticks += std::atof(field.c_str());
  return ticks / double(::sysconf(_SC_CLK_TCK));
}

long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs the program in home with `input` on standard input (closed at its end). With afterCopy, the
// input after its first line is sent once the first answer is out and the start-up copy has ended.
Run RunProgram(const std::filesystem::path& home, const std::string& input, int markLines = 0, bool afterCopy = false) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env{"AI_HOME=" + (home / "ai").string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* other = std::getenv("AI_BENCH_PROGRAM");
  std::string program = other && *other ? other : TestProgramFile();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const auto start = Clock::now();
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  std::atomic<bool> answered{false};
  double restSeconds = 0;
  std::thread writer([&, fd = in[1]] {
    const auto put = [fd](std::string_view text) {
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += std::size_t(n);
      }
      return true;
    };
    std::string_view rest = input;
    if (afterCopy) {
      const std::size_t line = std::min(input.size(), input.find('\n') + 1);
      if (put(rest.substr(0, line))) {
        while (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (CopyRunning(home)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      rest.remove_prefix(line);
    }
    restSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    put(rest);
    ::close(fd);
  });
  // The peak is read from the program's own status while it runs, to its last moment: the peak a
  // wait gives also holds this process's memory, shared with the child until it started the program.
  std::atomic<bool> ended{false};
  std::atomic<long> peakKb{0};
  std::thread sampler([&] {
    while (!ended) {
      if (const long kb = PeakKb(pid); kb > 0) peakKb = std::max(peakKb.load(), kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  Run run;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (run.lines == 0) run.firstAnswerSeconds = now;
    run.lastOutputSeconds = now;
    run.cpuAtLastOutputSeconds = CpuSecondsOf(pid);
    answered = true;
    for (ssize_t i = 0; i < got; ++i)
      if (buffer[i] == '\n' && ++run.lines == markLines) run.peakAfterKb = PeakKb(pid);
  }
  run.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  answered = true;
  ::close(out[0]);
  writer.join();
  run.restSeconds = restSeconds;
  int status = 0;
  rusage usage{};
  // The program is only waited for once it has ended (a zombie has no memory left to read).
  while (::waitid(P_PID, pid, nullptr, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  run.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  ended = true;
  sampler.join();
  ::wait4(pid, &status, 0, &usage);
  run.peakKb = peakKb;
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

std::string Questions(int count);

// A start folder whose store has `cells` cells, started once so that its first sort is done and,
// when `settled`, again: the first start after the sort gives the cells their own training-file
// names back, the next bring the backup up to date with those names, so a start after them has
// nothing to do.
class ProgramStore {
 public:
  explicit ProgramStore(int cells, bool settled = true) : cells_(cells) {
    const auto data = h_.home / "ai/data";
    std::filesystem::create_directories(data);
    {
      platform::HeadlessPlatform platform;
      Ai ai(platform, h_.home / "ai");
      shell::ConnectShellServices(ai);
      brain::OpenBrainFile(ai);
      shell::LoadSettings(ai);
      brain::SetSystemCells(ai);
      brain::SetDefaultCells(ai, "startup");
      brain::CloseBrainFile(ai);
    }
    const int reserved = int(std::filesystem::file_size(Store()) / brain::kCellSize);
    AppendCells(Store(), reserved + 1, cells, 0, "filler");
    SetHeader(h_.home / "ai", cells, 0);
    // The first start sorts the store and makes its backup: the session lasts until the backup is
    // whole, as a user's first session would, so that the runs measured start from a whole backup.
    RunProgram(h_.home, Questions(1), 0, true);
    if (HeaderLast(h_.home / "ai") != cells) throw std::runtime_error("the store's header does not cover its cells");
    if (settled) {
      RunProgram(h_.home, "");
      // The backup takes the renamed cells over the next starts (a short run stops its copy
      // and the next goes on with it): until what is left is the few cells a start writes.
      const auto info = h_.home / "ai/data/BrainDatabase.bak.info";
      for (int start = 0; start < 1000; ++start) {
        RunProgram(h_.home, "");
        const std::optional<brain::BackupInfo> left = brain::ReadBackupInfo(info);
        if (left && left->whole && !left->intoTemporary && left->pending.Bytes() < 64 * std::int64_t(brain::kCellSize)) break;
      }
    }
    // The fixture's gigabyte of writes reaches the disk now, not while a run is measured.
    ::sync();
  }
  std::filesystem::path Store() const { return h_.home / "ai/data/BrainDatabase.dat"; }
  const std::filesystem::path& Home() const { return h_.home; }
  int Cells() const { return cells_; }
  int Last() const { return int(std::filesystem::file_size(Store()) / brain::kCellSize); }

 private:
  BenchHome h_;
  int cells_;
};

std::string Questions(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string("what is ") + kNouns[i % std::size(kNouns)] + "\n";
  return text;
}

void Report(benchmark::State& state, const Run& run) {
  state.SetIterationTime(run.firstAnswerSeconds);
  state.counters["first_answer_s"] = run.firstAnswerSeconds;
  // The input ended with its one line: from its answer to the program's end (the shutdown).
  state.counters["end_after_answer_s"] = run.exitSeconds - run.lastOutputSeconds;
  state.counters["cpu_s"] = run.cpuSeconds;
  state.counters["peak_MB"] = double(run.peakKb) / 1024.0;
}

void BM_StartUpUnchanged(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  for (auto _ : state) Report(state, RunProgram(store.Home(), Questions(1)));
}

// The start right after a sort: every cell holds the full path of its training file, and the
// start renames them all to their own names.
void BM_StartUpAfterSort(benchmark::State& state) {
  ProgramStore store(int(state.range(0)), false);
  for (auto _ : state) Report(state, RunProgram(store.Home(), Questions(1)));
}

// After `added` cells of a type were taught since the last sort: the first start sorts them in.
// The store was sorted by the start before (as when each run of the program teaches new sentence codes).
void StartUpAfter(benchmark::State& state, int type) {
  ProgramStore store(int(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    const int last = store.Last();
    AppendCells(store.Store(), last + 1, last + 1000, type, type == 32 ? "sc" : "noun");
    SetHeader(store.Home() / "ai", last + 1000, last);
    ::sync();
    state.ResumeTiming();
    Report(state, RunProgram(store.Home(), Questions(1)));
  }
}
void BM_StartUpAfterNouns(benchmark::State& state) { StartUpAfter(state, 2); }
void BM_StartUpAfterSentenceCodes(benchmark::State& state) { StartUpAfter(state, 32); }

// After the program itself was taught `range(0)` nouns ("wordN is a noun") into a fresh store: the
// first start sorts its new cells in (they keep their numbers).
void BM_StartUpAfterTeaching(benchmark::State& state) {
  constexpr int kFreshStore = 2100;
  std::string text;
  for (int i = 0; i < int(state.range(0)); ++i) text += "word" + std::to_string(i) + " is a noun\n";
  for (auto _ : state) {
    state.PauseTiming();
    ProgramStore store(kFreshStore);
    RunProgram(store.Home(), text);
    ::sync();
    state.ResumeTiming();
    Report(state, RunProgram(store.Home(), Questions(1)));
    state.counters["cells"] = HeaderLast(store.Home() / "ai");
  }
}

// A start on a settled store of `range(0)` cells (start 0); then, after the program was taught
// 2,000 nouns into it, the first start (the sort, which names every cell by the full path of its
// training file), the start after it (which gives every cell its own name back) and the one after
// that, each answering one question (first answer, CPU, and the time from the answer to the
// program's end).
void BM_StartsAfterTeaching(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  const int count = EnvCount("AI_BENCH_TEACH", 2'000);
  std::string text;
  for (int i = 0; i < count; ++i) text += "word" + std::to_string(i) + " is a noun\n";
  for (auto _ : state) {
    double firstAnswers = 0;
    for (int start = 0; start <= 3; ++start) {
      if (start == 1) {
        RunProgram(store.Home(), text);
        ::sync();
      }
      const Run run = RunProgram(store.Home(), Questions(1));
      const std::string k = std::to_string(start);
      state.counters["first_answer_" + k + "_s"] = run.firstAnswerSeconds;
      state.counters["cpu_" + k + "_s"] = run.cpuSeconds;
      state.counters["end_after_answer_" + k + "_s"] = run.exitSeconds - run.lastOutputSeconds;
      state.counters["cpu_after_answer_" + k + "_s"] = run.cpuSeconds - run.cpuAtLastOutputSeconds;
      firstAnswers += run.firstAnswerSeconds;
    }
    state.SetIterationTime(firstAnswers);
  }
}

// The questions are answered once the start-up copy of the store has ended (on a large store it
// runs in the background for some seconds): the first question is sent at once, the others when
// the copy is done. Their rate counts from then to the last answer.
void BM_Questions(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  const int count = EnvCount("AI_BENCH_INPUTS", 10'000);
  for (auto _ : state) {
    const Run run = RunProgram(store.Home(), Questions(count + 1), 0, true);
    const double answering = run.totalSeconds - run.restSeconds;
    state.SetIterationTime(answering);
    state.counters["inputs_per_s"] = double(count) / answering;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["first_answer_s"] = run.firstAnswerSeconds;
    state.counters["copy_wait_s"] = run.restSeconds - run.firstAnswerSeconds;
    state.counters["peak_MB"] = double(run.peakKb) / 1024.0;
  }
}

// The questions are sent at once, while the start-up backup of the store may still be made: the
// rate of the first inputs of a session (from the first answer to the last).
void BM_QuestionsAtStart(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  const int count = EnvCount("AI_BENCH_INPUTS", 10'000);
  for (auto _ : state) {
    const Run run = RunProgram(store.Home(), Questions(count + 1));
    const double answering = run.lastOutputSeconds - run.firstAnswerSeconds;
    state.SetIterationTime(answering);
    state.counters["inputs_per_s"] = double(count) / answering;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["first_answer_s"] = run.firstAnswerSeconds;
    state.counters["end_after_answer_s"] = run.exitSeconds - run.lastOutputSeconds;
    state.counters["peak_MB"] = double(run.peakKb) / 1024.0;
  }
}

void BM_Teaching(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  const int count = EnvCount("AI_BENCH_TEACH", 100'000);
  std::string text;
  for (int i = 0; i < count; ++i) text += "word" + std::to_string(i) + " is a noun\n";
  for (auto _ : state) {
    const Run startUp = RunProgram(store.Home(), "");
    ::sync();
    const Run run = RunProgram(store.Home(), text);
    const double teaching = run.totalSeconds - run.firstAnswerSeconds;
    state.SetIterationTime(teaching);
    state.counters["sentences_per_s"] = double(count) / teaching;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["startup_cpu_s"] = startUp.cpuSeconds;
    state.counters["startup_peak_MB"] = double(startUp.peakKb) / 1024.0;
    state.counters["peak_MB"] = double(run.peakKb) / 1024.0;
  }
}

void BM_LongRunMemory(benchmark::State& state) {
  ProgramStore store(int(state.range(0)));
  const int count = EnvCount("AI_BENCH_LONG", 100'000);
  for (auto _ : state) {
    const Run run = RunProgram(store.Home(), Questions(count), std::min(10'000, count / 10));
    state.SetIterationTime(run.totalSeconds);
    state.counters["peak_after_first_MB"] = double(run.peakAfterKb) / 1024.0;
    state.counters["peak_at_end_MB"] = double(run.peakKb) / 1024.0;
    state.counters["growth_MB"] = double(run.peakKb - run.peakAfterKb) / 1024.0;
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10'000)->Arg(100'000);
  if (LargeRuns()) b->Arg(1'000'000);
  b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StartUpUnchanged)->Apply(Sizes);
BENCHMARK(BM_StartUpAfterSort)->Apply(Sizes);
BENCHMARK(BM_StartUpAfterNouns)->Apply(Sizes);
BENCHMARK(BM_StartUpAfterSentenceCodes)->Apply(Sizes);
BENCHMARK(BM_StartsAfterTeaching)->Apply(Sizes);
BENCHMARK(BM_StartUpAfterTeaching)->Arg(20'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Questions)->Apply(Sizes);
BENCHMARK(BM_QuestionsAtStart)->Apply(Sizes);
BENCHMARK(BM_Teaching)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRunMemory)->Arg(10'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

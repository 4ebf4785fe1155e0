// The program "ai": starts the Ai in its start folder (AI_HOME, else ./ai-home). With a display it
// opens its windows; without one it runs on the terminal front end: typed lines are the Ai's input,
// its replies are written to standard output, status lines to standard error, and the end of the
// input shuts the Ai down in order.
//
// Built twice: "ai_gui" holds the GUI backend; "ai" holds none and, with a display named, hands
// over to ai_gui beside it (the same process, arguments and streams). The GUI toolkit pulls in
// more than a hundred libraries whose loading took most of a terminal start.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/end_signal.h"
#include "platform/terminal/terminal_platform.h"
#include "core/ai.h"
#include "core/input_file.h"
#include "core/output_file.h"
#include "shell/ai_main.h"
#include "shell/terminal_session.h"

#ifdef AI_HAVE_GUI
#include "platform/wx/wx_platform.h"
#endif

namespace {

std::filesystem::path StartFolder() {
  const char* env = std::getenv("AI_HOME");
  std::filesystem::path home = env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "ai-home";
  return std::filesystem::absolute(home);
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// A standard stream that is closed reads as empty and writes nowhere: its number must not go to a
// file opened later (a closed standard input would otherwise be a file the Ai waits on for ever).
void OpenClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

#ifdef AI_GUI_PROGRAM
// Replaces this process by the windowed program beside it; returns only when that cannot start.
void HandOverToWindows(int argc, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  std::string program = (self.parent_path() / AI_GUI_PROGRAM).string();
  std::vector<char*> args{program.data()};
  for (int k = 1; k < argc; ++k) args.push_back(argv[k]);
  args.push_back(nullptr);
  ::execv(program.c_str(), args.data());
  std::cerr << "ai: cannot start " << program << " (" << std::strerror(errno) << "): the Ai runs on the terminal\n";
}
#endif

// One Ai at a time in a start folder: two would overwrite each other's new cells. The lock is held
// until the program ends; a restarted Ai waits a little for the one that started it to end.
bool LockStartFolder(const std::filesystem::path& home) {
  const std::filesystem::path lockFile = home / "data" / "BrainDatabase.lock";
  // The lock holds no bytes: a link, a FIFO, a socket or an empty folder at its name is no lock of
  // an Ai and is replaced by a file (a link is never followed; a FIFO would hold the open).
  struct stat st {};
  if (::lstat(lockFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode))
      ::rmdir(lockFile.c_str());
    else
      ::unlink(lockFile.c_str());
  }
  int fd = ai_text::OpenOutput(lockFile, ai_text::WriteMode::kUpdate, ai_text::FollowLink::kNo, 0600);
  if (fd < 0 && errno == EACCES) fd = ai_text::OpenInput(lockFile, nullptr, O_NOFOLLOW);   // a lock needs no writing
  if (fd < 0) {
    std::cerr << "ai: cannot open " << lockFile << ": " << std::strerror(errno) << "\n";
    return false;
  }
  for (int attempt = 0; attempt < 30; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;   // the descriptor stays open: the lock with it
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::close(fd);
  std::cerr << "ai: another Ai is running in the start folder " << home
            << "; only one Ai at a time can use its Brain Database, so this one does not start\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
#ifdef AI_GUI_PROGRAM
  if (DisplayNamed()) HandOverToWindows(argc, argv);
#endif
  const std::filesystem::path home = StartFolder();
  std::error_code ec;
  // A new start folder gets its data folder, where the Brain Database and the settings live; they
  // hold passwords, so the folder is its owner's only.
  const bool newData = !std::filesystem::exists(home / "data", ec);
  std::filesystem::create_directories(home / "data", ec);
  if (!ec && newData) std::filesystem::permissions(home / "data", std::filesystem::perms::owner_all, ec);
  if (ec) {
    std::cerr << "ai: cannot use the start folder " << home << ": " << ec.message() << "\n";
    return 1;
  }
  if (!LockStartFolder(home)) return 1;
  // A restarted Ai finds the same start folder.
  ::setenv("AI_HOME", home.c_str(), 1);

  shell::CommandLine commandLine;
  commandLine.program = argc > 0 ? argv[0] : "ai";
  for (int k = 1; k < argc; ++k) commandLine.args.emplace_back(argv[k]);

  const auto seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
#ifdef AI_HAVE_GUI
  if (DisplayNamed() && platform::WxPlatform::DisplayAvailable()) {
    platform::WxPlatform wx;
    Ai ai(wx, home, seed);
    ai.shell.ProgramPath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // A request to end from outside ends the Ai in order, as its close box does.
    platform::EndSignal endSignal(wx.loop());
    shell::AiMain(ai, commandLine, [&ai, &endSignal] {
      if (!endSignal.Requested()) return;
      ai.shell.WSBStop = 1;
      ai.shell.Run = 0;
    });
    return 0;
  }
#elif !defined(AI_GUI_PROGRAM)
  (void)DisplayNamed;
#endif

  platform::TerminalPlatform platform;
  Ai ai(platform, home, seed);
  ai.shell.ProgramPath = std::filesystem::read_symlink("/proc/self/exe", ec).string();

  shell::TerminalSession session(ai, platform.headlessUi(), std::cout, std::cerr);
  // A line longer than the input box can take is refused by the Ai; more of it is not kept.
  constexpr std::size_t kMaxLineBytes = 4096;
  platform::LineReader reader(
      STDIN_FILENO, platform.loop(), kMaxLineBytes,
      [&session](std::string line, std::size_t dropped) { session.AddLine(line, dropped); },
      [&session] { session.EndOfInput(); });

  shell::AiMain(ai, commandLine, [&session] { session.Poll(); });
  session.Poll();
  reader.Stop();
  return 0;
}

// The program "ai": starts the Ai in its start folder (AI_HOME, else ./ai-home). With a display it
// opens its windows; without one it runs on the terminal front end: typed lines are the Ai's input,
// its replies are written to standard output, status lines to standard error, and the end of the
// input shuts the Ai down in order.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/terminal/terminal_platform.h"
#include "core/ai.h"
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

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path home = StartFolder();
  std::error_code ec;
  // A new start folder gets its data folder, where the Brain Database and the settings live.
  std::filesystem::create_directories(home / "data", ec);
  if (ec) {
    std::cerr << "ai: cannot use the start folder " << home << ": " << ec.message() << "\n";
    return 1;
  }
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
    shell::AiMain(ai, commandLine);
    return 0;
  }
#else
  (void)DisplayNamed;
#endif

  platform::TerminalPlatform platform;
  Ai ai(platform, home, seed);
  ai.shell.ProgramPath = std::filesystem::read_symlink("/proc/self/exe", ec).string();

  shell::TerminalSession session(ai, platform.headlessUi(), std::cout, std::cerr);
  platform::LineReader reader(
      STDIN_FILENO, platform.loop(), [&session](std::string line) { session.AddLine(line); },
      [&session] { session.EndOfInput(); });

  shell::AiMain(ai, commandLine, [&session] { session.Poll(); });
  session.Poll();
  reader.Stop();
  return 0;
}

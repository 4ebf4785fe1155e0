// The real program on a (virtual) display, as the GUI tests drive it: started as a child process in
// a start folder of the test's, its windows found on the screen by their titles, and ended at the
// end of the test whatever happens.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/wx/wx_platform.h"
#include "support/test_paths.h"

extern char** environ;

namespace gui_test {

using platform::Rect;
using platform::WxPlatform;

// An xdg-open in `bin` that notes each document it is asked to open, a line each, in `opened`: put
// earlier on the program's search path, it shows what the Ai asked the desktop to open.
inline void WriteRecordingOpener(const std::filesystem::path& bin, const std::filesystem::path& opened) {
  std::filesystem::create_directories(bin);
  {
    std::ofstream opener(bin / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The program as a child process on the test display, with its start folder set. Killed and
// reaped when the test ends without having seen it exit, so that no test leaves it running.
class RunningProgram {
 public:
  // extraPath: a folder searched for programs before the others (a test's own opener).
  explicit RunningProgram(const std::filesystem::path& home, const std::filesystem::path& extraPath = {})
      : log_(home.parent_path() / "ai-stderr.txt") {
    std::vector<std::string> env{"AI_HOME=" + home.string()};
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (entry.substr(0, 8) == "AI_HOME=") continue;
      if (!extraPath.empty() && entry.substr(0, 5) == "PATH=") {
        env.push_back("PATH=" + extraPath.string() + ":" + std::string(entry.substr(5)));
        continue;
      }
      env.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TestProgramFile();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (home.parent_path() / "ai-stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }

  ~RunningProgram() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  pid_t pid() const { return pid_; }
  // The end of what the program wrote to standard error, to go with a failure.
  std::string Log() const {
    const std::string all = FullLog();
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
  }
  std::string FullLog() const { return ReadAll(log_); }

  // The exit status once the program has ended within ms milliseconds; nothing otherwise.
  std::optional<int> WaitForExit(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!status_) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) status_ = status;
      else if (std::chrono::steady_clock::now() >= end) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

inline std::size_t DifferentPixels(const platform::ScreenPixels& a, const platform::ScreenPixels& b) {
  if (a.width != b.width || a.height != b.height) return std::size_t(-1);
  std::size_t n = 0;
  for (std::size_t k = 0; k < a.data.size(); ++k) n += !(a.data[k] == b.data[k]);
  return n;
}

class ProgramOnDisplay : public ::testing::Test {
 protected:
  // The tray host starts beside the display: the Ai looks for it when it starts.
  ProgramOnDisplay() { wx.PumpUntil([&] { return wx.TrayAvailable(); }, 10000); }

  // The main window (its title is the Ai's name and version joined by " - ") once start-up has
  // ended, that is once the start-up window (titled "Ai") has gone.
  std::optional<WxPlatform::ScreenWindow> MainWindowWhenStarted(pid_t pid) {
    std::optional<WxPlatform::ScreenWindow> main;
    wx.PumpUntil([&] {
      main.reset();
      bool starting = false;
      for (const auto& w : wx.WindowsOfProcess(pid)) {
        if (w.title == "Ai") {
          starting = true;
        } else if (w.title.find(" - ") != std::string::npos && !EndsWith(w.title, " - Settings") &&
                   !EndsWith(w.title, " - Brain")) {
          main = w;
        }
      }
      return main && !starting;
    }, 30000);
    return main;
  }

  static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  // The program's window whose title ends so, once it is shown.
  std::optional<WxPlatform::ScreenWindow> WindowTitled(pid_t pid, const std::string& end) {
    std::optional<WxPlatform::ScreenWindow> found;
    wx.PumpUntil([&] {
      for (const auto& w : wx.WindowsOfProcess(pid))
        if (EndsWith(w.title, end)) found = w;
      return found.has_value();
    }, 10000);
    return found;
  }



  // The text of a box as the clipboard gets it from a click into the box, Ctrl+A and Ctrl+C.
  std::string CopyText(int x, int y) {
    wx.ClearClipboard();
    wx.ClickOnScreen(x, y);
    wx.PressCtrlKey('a');
    wx.PressCtrlKey('c');
    return wx.ClipboardText();
  }

  WxPlatform wx{platform::WxOptions{.unattended = true}};
};

}  // namespace gui_test

// A JACK server with the dummy driver for one test, under a server name of its own (so tests on
// the same machine do not meet), and a virtual MIDI keyboard: a JACK MIDI output port of the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <RtMidi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtmidi_devices.h"

class JackServer {
 public:
  JackServer() : name_("ai-test-" + std::to_string(::getpid())) {
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open("/dev/null", O_WRONLY);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      ::execlp("jackd", "jackd", "--no-realtime", "-n", name_.c_str(), "-d", "dummy", "-r", "48000", "-p", "1024",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int k = 0; k < 100 && !running_; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      running_ = platform::JackServerRunning();
    }
  }
  ~JackServer() {
    keyboard_.reset();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool running() const { return running_; }

  // Makes the keyboard's output port; it is then the only MIDI input device on this server.
  void PlugInKeyboard() {
    keyboard_ = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "ai-test-keyboard");
    keyboard_->openVirtualPort("keys");
  }
  void Send(std::vector<unsigned char> message) { keyboard_->sendMessage(&message); }

 private:
  std::string name_;
  pid_t pid_ = -1;
  bool running_ = false;
  std::unique_ptr<RtMidiOut> keyboard_;
};

// A JACK server with the dummy driver for one test, under a server name of its own (so tests on
// the same machine do not meet), and a virtual MIDI keyboard: a JACK MIDI output port of the test.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <RtMidi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtmidi_devices.h"
#include "support/server_process.h"

class JackServer {
 public:
  JackServer() : name_("ai-test-" + std::to_string(::getpid())) {
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    pid_ = test_server::Start({"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "48000", "-p", "1024"}, {});
    for (int k = 0; k < 100 && !running_; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      running_ = platform::JackServerRunning();
    }
  }
  ~JackServer() {
    keyboard_.reset();
    test_server::Stop(pid_);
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

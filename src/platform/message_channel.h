// Messages between programs of one user on this machine: each program window that takes messages
// has a channel, a Unix-domain datagram socket named after its title in a folder private to the
// user. A datagram is one whole text (characters 1 to 255); a datagram of one zero byte asks the
// window to close. The receiver learns the sender's user id from the kernel (SO_PASSCRED), so it
// can refuse anyone else.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The shared folder of the channels: $XDG_RUNTIME_DIR/ai-channels, or /tmp/ai-channels-<uid>
// without one.
std::filesystem::path SharedChannelFolder();
// The folder of the channels, created with mode 0700: the shared folder, or, when that is not a
// folder of this user's that can be made private (another user may have made it first), the
// user's own ~/.cache/ai-channels. Empty when neither can be used.
std::filesystem::path ChannelFolder();
// The socket file of the window titled title: the title with every byte outside [A-Za-z0-9._-]
// written as %XX. Empty when the folder is not usable or the name too long for a socket.
std::filesystem::path ChannelPath(std::string_view title);

// The window message that carries a text one character at a time: the start marker, then each
// character's code (1 to 255). A received channel text is handed to its window in this form.
inline constexpr int kWindowMessage = 0x9999;
inline constexpr int kWindowMessageStart = 0x100;

// The close request: one zero byte.
inline constexpr std::string_view kChannelCloseRequest{"\0", 1};

// Sends one text to the window titled title; false when no such window listens.
bool SendToChannel(std::string_view title, std::string_view text);
// Whether a window titled title listens on its channel.
bool ChannelExists(std::string_view title);

struct ChannelMessage {
  std::string text;     // the datagram's bytes
  unsigned uid = 0;     // the sender's user id, as the kernel gives it
  bool credentialsKnown = false;
};

// The receiving end of one window's channel.
class MessageChannel {
 public:
  MessageChannel() = default;
  ~MessageChannel() { Close(); }
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  // Binds the channel of the window titled title (a stale socket file left by a program that
  // ended is replaced; a live one is not); false when it cannot. Mode 0600.
  bool Open(std::string_view title);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& title() const { return title_; }
  // Removes the socket file and closes the socket.
  void Close();
  // One waiting message, without waiting; nothing when none waits.
  std::optional<ChannelMessage> Receive();

 private:
  int fd_ = -1;
  std::string title_;
  std::filesystem::path path_;
};

}  // namespace platform

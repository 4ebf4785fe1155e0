/*
 * Passes texts between programs through Unix datagram sockets whose file names are derived from
 * window titles. Sender and receiver both go through ChannelPath, so the same title leads both to
 * the same socket as long as they settle on the same folder. Sending connects, sends one datagram
 * and closes again, while a MessageChannel keeps its socket bound from Open to Close. An empty
 * path stands for failure throughout, and FillAddress turns it into a refusal.
 */
#include "platform/message_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kMaxDatagram = 4096;

// A folder that exists (made when missing), is not a link, belongs to this user and is 0700.
bool PrivateFolder(const std::filesystem::path& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  // The result of mkdir is not checked, since the folder usually exists already; this test
  // decides. lstat does not follow a link, so a link fails S_ISDIR even when it points to a
  // folder.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // Any bit for group or others counts: 0755 & 0077 is 0055, so that folder is narrowed to 0700 or
  // refused.
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& a) {
  a = {};
  a.sun_family = AF_UNIX;
  const std::string p = path.string();
  // A length equal to the size of sun_path is refused too, because the closing zero copied below
  // needs a place.
  if (p.empty() || p.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
  return true;
}

// A datagram socket connected to the channel at path; -1 when no one listens there.
int ConnectTo(const std::filesystem::path& path) {
  sockaddr_un a{};
  if (!FillAddress(path, a)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Connecting a datagram socket sends nothing, yet it fails when no socket is bound to the file.
  // ChannelExists relies on this to tell a live channel from a leftover file.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The user's own folder for the channels, under the home folder.
std::filesystem::path HomeChannelFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home != '/') return {};
  const std::filesystem::path cache = std::filesystem::path(home) / ".cache";
  ::mkdir(cache.c_str(), 0700);
  return cache / "ai-channels";
}

}  // namespace

std::filesystem::path SharedChannelFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime))
    return std::filesystem::path(runtime) / "ai-channels";
  return "/tmp/ai-channels-" + std::to_string(::geteuid());
}

std::filesystem::path ChannelFolder() {
  const std::filesystem::path shared = SharedChannelFolder();
  if (PrivateFolder(shared)) return shared;
  const std::filesystem::path own = HomeChannelFolder();
  return !own.empty() && PrivateFolder(own) ? own : std::filesystem::path();
}

std::filesystem::path ChannelPath(std::string_view title) {
  const std::filesystem::path folder = ChannelFolder();
  if (folder.empty()) return {};
  std::string name;
  static const char* hex = "0123456789ABCDEF";
  for (char c : title) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-') {
      name.push_back(c);
    } else {
      name.push_back('%');
      // The byte's two halves become two digits: '/' is 0x2F and gives %2F, so a title cannot name
      // another folder. '%' itself becomes %25, which keeps different titles apart.
      name.push_back(hex[u >> 4]);
      name.push_back(hex[u & 15]);
    }
  }
  // These names would mean the folder itself or its parent. The bare '%' cannot clash with an
  // encoded title, where two hex digits always follow it.
  if (name.empty() || name == "." || name == "..") name = "%" + name;
  const std::filesystem::path path = folder / name;
  if (path.string().size() >= sizeof(sockaddr_un{}.sun_path)) return {};
  return path;
}

bool SendToChannel(std::string_view title, std::string_view text) {
  const int fd = ConnectTo(ChannelPath(title));
  if (fd < 0) return false;
  // When the receiver's queue is full the send fails at once instead of blocking the caller.
  const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
  return n == ssize_t(text.size());
}

bool ChannelExists(std::string_view title) {
  const int fd = ConnectTo(ChannelPath(title));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool MessageChannel::Open(std::string_view title) {
  Close();
  const std::filesystem::path path = ChannelPath(title);
  sockaddr_un a{};
  if (!FillAddress(path, a)) return false;
  // A live channel of the same title belongs to another program: leave it alone.
  if (ChannelExists(title)) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    // Only a socket is removed; anything else under this name stays, and opening fails.
    if (!S_ISSOCK(st.st_mode)) return false;
    ::unlink(path.c_str());   // stale: its program ended without removing it
  }
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int on = 1;
  // bind creates the file with 0777 less the mask, here 0600, so it is not open to others even
  // before the chmod below. The mask belongs to the whole process, hence it is put back right
  // after.
  const mode_t old = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::umask(old);
  if (!bound || ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    if (bound) ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  ::chmod(path.c_str(), 0600);
  fd_ = fd;
  title_ = std::string(title);
  path_ = path;
  return true;
}

void MessageChannel::Close() {
  // Makes repeated calls harmless. path_ is set only together with fd_, so the file removed is the
  // one this object bound.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  fd_ = -1;
  path_.clear();
  title_.clear();
}

std::optional<ChannelMessage> MessageChannel::Receive() {
  if (fd_ < 0) return std::nullopt;
  char data[kMaxDatagram];
  iovec io{data, sizeof data};
  // The CMSG macros read cmsghdr structures straight from this buffer, so it needs their
  // alignment.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr m{};
  m.msg_iov = &io;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(fd_, &m, MSG_DONTWAIT);
  // Covers both an empty queue and a real error. An empty datagram gives 0 and is still returned,
  // as a message with empty text.
  if (n < 0) return std::nullopt;
  ChannelMessage message;
  message.text.assign(data, std::size_t(n));
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) continue;
    ucred cred{};
    std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
    message.uid = cred.uid;
    message.credentialsKnown = true;
  }
  return message;
}

}  // namespace platform

// The program-message channel: a small client of the test sends texts to a started Ai, and the Ai
// sends its replies to a channel the test opens.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "devices/udp_receive.h"
#include "devices/window_message.h"
#include "pipeline/input_driver.h"
#include "platform/message_channel.h"
#include "core/text.h"
#include "shell/running_ai.h"

namespace {

// Each test gets an Ai that is already listening: the setup turns receiving on, names the channel
// after the window title and calls RecvIt once to open it. A test then sends texts to that title
// and calls RecvIt again to have them taken. The process id in the title keeps test processes that
// run side by side off each other's channel.
struct ChannelTest : ::testing::Test {
  TestAi t;
  // Refers into t, so it must stay declared after t: members are built in this order.
  Ai& ai = t.ai();
  std::string title = "Ai channel test " + std::to_string(::getpid());

  void SetUp() override {
    StartAi(t);
    ai.shell.AiWinTitle = title;
    ai.shell.Switches[7] = 1;   // "Receive window message"
    ai.shell.UDPOn = 0;
    // The title and the switch have to be set before this call, because the channel is opened
    // under that title.
    devices::RecvIt(ai);        // opens the channel
    ASSERT_TRUE(platform::ChannelExists(title));
  }

  // Looks for a part of a line in the debug lines recorded so far, so a match may also come from
  // an earlier step of the same test.
  bool Traced(const std::string& part) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ChannelTest, TextsOfAnotherProgramBecomeInputAndOutput) {
  // The ending tells what a text is for: "i-i" makes it input, "o-o" makes it something to say.
  // The blank before "pw:" stays part of the text, hence "hello there " below.
  ASSERT_TRUE(platform::SendToChannel(title, "hello there pw: i-i "));
  ASSERT_TRUE(platform::SendToChannel(title, "Have a nice day pw: o-o "));
  devices::RecvIt(ai);
  EXPECT_EQ(ai.devices.DirectInput, "hello there ");
  // Emptied by hand so that the last check can show that no text comes back as input a second
  // time.
  ai.devices.DirectInput.clear();
  devices::RecvIt(ai);
  EXPECT_NE(ai_text::LowerCase(ai.pipeline.LastSaidText).find("have a nice day"), std::string::npos)
      << ai.pipeline.LastSaidText;
  EXPECT_EQ(ai.devices.DirectInput, "") << "each text is acted on once";
}

// Input of another program is outside input: "what=is" is taken and answered, but the cell function
// it names (swap the cells of "what" and "is") is refused.
TEST_F(ChannelTest, AnotherProgramsInputRunsNoCellFunction) {
  const auto words = [this] { return t.Cell(2003).Translation6.str() + " " + t.Cell(2004).Translation6.str(); };
  // A swap would turn this into "what is", so the starting order has to be known first.
  ASSERT_EQ(words(), "is what");
  ASSERT_TRUE(platform::SendToChannel(title, "what=is pw: i-i "));
  devices::RecvIt(ai);
  ASSERT_EQ(ai.devices.DirectInput, "what=is ");
  // RecvIt only places the text in DirectInput; this timer step is what consumes it.
  pipeline::Timer1(ai);
  EXPECT_EQ(ai.devices.DirectInput, "");
  bool taken = false;
  // Without this line the unchanged words would prove little, since an input that was silently
  // dropped would leave them unchanged too.
  for (const auto& line : t.StatusLines()) taken = taken || line == "IN:         what=is ";
  EXPECT_TRUE(taken);
  EXPECT_EQ(words(), "is what");
}

TEST_F(ChannelTest, TextsWaitInTheSocketWhileBothSlotsAreFull) {
  // All four are sent before one is read, so a sender is not held up by a receiver that is behind.
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(platform::SendToChannel(title, "t" + std::to_string(k) + " pw: i-i "));
  std::vector<std::string> taken;
  for (int k = 0; k < 4; ++k) {
    // One call hands over one text. Emptying DirectInput makes room for the next, so the rounds
    // give "t1 ", "t2 ", "t3 " and "t4 " in the order sent.
    devices::RecvIt(ai);
    taken.push_back(ai.devices.DirectInput);
    ai.devices.DirectInput.clear();
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"t1 ", "t2 ", "t3 ", "t4 "}));
}

TEST_F(ChannelTest, CellRequestsAreRefusedUnderTheFirewall) {
  ai.shell.Firewall = 1;
  ASSERT_TRUE(platform::SendToChannel(title, "aicell2001pw"));
  devices::RecvIt(ai);
  EXPECT_TRUE(Traced("UDP RecvIt...firewall rejected cell activation"));
  // The second form of request: it would write the code after "in:" into the cell after "ac:".
  ASSERT_TRUE(platform::SendToChannel(title, "in:000000011 ac:2001 na: pw:"));
  devices::RecvIt(ai);
  EXPECT_NE(t.Cell(2001).InputCode.str(), "000000011");
  // A cell beyond the store is never written, firewall or not.
  ai.shell.Firewall = 0;
  // Remembered because a write 50 cells past the end must not move the last entry.
  const int last = ai.brain.BDLastEntry;
  ASSERT_TRUE(platform::SendToChannel(title, "in:000000011 ac:" + std::to_string(last + 50) + " na: pw:"));
  devices::RecvIt(ai);
  EXPECT_EQ(ai.brain.BDLastEntry, last);
  // The same text that was refused above now takes effect, which shows that the firewall stopped
  // it and not its form.
  ASSERT_TRUE(platform::SendToChannel(title, "in:000000011 ac:2001 na: pw:"));
  devices::RecvIt(ai);
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000011");
}

TEST_F(ChannelTest, AMessageDoesNotRepeatTheActionsOfTheLastDatagram) {
  // The text of the last datagram, which asked for input, is still in its register.
  ai.shell.UDPRXPassword = "pw1";
  // This old text carries the valid password and "do:i-i", so acting on it again would produce
  // input. The new message ends in "---", which is neither "i-i" nor "o-o", so input could come
  // only from the old text.
  ai.devices.UDPRXText = "old pw:pw1do:i-iip:1.2.3.4en:";
  ASSERT_TRUE(platform::SendToChannel(title, "note pw: --- "));
  devices::RecvIt(ai);
  EXPECT_EQ(ai.shell.PutInText, "");
  EXPECT_EQ(ai.devices.UDPRXText, "");
}

TEST_F(ChannelTest, AMessageOfAnotherUserIsRefused) {
  // Only root may switch to another user id, which the child below has to do.
  if (::geteuid() != 0) GTEST_SKIP() << "the test cannot change user";
  const std::string path = platform::ChannelPath(title).string();
  const pid_t child = ::fork();
  // The child leaves through _exit, so the test framework's exit handlers do not run twice. Its
  // exit code names the failed step: 2 for connecting, 3 for changing user, 4 for sending.
  if (child == 0) {
    // Connected as this user, then sending as another: the kernel names the sender at send time.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(2);
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const char text[] = "intruder pw: i-i ";
    ::_exit(::send(fd, text, sizeof text - 1, 0) == ssize_t(sizeof text - 1) ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked before the refusal, since a text that was never sent would also leave DirectInput
  // empty.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  devices::RecvIt(ai);
  EXPECT_EQ(ai.devices.ChannelRefusedCount, 1);
  EXPECT_EQ(ai.devices.DirectInput, "");
}

TEST_F(ChannelTest, TheChannelIsPrivateToTheUser) {
  struct stat st {};
  ASSERT_EQ(::stat(platform::ChannelPath(title).c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(platform::ChannelFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Another user can make the shared folder first (or put a link there): the channels then live in
// the user's own folder, and a status line says so.
TEST(ChannelFolder, ASharedFolderNotTheUsersOwnGivesWayToAPrivateOne) {
  TempFolder runtime, home;
  // Copies the value, because the pointer from getenv may not outlive the setenv calls below. An
  // empty optional means the variable was not set, which differs from set but empty.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::optional<std::string>() : std::optional<std::string>(v);
  };
  const auto savedRuntime = keep("XDG_RUNTIME_DIR"), savedHome = keep("HOME");
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  ::setenv("HOME", home.path().c_str(), 1);
  const auto shared = runtime.path() / "ai-channels";
  const auto own = home.path() / ".cache" / "ai-channels";

  // A link can be planted by any user, while giving a folder away with chown needs root, so the
  // second case is added only then.
  std::vector<std::string> squats = {"link"};
  if (::geteuid() == 0) squats.push_back("another user's folder");
  for (const std::string& squat : squats) {
    // For a link this removes the link itself and not the folder it points to; on the first round
    // there is nothing to remove.
    std::filesystem::remove_all(shared);
    if (squat == "link") {
      std::filesystem::create_directory(runtime.path() / "theirs");
      std::filesystem::create_directory_symlink(runtime.path() / "theirs", shared);
    } else {
      std::filesystem::create_directory(shared);
      ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(platform::ChannelFolder(), own) << squat;
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A new Ai for each round, so the status line searched for below must come from this round.
    TestAi t;
    StartAi(t);
    Ai& ai = t.ai();
    ai.shell.AiWinTitle = "Ai folder test " + std::to_string(::getpid());
    ai.shell.Switches[7] = 1;
    ai.shell.UDPOn = 0;
    devices::RecvIt(ai);
    EXPECT_TRUE(platform::ChannelExists(ai.shell.AiWinTitle)) << squat;
    bool said = false;
    for (const auto& line : t.StatusLines())
      said |= line == "WIN:        " + shared.string() + " is not this user's own folder, program messages use " + own.string();
    EXPECT_TRUE(said) << squat;
  }
  std::filesystem::remove_all(shared);
  // Puts both variables back, removing one that was not set before, so later tests see the
  // environment they started with.
  for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", savedRuntime}, std::pair{"HOME", savedHome}}) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
}

TEST_F(ChannelTest, RepliesGoToTheWindowOfCell918AndWindowsCanBeClosed) {
  // Plays the other program's window: it opens a channel under its own title, and the test reads
  // there what the Ai sent.
  platform::MessageChannel peer;
  const std::string peerTitle = title + " peer";
  ASSERT_TRUE(peer.Open(peerTitle));
  // The stored cell is read and changed rather than built anew, so its other fields keep their
  // values. Field 9 names the receiver and field 11 ends up after "pw:" in the reply.
  brain::BrainCell cell = t.Cell(devices::kWindowMessageCell);
  cell.Translation9 = peerTitle;
  cell.Translation10 = "";
  cell.Translation11 = "o-o";
  t.PutCell(devices::kWindowMessageCell, cell);
  ai.shell.Switches[6] = 1;
  // Starts at 0 so that the 1 found after sending comes from DoWindowMessage.
  ai.pipeline.InTimerTick = 0;
  ai.devices.UDPOut = "Fine thanks";
  devices::DoWindowMessage(ai);
  auto got = peer.Receive();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "Fine thanks pw: o-o ");
  EXPECT_EQ(ai.pipeline.InTimerTick, 1);
  // Once sent, not again in the same input.
  devices::DoWindowMessage(ai);
  EXPECT_FALSE(peer.Receive());

  // The window to look for; F10 and F11 hold the replies for found and not found.
  ai.keywords.KeywordFileParam = peerTitle;
  ai.keywords.KeywordF10 = "yes";
  ai.keywords.KeywordF11 = "no";
  ai.keywords.KeywordCellNumber = 2001;
  devices::DoesWindowExist(ai);
  EXPECT_EQ(ai.pipeline.ToPrint, "yes");
  // This does not take the channel away itself: it sends a close request, and the window is gone
  // only once the peer closes.
  devices::CloseWindow(ai);
  got = peer.Receive();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, platform::kChannelCloseRequest);
  peer.Close();
  devices::DoesWindowExist(ai);
  EXPECT_EQ(ai.pipeline.ToPrint, "no");
}

}  // namespace

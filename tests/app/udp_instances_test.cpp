// Two real programs linked over UDP on loopback addresses (127.0.0.1 and 127.0.0.2, one free
// port, as two machines would use it), each in its own start folder with fixed passwords. One
// sends its typed input ("i-i"), the other answers with its reply ("o-o"); packets of the test
// itself try a wrong password, a cell activation under the firewall, and a relay. A word one of
// them lacks is asked of the other ("qtf") and learnt from the answer ("ret").
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/program_run.h"
#include "brain/brain_cell.h"
#include "core/settings_records.h"
#include "devices/link_fixture.h"
#include "devices/text_packet.h"
#include "keywords/helper_library.h"
#include "support/store_file.h"
#include "vision/vision_fixture.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Command(const std::filesystem::path& folder, const std::string& redirectIn) {
  return "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY AI_HOME='" + (folder / "ai").string() +
         "' timeout 120 '" + program_run::TestedProgram() + "' " + redirectIn + " > '" + (folder / "out.txt").string() + "' 2> '" +
         (folder / "err.txt").string() + "'";
}

struct Instance {
  TempFolder folder;
  std::FILE* input = nullptr;

  std::filesystem::path Home() const { return folder.path() / "ai"; }
  std::string Err() const { return ReadAll(folder.path() / "err.txt"); }
  std::string Out() const { return ReadAll(folder.path() / "out.txt"); }

  // A first run with no input makes the store and a complete settings file.
  void Prepare(const std::string& name, const std::string& local, const std::string& peer, int port, bool firewall,
               const std::string& mode, bool directX = false, const std::string& timer = "500") {
    ASSERT_EQ(std::system(Command(folder.path(), "< /dev/null").c_str()), 0) << Err();
    auto settings = core::SettingsFile::OpenForWriting(Home() / "data/AiSettings.dat");
    ASSERT_TRUE(settings);
    const auto value = [&](int n, int v) {
      core::SettingsRecord r = settings->Read(n);
      r.Value = v;
      settings->Write(n, r);
    };
    const auto text = [&](int n, const std::string& t) {
      core::SettingsRecord r = settings->Read(n);
      r.SetText(t);
      settings->Write(n, r);
    };
    value(12, firewall ? 1 : 0);
    value(18, 1);
    value(19, 1);
    value(20, 1);
    text(33, "secret");
    text(40, "secret");
    text(41, peer);
    text(42, std::to_string(port));
    text(43, local);
    text(34, timer);
    text(37, name);
    if (directX) value(95, 1);   // the DirectX window, where image packets are sent from and drawn
    // The send mode in f9 of cell 809.
    std::fstream store(Home() / "data/BrainDatabase.dat", std::ios::binary | std::ios::in | std::ios::out);
    store.seekp(std::streamoff(809 - 1) * std::streamoff(brain::kCellSize) + std::streamoff(brain::offset::Translation(9)));
    store.write(mode.c_str(), std::streamsize(mode.size() + 1));
    ASSERT_TRUE(store.good());
  }

  void Start() { input = ::popen(Command(folder.path(), "").c_str(), "w"); }
  void Type(const std::string& line) {
    std::fputs((line + "\n").c_str(), input);
    std::fflush(input);
  }
  int Stop() {
    const int rc = ::pclose(input);
    input = nullptr;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  ~Instance() {
    if (input != nullptr) ::pclose(input);
  }

  // Waits up to 30 s for a text in the status lines (or the answers).
  bool WaitFor(const std::string& part, bool inAnswers = false) const {
    for (int k = 0; k < 300; ++k) {
      if ((inAnswers ? Out() : Err()).find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // A word cell appended to the store of a program that is not running; the header names it as
  // the last cell, sorted, so the program starts without sorting again.
  void AddWordCell(const std::string& word, int type, const std::string& detail) {
    brain::BrainCell cell;
    cell.Translation6 = word;
    cell.Translation4 = type;
    cell.Translation12 = detail;
    AddCell(cell);
  }
  // A keyword cell: typing the word runs the command with f1 and f9.
  void AddKeywordCell(const std::string& word, const std::string& command, int f1, const std::string& f9) {
    brain::BrainCell cell;
    cell.Translation6 = word;
    cell.Translation4 = 9;
    cell.Translation5 = command;
    cell.Translation1 = f1;
    cell.Translation9 = f9;
    AddCell(cell);
  }
  int lastAdded = 0;   // the cell AddCell wrote last
  void AddCell(const brain::BrainCell& cell) {
    lastAdded = AppendCellToStore(Home() / "data/BrainDatabase.dat", cell);
    ASSERT_NE(lastAdded, 0);
  }

  // The cells of the store holding the word in f6.
  std::vector<brain::BrainCell> CellsOf(const std::string& word) const {
    std::ifstream store(Home() / "data/BrainDatabase.dat", std::ios::binary);
    std::vector<brain::BrainCell> found;
    brain::CellBytes bytes{};
    while (store.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
      brain::BrainCell cell;
      brain::DecodeCell(bytes, cell);
      if (cell.Translation6.str() == word) found.push_back(cell);
    }
    return found;
  }

  void ExpectStoreWhole() const {
    const auto size = std::filesystem::file_size(Home() / "data/BrainDatabase.dat");
    EXPECT_EQ(size % brain::kCellSize, 0u);
    EXPECT_GE(size, 2004u * brain::kCellSize);
  }
};

void SendRaw(const std::string& text, const char* ip, int port) {
  platform::UdpSocket s;
  ASSERT_TRUE(s.Open());
  ASSERT_EQ(s.SendTo(text, platform::MakeIpv4Address(*platform::ParseDottedIPv4(ip), port)), int(text.size()));
}

TEST(UdpInstances, TwoProgramsTalkOverTheLink) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "i-i");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, true, "o-o");
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();

  // a's typed input goes to b as input; b's reply comes back as a's output.
  a.Type("dog is a noun");
  EXPECT_TRUE(b.WaitFor("UDP: RX:    dog is a noun pw:*****do:i-iip:127.0.0.1en:")) << b.Err();
  EXPECT_TRUE(b.WaitFor("IN:         dog is a noun")) << b.Err();
  a.Type("what is dog");
  EXPECT_TRUE(b.WaitFor("IN:         what is dog")) << b.Err();
  EXPECT_TRUE(a.WaitFor("UDP: RX:    dog is a noun pw:*****do:o-oip:127.0.0.2en:")) << a.Err() << "\n---- b:\n" << b.Err();

  // A wrong password is refused and never shown.
  SendRaw("intruder pw:guessdo:i-iip:127.0.0.9en:", "127.0.0.2", port);
  EXPECT_TRUE(b.WaitFor("UDP: RX:    intruder pw:*****do:i-iip:127.0.0.9en:")) << b.Err();
  // A cell activation is refused under b's firewall.
  SendRaw("x ac:2001 pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  EXPECT_TRUE(b.WaitFor("UDP: NNE:   firewall rejected cell activation ac: 2001")) << b.Err();
  // A relay: b passes the payload on to its peer, a.
  SendRaw("pass it on rxtotx pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  EXPECT_TRUE(a.WaitFor("UDP: RX:    pass it on rxtotx pw:*****do:o-oip:127.0.0.2en:")) << a.Err();

  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
  EXPECT_EQ(b.Err().find("guess"), std::string::npos);
  EXPECT_EQ(b.Err().find("secret"), std::string::npos);
  EXPECT_EQ(b.Err().find("IN:         intruder"), std::string::npos);
  a.ExpectStoreWhole();
  b.ExpectStoreWhole();
}

// How many lines of the text hold part.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Two Ais linked with the default send mode ("o-o") on both sides: the reply to a typed line
// reaches the other Ai, which says it and does not send it back, so the link goes quiet. A text
// passed to and fro crosses the link at every tick or two of the receiver's timer (500 ms here,
// the shortest a start takes), so a third send would come within a few seconds: the link is
// watched for 16 ticks after the line came.
TEST(UdpInstances, TwoProgramsOnTheDefaultModeExchangeALineAndGoQuiet) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "o-o");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o");
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  const std::size_t fromA = a.Err().size(), fromB = b.Err().size();
  a.Type("dog is a noun");
  EXPECT_TRUE(b.WaitFor("do:o-oip:127.0.0.1en:")) << b.Err();
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const std::string afterA = a.Err().substr(fromA), afterB = b.Err().substr(fromB);
  const int received = CountOf(afterA, "UDP: RX:    ") + CountOf(afterB, "UDP: RX:    ");
  const int sent = CountOf(afterA, "UDP: TX:    ") + CountOf(afterB, "UDP: TX:    ");
  EXPECT_GE(received, 1);
  EXPECT_LE(received, 2) << afterA << "\n---- b:\n" << afterB;
  EXPECT_LE(sent, 2) << afterA << "\n---- b:\n" << afterB;
  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
}

// A peer that floods the Ai with accepted inputs does not keep it from ending at the end of its
// own input: it ends while the flood still runs.
TEST(UdpInstances, AFloodOfAcceptedInputsDoesNotHoldOffTheEnd) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance b;
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o");
  b.Start();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  std::atomic<bool> stop = false, ranOut = false;
  std::thread flood([&] {
    platform::UdpSocket s;
    if (!s.Open()) return;
    const auto to = platform::MakeIpv4Address(*platform::ParseDottedIPv4("127.0.0.2"), port);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    for (int k = 0; !stop; ++k) {
      if (std::chrono::steady_clock::now() > end) {
        ranOut = true;
        return;
      }
      s.SendTo("flood " + std::to_string(k) + " pw:secretdo:i-iip:127.0.0.1en:", to);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_TRUE(b.WaitFor("IN:         flood")) << b.Err().substr(0, 3000);
  const int rc = b.Stop();   // the end of b's input
  stop = true;
  flood.join();
  EXPECT_FALSE(ranOut) << "b ended only when the flood stopped";
  EXPECT_EQ(rc, 0);
}

TEST(UdpInstances, AWordOneLacksIsAskedOfTheOtherAndLearnt) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "qtf");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o");
  b.AddWordCell("quokka", 2, "a small wallaby of the islands");
  ASSERT_TRUE(a.CellsOf("quokka").empty());
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();

  // The word a does not know goes to b as a query; b answers from its cell and a learns it.
  a.Type("what is quokka");   // the first word without a cell (letter B) is the one asked for
  EXPECT_TRUE(b.WaitFor("UDP: QTF:   incoming request for information on: quokka")) << b.Err() << "\n---- a:\n" << a.Err();
  EXPECT_TRUE(b.WaitFor("UDP: QTF:   returning Brain data for: quokka")) << b.Err();
  EXPECT_TRUE(a.WaitFor("a small wallaby of the islands")) << a.Err();

  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
  const auto learnt = a.CellsOf("quokka");
  ASSERT_FALSE(learnt.empty()) << a.Err();
  bool withDetail = false;
  for (const auto& cell : learnt) withDetail |= cell.Translation12.str() == "a small wallaby of the islands";
  EXPECT_TRUE(withDetail) << a.Err();
  a.ExpectStoreWhole();
  b.ExpectStoreWhole();
}

// A peer's teaching line ("i-i") teaches the Ai that takes it, as the same line typed would: the
// word gets its cell, whose description is the line from its first word, so the answer to
// "what is" begins with a capital. The taker's main timer is 2000 ms, where a peer's line goes
// through the input box, which puts a blank before it.
TEST(UdpInstances, APeersTeachingLineTeachesTheWordAsATypedOneWould) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "i-i");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o", false, "2000");
  ASSERT_TRUE(b.CellsOf("zebra").empty());
  a.Start();
  b.Start();
  for (int k = 0; k < 3; ++k) b.Type("hello");   // every input runs b's link twice: it is up sooner
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  a.Type("zebra is a noun");
  EXPECT_TRUE(b.WaitFor("IN:          zebra is a noun")) << b.Err();
  a.Type("what is zebra");
  EXPECT_TRUE(b.WaitFor("IN:          what is zebra")) << b.Err();
  EXPECT_TRUE(b.WaitFor("Zebra is a noun.", true)) << b.Out();
  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
  const auto learnt = b.CellsOf("zebra");
  ASSERT_EQ(learnt.size(), 1u) << b.Err();
  EXPECT_EQ(learnt[0].Translation12.str(), "zebra is a noun ");
  EXPECT_EQ(learnt[0].Translation4, 2);
}

TEST(UdpInstances, APictureSentByOneIsDrawnOnTheOthersScreen) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "o-o", true);
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o", true);
  // a loads a picture onto its screen and sends it as a grey full frame; b saves its screen.
  const auto colour = [](int x, int y) { return platform::Rgb{std::uint8_t(x % 256), std::uint8_t(y), std::uint8_t((x * y) % 256)}; };
  vision_test::WritePicture(a.Home() / "image/p.png", 320, 240, colour);
  a.AddKeywordCell("loadpicture", "imageloadscan", 0, "image/p.png");
  a.AddKeywordCell("sendpicture", "imagechangesend", 2, "");
  b.AddKeywordCell("savescreen", "imagesave", 0, "got.bmp");
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  a.Type("loadpicture");
  a.Type("sendpicture");
  ASSERT_TRUE(a.WaitFor("UDP: ICS:   TX bytes sent: 38561")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: RX:    ICS: bytes received: 38561")) << b.Err();

  // The screen as b saved it (a 24-bit BMP, bottom row first) holds the grey of each pixel sent.
  const auto expected = [&](int x, int y) {
    const platform::Rgb c = colour(x, y);
    return std::clamp(keywords::ICSFunction(c.r + 256 * c.g + 65536 * c.b, 250), 1, 246);
  };
  int wrong = -1;
  for (int attempt = 0; attempt < 10 && wrong != 0; ++attempt) {
    const std::filesystem::path saved = b.Home() / "got.bmp";
    std::filesystem::remove(saved);
    b.Type("savescreen");
    const auto size = [&] {
      std::error_code ec;
      const auto n = std::filesystem::file_size(saved, ec);
      return ec ? 0 : n;
    };
    for (int k = 0; k < 100 && size() != 54 + 320 * 240 * 3; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string bmp = ReadAll(b.Home() / "got.bmp");
    ASSERT_EQ(bmp.size(), 54u + 320 * 240 * 3);
    wrong = 0;
    // Columns 1..319 and rows 1..239 lie on both screens.
    for (int y = 1; y <= 239; ++y)
      for (int x = 1; x <= 319; ++x) {
        const std::size_t at = 54 + (std::size_t(240 - y) * 320 + std::size_t(x - 1)) * 3;
        const int v = expected(x, y);
        if (std::uint8_t(bmp[at]) != v || std::uint8_t(bmp[at + 1]) != v || std::uint8_t(bmp[at + 2]) != v) ++wrong;
      }
    if (wrong != 0) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
}

// A typed word whose cell sends a text too long for one packet ("<swopvar-udp>" with 260
// characters): the packet is cut to 254 characters as every text packet is, its payload losing its
// end and its tail kept, so the other Ai takes it as text; neither status line overflows.
TEST(UdpInstances, ATooLongTagPacketGoesCutAsText) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  Instance a, b;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "i-i");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o");
  brain::BrainCell words;
  words.Translation7 = std::string(200, 'A');
  words.Translation8 = std::string(60, 'B');
  a.AddCell(words);
  const std::string n = std::to_string(a.lastAdded);
  brain::BrainCell blorp;
  blorp.Translation6 = "blorp";
  blorp.Translation4 = 2;
  blorp.WeightsMiscVar04 = "<f7-cell:" + n + "><f8-cell:" + n + "><swopvar=toprint><swopvar-udp>";
  a.AddCell(blorp);
  a.Start();
  b.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  a.Type("blorp");
  const std::string tail = " pw:*****do:o-oip:127.0.0.1en:";
  EXPECT_TRUE(a.WaitFor("UDP: TX:    " + std::string(150, 'A'))) << a.Err();
  EXPECT_TRUE(a.WaitFor("..." + tail + " packet length = 254 Bytes")) << a.Err();
  EXPECT_TRUE(b.WaitFor("UDP: RX:    " + std::string(150, 'A'))) << b.Err();
  EXPECT_TRUE(b.WaitFor("..." + tail)) << b.Err();
  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
  EXPECT_EQ(a.Err().find("overload"), std::string::npos) << a.Err();
  EXPECT_EQ(b.Err().find("overload"), std::string::npos) << b.Err();
  EXPECT_EQ(b.Err().find("ICS: bytes received"), std::string::npos) << b.Err();
}

// The link's first seconds between two programs: a line sent before the other listens is lost
// there, and the sender says so; a second Ai on the same receive address cannot start its link
// and says which address is taken and what to do. Once the other listens, lines go through.
TEST(UdpInstances, TheFirstSecondsOfALinkSayWhatIsLost) {
  const int port = FreeLinkPort();
  ASSERT_NE(port, 0);
  const std::string p = " port " + std::to_string(port);
  Instance a, b, clash;
  a.Prepare("Ai A", "127.0.0.1", "127.0.0.2", port, false, "i-i");
  b.Prepare("Ai B", "127.0.0.2", "127.0.0.1", port, false, "o-o");
  clash.Prepare("Ai C", "127.0.0.1", "127.0.0.2", port, false, "o-o");
  a.Start();
  ASSERT_TRUE(a.WaitFor("UDP: INFO:  server:")) << a.Err();
  a.Type("dog is a noun");
  EXPECT_TRUE(a.WaitFor("UDP: TX:    nobody received it at 127.0.0.2" + p +
                        " (the other Ai's link is not up yet, or it is not running): dog is a noun pw:*****"))
      << a.Err();

  clash.Start();
  EXPECT_TRUE(clash.WaitFor("UDP: ERROR: cannot receive on 127.0.0.1" + p +
                            ": another program or Ai receives there; give this Ai another receive address (RX), "
                            "such as 127.0.0.2"))
      << clash.Err();
  EXPECT_EQ(clash.Stop(), 0) << clash.Err();

  b.Start();
  ASSERT_TRUE(b.WaitFor("UDP: INFO:  server:")) << b.Err();
  a.Type("what is dog");
  EXPECT_TRUE(b.WaitFor("IN:         what is dog")) << b.Err();
  EXPECT_EQ(a.Stop(), 0) << a.Err();
  EXPECT_EQ(b.Stop(), 0) << b.Err();
  EXPECT_EQ(a.Err().find("INVALID SOCKET"), std::string::npos) << a.Err();
}

}  // namespace

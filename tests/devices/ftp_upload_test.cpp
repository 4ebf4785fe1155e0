// FTP upload against a real server on 127.0.0.1, and the Internet connection commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "devices/ftp_server.h"
#include "devices/ftp_upload.h"
#include "brain/reserved_cells.h"
#include "shell/main_window_registers.h"
#include "shell/running_ai.h"

namespace {

// Uploads a file to a local FTP server and judges the outcome by the status cell, the status
// lines, the status bar and the files under the server's root. SetUp starts the program, shortens
// the time-out to two seconds and writes the page to send. Account then fills the cell that
// FTPUpload takes its settings from, which has to wait until the server runs, because its port is
// known only then. The time-out test uses a bare socket in place of the server, and the connection
// commands need neither.
struct FtpTest : ::testing::Test {
  TestAi t;
  Ai& ai = t.ai();

  void SetUp() override {
    StartAi(t);
    ai.devices.FTPTimeoutSeconds = 2;
    std::ofstream(t.home() / "page.html", std::ios::binary) << "<html>hello</html>\r\n";
  }

  // The user name matches the one the tests start the server with. The default remote name lies in
  // a folder that the fresh server root does not have, so the upload has to create it.
  void Account(const std::string& server, const std::string& password, const std::string& remote = "readout/page.html") {
    brain::BrainCell cell = t.Cell(devices::kFTPAccountCell);
    cell.Translation10 = server;
    cell.Translation8 = "ftptest";
    cell.Translation7 = password;
    cell.Translation9 = "page.html";
    cell.Translation11 = remote;
    t.PutCell(devices::kFTPAccountCell, cell);
  }

  // Nothing clears the cell between uploads, so a test can tell two uploads apart only if they end
  // differently.
  std::string Status() { return t.Cell(brain::kFTPStatusCell).InputCode.str(); }
};

TEST_F(FtpTest, UploadsTheFileAndReportsEachOutcomeInCell1502) {
  FtpServer server("ftptest", "pass-one");
  ASSERT_NE(server.port(), 0) << "pyftpdlib did not start";
  const std::string address = "127.0.0.1:" + std::to_string(server.port());

  Account(address, "pass-one");
  devices::FTPUpload(ai);
  EXPECT_EQ(Status(), devices::kFTPCopied);
  std::ifstream in(server.root() / "readout/page.html", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("<html>hello</html>"), std::string::npos);
  EXPECT_EQ(t.StatusLines().back(), "FTP:        Connected...OK...copied");

  // A refused login gives the same status as a server that does not answer.
  Account(address, "wrong");
  devices::FTPUpload(ai);
  EXPECT_EQ(Status(), devices::kFTPConnectFailed);
  // The password of the successful login must not appear in any status line.
  for (const auto& line : t.StatusLines()) EXPECT_EQ(line.find("pass-one"), std::string::npos);

  Account(address, "pass-one", "");   // no name on the server: the copy fails after the login
  devices::FTPUpload(ai);
  EXPECT_EQ(Status(), devices::kFTPCopyFailed);

  // The keyword's own cell is the account while "ftp" runs.
  brain::BrainCell keyword = t.Cell(devices::kFTPAccountCell);
  keyword.Translation11 = "from-keyword.html";
  keyword.Translation7 = "pass-one";
  t.PutCell(2001, keyword);
  // The account cell now points to a wrong port and password, so the copy can succeed only with
  // the settings in cell 2001.
  Account("127.0.0.1:1", "x");
  ai.keywords.CreateAReply = "ftp";
  ai.keywords.KeywordCellNumber = 2001;
  devices::FTPCommand(ai);
  EXPECT_EQ(Status(), devices::kFTPCopied);
  EXPECT_TRUE(std::filesystem::exists(server.root() / "from-keyword.html"));
}

// With the Firewall on, neither "ftp" nor the "Output to FTP" setting (cell 927) sends a file
// outside the start folder; with it off the same account sends it (the name reaches the upload).
TEST_F(FtpTest, AFileOutsideTheStartFolderIsSentOnlyWithTheFirewallOff) {
  FtpServer server("ftptest", "pass-one");
  ASSERT_NE(server.port(), 0) << "pyftpdlib did not start";
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  // A neighbour of the start folder whose name begins with the start folder's own name. A check
  // that merely compared the beginning of the path would take it for inside.
  const auto outside = t.home().parent_path() / (t.home().filename().string() + "-away");
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret.txt", std::ios::binary) << "the secret\r\n";
  // The same file, once by its full path and once by a relative path that climbs out of the start
  // folder.
  const std::string names[] = {(outside / "secret.txt").string(), "../" + outside.filename().string() + "/secret.txt"};
  int sent = 0;
  for (const std::string& name : names) {
    for (const bool fromKeyword : {false, true}) {
      for (const int firewall : {1, 0}) {
        SCOPED_TRACE(name + (fromKeyword ? " ftp" : " setting") + " Firewall " + std::to_string(firewall));
        // A fresh name for each of the eight tries, got1.txt to got8.txt, so a file from an
        // earlier try cannot decide a later check.
        const std::string remote = "got" + std::to_string(++sent) + ".txt";
        Account(address, "pass-one", remote);
        brain::BrainCell account = t.Cell(devices::kFTPAccountCell);
        account.Translation9 = name;
        // For the keyword the outside name goes only into cell 2001. The account cell keeps
        // page.html, so an upload that took the wrong cell would send a file despite the Firewall
        // and fail the check.
        t.PutCell(fromKeyword ? 2001 : devices::kFTPAccountCell, account);
        ai.shell.Firewall = std::uint8_t(firewall);
        ai.keywords.CreateAReply = fromKeyword ? "ftp" : "";
        ai.keywords.KeywordCellNumber = 2001;
        devices::FTPUpload(ai);
        EXPECT_EQ(std::filesystem::exists(server.root() / remote), firewall == 0);
        if (firewall == 1) {
          // The message ends with the caller: "ftp" for the keyword, and "FTPUpload" when
          // CreateAReply is empty.
          EXPECT_EQ(t.StatusLines().back(), "Error..file outside the start folder refused: " + name +
                                                " call from: " + (fromKeyword ? "ftp" : "FTPUpload"));
        }
      }
    }
  }
  std::error_code ec;
  // The folder lies beside the test's home, so it is removed here. With an error code passed in, a
  // failed removal does not throw.
  std::filesystem::remove_all(outside, ec);
}

// The main window's status bar follows the upload: the open, the connection, then the copy.
TEST_F(FtpTest, TheStatusBarNamesTheOpenThenTheConnection) {
  FtpServer server("ftptest", "pass-one");
  ASSERT_NE(server.port(), 0) << "pyftpdlib did not start";
  std::vector<std::string> shown;
  // The callback holds a reference to the local list and keeps only texts for the main window's
  // status bar.
  t.platform().headlessUi().onSetText = [&](platform::WindowId w, int control, std::string_view text) {
    if (w == ai.shell.AiWin && control == shell::kStatusBar) shown.emplace_back(text);
  };
  Account("127.0.0.1:" + std::to_string(server.port()), "pass-one");
  devices::FTPUpload(ai);
  EXPECT_EQ(shown, (std::vector<std::string>{"Hopen: 1", "Connecting...", "Hconnect: 1", "Connected...OK...", "Copied"}));
  shown.clear();
  Account("127.0.0.1:" + std::to_string(server.port()), "wrong");
  devices::FTPUpload(ai);
  // After a refused login there is no "Hconnect" text, and the sequence ends there.
  EXPECT_EQ(shown, (std::vector<std::string>{"Hopen: 1", "Connecting...", "Can't connect"}));
  // Removed before the list goes out of scope, because the fixture's platform outlives the test
  // body.
  t.platform().headlessUi().onSetText = nullptr;
}

TEST_F(FtpTest, AServerThatDoesNotAnswerEndsAfterTheTimeOut) {
  // A listening socket that never greets: the connection is made, then nothing comes.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one, which getsockname then reads back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening is enough for the system to complete a client's connection, so nothing here has to
  // accept it.
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  Account("127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "x");
  const auto start = std::chrono::steady_clock::now();
  devices::FTPUpload(ai);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  EXPECT_EQ(Status(), devices::kFTPConnectFailed);
  // Far above the two-second time-out, so this catches an upload that hangs and does not measure
  // the time-out itself.
  EXPECT_LT(seconds, 15.0);
}

TEST_F(FtpTest, ConnectionCommandsTellWhatIsThere) {
  ai.keywords.KeywordF10 = "online";
  ai.keywords.KeywordF11 = "offline";
  ai.keywords.KeywordCellNumber = 2001;
  brain::BrainCell cell = t.Cell(2001);
  cell.Translation2 = 68;
  cell.Translation4 = 68;
  t.PutCell(2001, cell);
  // With no connection the text of KeywordF11 is chosen, and it goes to the reply and to both
  // input texts.
  t.platform().SetInternetConnected(false);
  devices::DoesConnectionExist(ai);
  EXPECT_EQ(ai.pipeline.ToPrint, "offline");
  EXPECT_EQ(ai.shell.PutInText, "offline");
  EXPECT_EQ(ai.shell.PutInText2, "offline");
  devices::ConnectToInternet(ai);
  EXPECT_EQ(t.StatusLines().back(), "NET:        no Internet connection, and none can be made from here");
  // The register follows the command, not the connection: it is 1 although the status line says
  // that none can be made.
  EXPECT_EQ(ai.devices.InternetOn, 1);
  devices::DisconnectFromInternet(ai);
  EXPECT_EQ(ai.devices.InternetOn, 0);
}

}  // namespace

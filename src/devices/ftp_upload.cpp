#include "devices/ftp_upload.h"

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "platform/ftp_client.h"
#include "core/named_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"

namespace devices {

namespace {

constexpr int kPutInMark = 68;

void Say(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

// Puts the answer in as input once for each of f4 and f2 of the keyword cell that holds 68.
void PutInByMarks(Ai& ai) {
  if (!brain::ReadCell(ai, ai.keywords.KeywordCellNumber)) return;
  const auto& cell = ai.brain.NNExpandedFields;
  const int marks = (cell.Translation4 == kPutInMark) + (cell.Translation2 == kPutInMark);
  for (int k = 0; k < marks; ++k) PutInInput(ai, ai.pipeline.ToPrint);
}

}  // namespace

void FTPUpload(Ai& ai) {
  auto& sh = ai.shell;
  const bool fromKeyword = ai.keywords.CreateAReply == "ftp";
  const int accountCell = fromKeyword ? ai.keywords.KeywordCellNumber : kFTPAccountCell;
  std::string code = fromKeyword ? kFTPNoLibraryKeyword : kFTPNoLibrarySettings;
  Say(ai, fromKeyword ? "FTP:        from keyword..." : "FTP:        from settings...");

  platform::FtpAccount account;
  std::string localFile, remoteName;
  if (brain::ReadCell(ai, accountCell)) {
    const auto& cell = ai.brain.NNExpandedFields;
    account = {cell.Translation10.str(), cell.Translation8.str(), cell.Translation7.str()};
    localFile = cell.Translation9.str();
    remoteName = cell.Translation11.str();
  }
  // The FTP client opens the file itself, below the named reader: it is given the path the Firewall
  // allowed. A refused name is not sent, and no connection is made.
  std::filesystem::path localPath;
  if (!localFile.empty()) {
    const auto checked = core::CheckedNamedPath(ai, localFile, fromKeyword ? "ftp" : "FTPUpload");
    if (!checked) return;
    localPath = *checked;
  }
  // The client library is the root handle: it is open (1) or not (0).
  const bool opened = platform::FtpOpen();
  Notifications(ai, "Hopen:" + ai_text::NumText(opened ? 1 : 0));
  if (opened) {
    Notifications(ai, "Connecting...");
    const platform::FtpOutcome outcome = platform::FtpPut(
        account, localPath, remoteName,
        ai.devices.FTPTimeoutSeconds);
    const bool connected = outcome == platform::FtpOutcome::PutFailed || outcome == platform::FtpOutcome::Copied;
    if (connected) {
      Notifications(ai, "Hconnect:" + ai_text::NumText(1));
      Notifications(ai, "Connected...OK...");
    }
    switch (outcome) {
      case platform::FtpOutcome::NoLibrary:
        break;
      case platform::FtpOutcome::ConnectFailed:
        Notifications(ai, "Can't connect");
        sh.ScroleWords = "FTP:        Can't connect";
        code = kFTPConnectFailed;
        break;
      case platform::FtpOutcome::PutFailed:
        Notifications(ai, "Can't copy");
        sh.ScroleWords = "FTP:        Connected...OK...Can't copy";
        code = kFTPCopyFailed;
        break;
      case platform::FtpOutcome::Copied:
        Notifications(ai, "Copied");
        sh.ScroleWords = "FTP:        Connected...OK...copied";
        code = kFTPCopied;
        break;
    }
  }
  Scrole(ai);
  if (brain::ReadCell(ai, brain::kFTPStatusCell)) {
    ai.brain.NNExpandedFields.InputCode = code;
    brain::WriteCell(ai, brain::kFTPStatusCell);
  }
}

void FTPCommand(Ai& ai) {
  Trace(ai, "keywords...CreateAReply: ftp");
  FTPUpload(ai);
}

void DoesConnectionExist(Ai& ai) {
  ai.pipeline.ToPrint = ai.platform.InternetConnected() ? ai.keywords.KeywordF10 : ai.keywords.KeywordF11;
  PutInByMarks(ai);
  ai.pipeline.ReplyQuality = ai.shell.RQWeights[17];
}

void ConnectToInternet(Ai& ai) {
  // The system keeps the machine's connections; the Ai can only tell whether there is one.
  Say(ai, ai.platform.InternetConnected() ? "NET:        connected to the Internet"
                                          : "NET:        no Internet connection, and none can be made from here");
  ai.devices.InternetOn = 1;
}

void DisconnectFromInternet(Ai& ai) {
  if (ai.platform.InternetConnected()) Say(ai, "NET:        connection left to the system: no dial-up line to hang up");
  ai.devices.InternetOn = 0;
}

}  // namespace devices

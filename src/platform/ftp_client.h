// FTP upload through libcurl (in the net module, platform/backend_modules.h): log in, then put one local file under a name on the server, in
// passive mode and as an ASCII transfer. Every step is bounded by a time-out, so a server that
// does not answer cannot hold the caller for ever.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class FtpOutcome {
  NoLibrary,       // the client library (the net module) could not be started
  ConnectFailed,   // the server could not be reached, did not answer, or refused the login
  PutFailed,       // logged in, but the file could not be copied
  Copied,
};

struct FtpAccount {
  std::string server;     // host name or address, with ":port" when not 21
  std::string user;
  std::string password;
};

// Starts the client library (the net module) when it is not running yet: false when it cannot be.
bool FtpOpen();

// Uploads localFile to remoteName (a path on the server; missing folders are made).
FtpOutcome FtpPut(const FtpAccount& account, const std::filesystem::path& localFile, std::string_view remoteName,
                  int timeoutSeconds);

}  // namespace platform

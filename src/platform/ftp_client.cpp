/*
 * Hands FTP uploads to the net module, fetched through LoadModule at each call; without it FtpOpen
 * answers false and FtpPut gives NoLibrary.
 */
#include "platform/ftp_client.h"

#include "platform/backend_modules.h"

namespace platform {

bool FtpOpen() { return LoadModule<NetModule>() != nullptr; }

FtpOutcome FtpPut(const FtpAccount& account, const std::filesystem::path& localFile, std::string_view remoteName,
                  int timeoutSeconds) {
  NetModule* net = LoadModule<NetModule>();
  return net ? net->FtpPut(account, localFile, remoteName, timeoutSeconds) : FtpOutcome::NoLibrary;
}

}  // namespace platform

// Publishing by FTP: FTPUpload puts the file named in a cell (the account of cell 927, or of the
// keyword cell of "ftp") on a server and leaves a nine-digit status code in cell 1502. Also the
// keyword commands that look at the machine's Internet connection.
#pragma once

#include "core/ai.h"

namespace devices {

inline constexpr int kFTPAccountCell = 927;

// Status codes of cell 1502.
inline constexpr const char* kFTPNoLibrarySettings = "100000000";
inline constexpr const char* kFTPNoLibraryKeyword = "010000000";
inline constexpr const char* kFTPCopied = "111100000";
inline constexpr const char* kFTPCopyFailed = "110011000";
inline constexpr const char* kFTPConnectFailed = "000011000";

// Uploads with the account of the keyword cell while "ftp" runs, else of cell 927.
void FTPUpload(Ai& ai);

// Keyword commands.
void FTPCommand(Ai& ai);               // "ftp"
void DoesConnectionExist(Ai& ai);      // "doesconnectionexist"
void ConnectToInternet(Ai& ai);        // "connecttointernet"
void DisconnectFromInternet(Ai& ai);   // "disconnectfrominternet"

}  // namespace devices

// Keyword commands of downloads, text extraction, word stores and file sorting.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "filegetsort": download a file and sort its words.
void KwFileGetSort(Ai& ai);
// "filesort": sort the words of file f9.
void KwFileSort(Ai& ai);
// "checkwordsbv": message that the word check is switched off.
void KwCheckWordsBV(Ai& ai);
// "filesorttwo": second file sort (into the reply).
void KwFileSortTwo(Ai& ai);
// "filesortthree": second file sort into a file.
void KwFileSortThree(Ai& ai);
// "filesortfour": extract the words of file f9 into the reply.
void KwFileSortFour(Ai& ai);
// "findkeywords": list the command lines of a source file.
void KwFindKeywords(Ai& ai);
// "stopdownload": end the download thread.
void KwStopDownload(Ai& ai);
// "downloadfileinternal": download address f9 to file f10.
void KwDownloadFileInternal(Ai& ai);
// "filedownload": download through the external downloader.
void KwFileDownload(Ai& ai);
// "filedownloadwait" and "filedownloadthread": download address f10 to file f9 and wait.
void KwFileDownloadWait(Ai& ai);

}  // namespace keywords

#include "keywords/web_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwFileGetSort(Ai& ai) { CommandNotBuilt(ai, "filegetsort"); }
void KwFileSort(Ai& ai) { CommandNotBuilt(ai, "filesort"); }
void KwCheckWordsBV(Ai& ai) { CommandNotBuilt(ai, "checkwordsbv"); }
void KwFileSortTwo(Ai& ai) { CommandNotBuilt(ai, "filesorttwo"); }
void KwFileSortThree(Ai& ai) { CommandNotBuilt(ai, "filesortthree"); }
void KwFileSortFour(Ai& ai) { CommandNotBuilt(ai, "filesortfour"); }
void KwFindKeywords(Ai& ai) { CommandNotBuilt(ai, "findkeywords"); }
void KwStopDownload(Ai& ai) { CommandNotBuilt(ai, "stopdownload"); }
void KwDownloadFileInternal(Ai& ai) { CommandNotBuilt(ai, "downloadfileinternal"); }
void KwFileDownload(Ai& ai) { CommandNotBuilt(ai, "filedownload"); }
void KwFileDownloadWait(Ai& ai) { CommandNotBuilt(ai, "filedownloadwait"); }

}  // namespace keywords

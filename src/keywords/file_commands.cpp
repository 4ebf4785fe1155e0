#include "keywords/file_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwFileIndexSearch(Ai& ai) { CommandNotBuilt(ai, "fileindexsearch"); }
void KwFileSafe(Ai& ai) { CommandNotBuilt(ai, "filesafe"); }
void KwFilesSafe(Ai& ai) { CommandNotBuilt(ai, "filessafe"); }
void KwFileCopyAdd(Ai& ai) { CommandNotBuilt(ai, "filecopyadd"); }
void KwFileShuffle(Ai& ai) { CommandNotBuilt(ai, "fileshuffle"); }
void KwFileConnections(Ai& ai) { CommandNotBuilt(ai, "fileconnections"); }
void KwInputFilter(Ai& ai) { CommandNotBuilt(ai, "inputfilter"); }
void KwFileCopyNewName(Ai& ai) { CommandNotBuilt(ai, "filecopynewname"); }
void KwFileCopy(Ai& ai) { CommandNotBuilt(ai, "filecopy"); }
void KwAlarmSet(Ai& ai) { CommandNotBuilt(ai, "alarmset"); }
void KwFileReadLine(Ai& ai) { CommandNotBuilt(ai, "filereadline"); }
void KwFileRead(Ai& ai) { CommandNotBuilt(ai, "fileread"); }
void KwFileWriteOutput(Ai& ai) { CommandNotBuilt(ai, "filewriteoutput"); }
void KwFileSearchTwo(Ai& ai) { CommandNotBuilt(ai, "filesearchtwo"); }
void KwFileSearchF7(Ai& ai) { CommandNotBuilt(ai, "filesearchf7"); }
void KwFileIndex(Ai& ai) { CommandNotBuilt(ai, "fileindex"); }
void KwFileIndexAppend(Ai& ai) { CommandNotBuilt(ai, "fileindexappend"); }
void KwFolderIndex(Ai& ai) { CommandNotBuilt(ai, "folderindex"); }
void KwFileWriteInput(Ai& ai) { CommandNotBuilt(ai, "filewriteinput"); }
void KwFileWrite(Ai& ai) { CommandNotBuilt(ai, "filewrite"); }
void KwFileExist(Ai& ai) { CommandNotBuilt(ai, "fileexist"); }
void KwFileSearch(Ai& ai) { CommandNotBuilt(ai, "filesearch"); }
void KwFolderSearch(Ai& ai) { CommandNotBuilt(ai, "foldersearch"); }
void KwFileScanForNew(Ai& ai) { CommandNotBuilt(ai, "filescanfornew"); }

}  // namespace keywords

// Keyword commands of the file tools: the folder list and file index, text-file and one-file
// searches, reading, writing, copying and testing files, context words, alarms and the input
// filter, and the new-file watcher.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "fileindexsearch": search the indexed text files for the reply text.
void KwFileIndexSearch(Ai& ai);
// "filesafe": reflow the text file f9.
void KwFileSafe(Ai& ai);
// "filessafe": best line of the files listed in index file f9 as the reply.
void KwFilesSafe(Ai& ai);
// "filecopyadd": FileCopyAdd on files f9 and f10 with f7, f8 and the f1 mode.
void KwFileCopyAdd(Ai& ai);
// "fileshuffle": status line with the text of FileShuffler on f9, f7 and f10.
void KwFileShuffle(Ai& ai);
// "fileconnections": context-word search of the files listed in f9 (or the cell's f9).
void KwFileConnections(Ai& ai);
// "inputfilter": a range of input words to the reply or to SwopVar.
void KwInputFilter(Ai& ai);
// "filecopynewname": copy a file under a new name.
void KwFileCopyNewName(Ai& ai);
// "filecopy": copy file f9 to f10 (f1 0 or 1 passed as the flag that refuses an existing target).
void KwFileCopy(Ai& ai);
// "alarmset": set an alarm in the keyword cell from the input sentence.
void KwAlarmSet(Ai& ai);
// "filereadline": next line of a file as reply or cell to activate.
void KwFileReadLine(Ai& ai);
// "fileread": read a text file.
void KwFileRead(Ai& ai);
// "filewriteoutput": write the reply to a file.
void KwFileWriteOutput(Ai& ai);
// "filesearchtwo": second part of a download search.
void KwFileSearchTwo(Ai& ai);
// "filesearchf7": line of file f9 holding f7 as the reply.
void KwFileSearchF7(Ai& ai);
// "fileindex": build the file index.
void KwFileIndex(Ai& ai);
// "fileindexappend": add to the file index.
void KwFileIndexAppend(Ai& ai);
// "folderindex": build the folder list.
void KwFolderIndex(Ai& ai);
// "filewriteinput": write the input to a file.
void KwFileWriteInput(Ai& ai);
// "filewrite": write a text to a file.
void KwFileWrite(Ai& ai);
// "fileexist": file test, answer put in as input.
void KwFileExist(Ai& ai);
// "filesearch": word search in file f9 (or a day's log).
void KwFileSearch(Ai& ai);
// "foldersearch": list a folder into the search list.
void KwFolderSearch(Ai& ai);
// "filescanfornew" and "filescanfornewjpg": scan for a new image file (shares the branch of
//   "filescanfornewjpg").
void KwFileScanForNew(Ai& ai);

}  // namespace keywords

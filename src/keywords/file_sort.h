// File sorting: reflowing a text file into short lower-case lines, regrouping its lines into
// paragraphs, and listing the known cell words of a text in the order they occur.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// Reflows the file (start folder in front unless absolute) into lines of at most 201 characters,
// lower case, without "," ":" and "."; the result is written to the name with "x" added and then
// replaces the file whole. A file that cannot be read stays as it was.
void FileSort(Ai& ai, std::string_view fileName);
// FileSort, then the file's lines regrouped into paragraphs written to the name with "x" added;
// options from KeywordF11 ("excludewords" with the list in KeywordF7, "checkwords"); paragraph
// number MiscInt (from 0) becomes ToPrint. Every line is scored for the context words. True when
// the paragraphs were written whole.
bool SortWords(Ai& ai, std::string_view fileName);
// The words of the line (split at single blanks) that are none of the first 50 words of the
// list, each followed by a blank.
std::string ExcludeWords(std::string_view line, std::string_view list);
// Downloads KeywordF10 into KeywordFileParam + "x", sorts it and puts the paragraphs in its place.
// A failed download or sort leaves the file as it was and says so in the status line.
void FileGetSort(Ai& ai);
// The known cell words found in TextStore, in text order; written to "FSTFile.txt" ("w") or
// collected in FSTBuffer ("a"). Mode 1 word starts, 2 word ends, 3 anywhere, other whole words;
// a filter lists the word types tested (else cells with f1 = 1 are left out).
std::string FileSortTwo(Ai& ai, int mode, std::string_view filter, std::string_view fileMode);
// FileSortTwo over the file in chunks ("filesortthree": the Firewall is asked of the name first);
// mode and filter are f1 and f11 of the record buffer.
void FileSortTwoFile(Ai& ai, std::string_view fileName);
// Copies every line of "DuD018o.txt" holding "CreateAReply =" into "FKTemp.txt".
void FindKeywords(Ai& ai);

}  // namespace keywords

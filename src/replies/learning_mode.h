// Learning Mode: one "LM_" + word cell per focus word collects what the user says about that word,
// through one question at a time whose answer is the next typed input.
#pragma once

#include <string_view>

#include <string>

#include "brain/brain_cell.h"
#include "core/ai.h"

namespace replies {

inline constexpr int kLearningModeType = 132;     // the type of a Learning Mode cell
inline constexpr int kWordTypeQuestionCell = 922; // f8: the word-type question
inline constexpr int kLMQuestionsCell = 923;      // f8, f9, f10: the n2q, n3q and n4q questions

// Learning Mode learns from what the user typed alone: a sentence from a peer, a program, a web
// page or a file is asked no question, answers none, and makes, links, cleans or fills no Learning
// Mode cell (it cannot teach the Ai through a question the user never saw); a Learning Mode cell
// it meets still answers it as the cell stands.
inline bool LearnsFromInput(const Ai& ai) { return ai.pipeline.InputFromOutside == 0; }

// ---- the Learning Mode cell ----

// The Learning Mode step of every input: finds, creates or completes the focus word's cell, asks
// its next question or answers with it (slots 16 and 19).
void LearningEngram(Ai& ai);
// Activates the Learning Mode cell named in StagingFields[2]: slot 16 its reply, slot 19 its words.
void LMInTF(Ai& ai);
// The words of the linked cells of ProcessCellNumber, node 9 down to node 1, each once.
void LMWords(Ai& ai);
// Slot 16 takes MiscVar with RQ weight 2; the status line in ScroleWords is shown.
void LMOutput(Ai& ai);

// ---- questions and answers ----

// May ask the next question about the Learning Mode cell MiscInt (focus word MiscVar).
void LearningData(Ai& ai);
// Asks for the word type of the word at the first "#" of the sentence code, unless a Learning
// Mode question is pending: the word, then the question of cell 922, quality RQ weight 2.
void LMDescribeWord(Ai& ai);
// Takes the answer of this input to an association or word question; run before the input is
// processed.
void LearningPutInTF(Ai& ai);
// The answer to the association question: node 2 of the Learning Mode cell.
void LMChangeNNENode(Ai& ai);
// A number answer to a word question: the word's type.
void LearningF4Number(Ai& ai);
// The answers to the questions named in LMState: the answer's word cells linked through node 3,
// node 4 or node 7.
void LMAdd_n3q(Ai& ai);
void LMAdd_n4q(Ai& ai);
void LMAdd_n7q(Ai& ai);

// The web look-up of LMAWord through the look-up cell (f1 mode, f2 lines below the match, f3
// ToPrint as the word, f7 search text, f8/f10/f11 address parts, f9 a refused description): the
// page goes to ALFile.txt (a left-over one is deleted first), its text to ALFile.txtx; the
// description of the matching line fills slot 16 and may make or update the word's cell. The
// look-up cell's input code tells whether a line matched.
void LMAutoLearning(Ai& ai, int cell, std::string_view callerName);
// The matching line of the extracted page ALFile.txtx (one text segment a line) for the word:
// its description (f2 lines below it), word type, reply and cell. A match empties LMAWord.
void ReadLookedUpPage(Ai& ai, const std::string& word, const std::string& searchText,
                      const brain::BrainCell& lookUpCell, std::string_view callerName);

}  // namespace replies

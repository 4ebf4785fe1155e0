// Candidate slots and the choice of the answer.
//
// Every reply method leaves its proposal in its slot: a text in OutPutFiltre and a Reply Quality
// in OutputRQ. ChooseAnswer picks the slot of highest quality among slots 1 to 25.
#pragma once

#include <array>
#include <string_view>

#include "core/ai.h"

namespace pipeline {

struct OutputSlot {
  int slot;
  std::string_view code;    // the winning method's code in PreviousOutputProcess
  std::string_view label;   // what the status line of the choice carries for the slot
  int historyCell;          // cell recording the method's last proposals; 0 = none
};

inline constexpr int kFirstChosenSlot = 1;
inline constexpr int kLastChosenSlot = 25;

// Slots 1..25 and the methods that fill them (with the RQ weight of their quality):
//  1 nothing               8 SubjectFileRead, SubjectNew (w14)   15 NNEBackward (w24)       22 SentenceType (w1)
//  2 TransInputUsingTF (w4) 9 Parameters (w19)                  16 Learning Mode, STM (w2)  23 ACCell's "<rq:" tag
//  3 ExpectedInput (w6)    10 WSBToOutput (w20)                 17 NNECellNumbersAt1 (w25)  24 SpecialSCFunctions (w1)
//  4 KeywordCall (w7)      11 DLFResult (w6)                    18 ThirdPassTF (w5)         25 nothing
//  5 PattenRecognition (w8, w9) 12 SearchEngine (w21)           19 LMInTF (w2)
//  6 SubjectNew (w14)      13 EmotionFound (w10), NNEProcess (w22) 20 DeeperThought (w22)
//  7 RAS (w11..w13)        14 NNE6Process, New6pMethod (w23)    21 DID (w26)
inline constexpr std::array<OutputSlot, 25> kOutputSlots{{
    {1, "QI", ", OU: QI,  Question & Is", 1031},
    {2, "BD", ", OU: BD,  Brain Database", 1009},
    {3, "EI", ", OU: EI,  Expected In Input", 0},
    {4, "KP", ", OU: KP,  Keyword & Patten", 0},
    {5, "PR", ", OU: PR,  Patten", 1010},
    {6, "NN", ", OU: NN,  Nural Net - reasigned", 0},
    {7, "RAS", ", OU: RAS, Referance Action Subject", 1006},
    {8, "S", ", OU: S,   Subject", 1132},
    {9, "P", ", OU: P,   Parameters", 1012},
    {10, "WSB", ", OU: WSB, Wheat Stone Bridge", 0},
    {11, "SEI", ", OU: SEI, Simple EI", 0},
    {12, "SE", ", OU: SE,  Search Engine output", 0},
    {13, "E", ", OU: E, Emotion or NNE", 1029},
    {14, "6P", ", OU: 6P, NNE & Six Points", 1041},
    {15, "NNEB", ", OU: NNEB, NNE Backward process", 1123},
    {16, "LM", ", OU: LM,  Learning Mode", 1124},
    {17, "NNEC", ", OU: NNEC, NNE Cell Numbers At One", 1125},
    {18, "QNV", ", OU: QNV,  Question Noun Verb", 1032},
    {19, "LM2", ", OU: LM2,  Learning Mode part 2", 1102},
    {20, "DT", ", OU: DT, Deeper Thought", 1126},
    {21, "DID", ", OU: DID, Dig In Deeper", 1127},
    {22, "ST", ", OU: ST,  Sentence Type", 1129},
    {23, "AC", ", OU: AC,  Activate Cell", 0},
    {24, "SC", ", OU: SC,  Sentence Code", 0},
    {25, "NS", ", OU: NS,  Not Set yet!", 0},
}};

inline constexpr int kBDHistoryCell = 1009;   // slot 2: only the newest proposal, and STLockKey
inline constexpr int kQNVSlot = 18;
inline constexpr int kSentenceCodeCell = 1128;
inline constexpr int kPassNumberCell = 1168;
inline constexpr int kFirstBoostCell = 1626;
inline constexpr int kLastBoostCell = 1628;

// Picks the reply: applies the boost cells, records the history cells, refuses repeats of the
// last nine replies, avoids saying the last reply twice in a row, keeps the ring of nine and
// falls back to the emotion reply. Leaves the reply in ToPrint and its quality in ReplyQuality.
// The record buffer is left holding the last history cell changed, as after reading, changing and
// writing back each whole; with kUnloaded it is not loaded with it at the end, for a caller that
// reads a cell into the buffer before it next looks there.
enum class ChoiceBuffer { kLastHistoryCell, kUnloaded };
void ChooseAnswer(Ai& ai, ChoiceBuffer buffer = ChoiceBuffer::kLastHistoryCell);
// MiscInt := 1 when MiscVar equals one of the last nine replies, else 0 (an empty MiscVar
// leaves MiscInt as it was).
void CheckPreviousAnswer(Ai& ai);

}  // namespace pipeline

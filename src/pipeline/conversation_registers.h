// Registers of the input driver, the input dissection, the candidate slots and the reply delivery:
// the input being taken, the candidate replies, the word tables and the history of replies.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pipeline/reply_text_registers.h"

namespace pipeline {

inline constexpr int kSlotCount = 32;      // candidate slots 0..31; ChooseAnswer reads 1..25
inline constexpr int kMaxWords = kMaxInputWords;   // words of one sentence, positions 1..49
inline constexpr int kPreviousAnswers = 9; // the ring of the last nine replies

struct ConversationRegisters {
  // The input driver.
  std::string InputSentence;     // the sentence taken in this tick
  std::string InputBoxText;      // the text read from the input box (control 2 of AiWin)
  std::string LastInputSeen;     // the candidate of the previous tick; a candidate equal to it is ready
  std::uint8_t InputBusy = 0;    // 1 while a tick of the driver runs
  int SRFilterState = 0;         // ticks during which input is refused after the Ai has spoken
  std::uint8_t ClearPutInInput = 0;
  std::uint8_t InTimerTick = 0;
  std::uint8_t InputStartedFlag = 0;
  std::string SayPrintFrom;
  std::string EI2Input;
  // An Enter or "OK" that arrived while an input was being processed: the box text is taken at
  // once on the next tick instead of inside the running input.
  std::uint8_t HeldEnter = 0;
  // The text the driver moved from a put-in slot into the input box, and whether the user may
  // use the preset words with it (true only for a put-in of the command line).
  std::string PutInBoxText;
  bool PutInBoxFromUser = false;
  // Whether that text came from outside the Ai: the input it becomes gets the InputFromOutside mark.
  bool PutInBoxFromOutside = false;
  // 1 from the moment the driver takes input typed by the user (or given on the command line)
  // until the first dissection of that input; only then do the preset words act.
  std::uint8_t PresetWordsAllowed = 0;

  // Candidate slots.
  std::array<std::string, kSlotCount> OutPutFiltre{};
  std::array<int, kSlotCount> OutputRQ{};
  std::array<std::string, 19> PreviousAnswers{};   // positions 1..9 used
  int PreviousAnswerIndex = 0;
  std::string PreviousOutputProcess;
  std::uint8_t AllowRepeat = 0;
  int SlotWeight = 0;
  std::string STLockKey;
  std::string LastOutLine;

  // Reply delivery.
  std::string LastReply;
  std::string LastSaidText;
  std::uint8_t AlwaysAnswer = 1;
  std::uint8_t DontAnswer = 0;

  // Word tables of the dissected sentence.
  int NumberOfWords = 0;
  std::array<int, kMaxWords + 1> InputWordCells{};
  std::array<std::string, kMaxWords + 1> DisectWords{};
  std::array<int, 10> InputNumbers{};
  int LastInputWordCell = 0;
  std::string InputWordList;

  // Pass counter and the stage order's bookkeeping.
  int PassCount = 0;
};

}  // namespace pipeline

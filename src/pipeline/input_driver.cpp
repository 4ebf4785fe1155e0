#include "pipeline/input_driver.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "analysis/expected_input.h"
#include "analysis/short_term_memory.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/sort_names.h"
#include "brain/store_check.h"
#include "core/time_text.h"
#include "devices/media.h"
#include "devices/midi_input.h"
#include "devices/udp_link.h"
#include "engine/activation.h"
#include "engine/change_tracking.h"
#include "engine/code_builders.h"
#include "pipeline/choose_answer.h"
#include "pipeline/output_filter.h"
#include "pipeline/process_input.h"
#include "pipeline/show_pass.h"
#include "pipeline/say_print.h"
#include "replies/learning_mode.h"
#include "core/shell_services.h"
#include "pipeline/event_stats.h"
#include "pipeline/status_lights.h"
#include "platform/file_watch.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"

namespace pipeline {

using ai_text::Contains;
using ai_text::InStr;
using ai_text::LowerCase;
using ai_text::NumText;
using ai_text::Trim;

namespace {

std::string InputBox(Ai& ai) { return ai.platform.ui().GetText(ai.shell.AiWin, kInputBox); }
void SetInputBox(Ai& ai, std::string_view text) { ai.platform.ui().SetText(ai.shell.AiWin, kInputBox, text); }

// The status line is set in the register's own room: a few are shown for every input.
void Say(Ai& ai, std::string_view text) {
  ai.shell.ScroleWords.assign(text);
  Scrole(ai);
}

// Overwrites `length` characters of text from position pos (from 1) with blanks.
void BlankOut(std::string& text, std::size_t pos, std::size_t length) {
  for (std::size_t i = pos - 1; i < pos - 1 + length && i < text.size(); ++i) text[i] = ' ';
}

// Ends a refused input: the sentence and the input box are emptied.
void RefuseInput(Ai& ai) {
  ai.pipeline.InputSentence.clear();
  ai.pipeline.PutInBoxText.clear();
  SetInputBox(ai, "");
}

// Writes the fields of the input filter cell the filter sets (f8 to f11) from the buffer, which
// holds that cell changed there alone.
void WriteFilterFields(Ai& ai) {
  brain::WriteBufferPart(ai, kInputFilterCell, brain::offset::Translation(8), brain::offset::Translation(12));
}

// The input filter's fields f8 to f11 set where they lie, for a filter that lets every input pass:
// f8 the sentence, f10 it in lower case, f11 the refusal count as a number text.
void SetOpenFilterFields(Ai& ai, const brain::CellFields& filter) {
  using brain::offset::Translation;
  constexpr std::size_t kSize = brain::kTextSize;
  std::array<unsigned char, 4 * kSize> part;
  std::copy_n(filter.Bytes() + Translation(8), part.size(), part.begin());
  unsigned char* const f8 = part.data();
  unsigned char* const f10 = part.data() + 2 * kSize;
  unsigned char* const f11 = part.data() + 3 * kSize;
  brain::SetTextIn(f8, ai_text::TrimmedView(ai.pipeline.InputSentence));
  const std::string_view sentence = brain::TextIn(f8);
  std::array<char, kSize> lower;
  brain::SetTextIn(f10, std::string_view(lower.data(), ai_text::PutLowerCase(lower.data(), sentence)));
  brain::SetTextIn(f11, NumText(ai_text::ValInt(brain::TextIn(f11))));
  brain::WriteCellPart(ai, kInputFilterCell, Translation(8), part);
}

// The input filter of cell 1509. False when it refuses the input.
bool InputFilterPasses(Ai& ai) {
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  // A filter of another mode than 1 and 2 lets the input pass: the cell is looked at and written
  // where it lies, and the record buffer is left as it was. Nothing looks at the buffer before
  // UpdateDateCell reads the date cell into it: the input cell's activation reads its cell first,
  // InputFiltre looks there only after it reads the header, and the rest (the status line, the
  // song) leaves it alone and lets no event run.
  if (brain::CellFields filter; filter.Read(ai, kInputFilterCell)) {
    const int mode = filter.Int(brain::offset::Translation(1));
    if (mode != 1 && mode != 2) {
      SetOpenFilterFields(ai, filter);
      return true;
    }
  }
  brain::ReadCell(ai, kInputFilterCell);
  cell.Translation8 = Trim(p.InputSentence);
  cell.Translation10 = LowerCase(cell.Translation8.view());
  int count = ai_text::ValInt(cell.Translation11.view());
  const int mode = cell.Translation1;

  if (mode == 1) {
    // The trigger word is found without regard to letter case, as the sentence is lowered.
    const std::string trigger = LowerCase(cell.Translation7.view());
    if (!Contains(cell.Translation10.view(), trigger)) {
      const std::string line = "IN:         input rejected 1509 Mode = 1, no trigger word: " + cell.Translation7.str();
      RefuseInput(ai);
      cell.Translation11 = NumText(count + 1);
      WriteFilterFields(ai);
      Say(ai, line);
      return false;
    }
    BlankOut(p.InputSentence, InStr(LowerCase(p.InputSentence), trigger), trigger.size());
    count = 0;
  }
  cell.Translation11 = NumText(count);
  WriteFilterFields(ai);

  if (mode == 2) {
    const brain::BrainCell filter = cell;
    ai.shell.MiscVar = filter.Translation10.str();
    bool found = false;
    for (int link : filter.NodeToCell)
      if (link > 1 && link <= ai.brain.BDLastEntry && TriggerWordCheck(ai, link, filter.Translation3) == 1) found = true;
    brain::ReadCell(ai, kInputFilterCell);
    count = ai_text::ValInt(cell.Translation11.view());
    if (!found) {
      RefuseInput(ai);
      cell.Translation11 = NumText(count + 1);
      WriteFilterFields(ai);
      Say(ai, "IN:         input rejected 1509 Mode = 2, no trigger word found");
      return false;
    }
    p.InputSentence = ai.shell.MiscVar;
    cell.Translation11 = NumText(0);
    WriteFilterFields(ai);
  }
  return true;
}

// The fixed steps after the stage order, each announced before it runs.
struct DriverStep {
  const char* notice;   // nullptr: the step shows no text of its own
  void (*run)(Ai&);
};

const std::array<DriverStep, 11> kDriverSteps{{
    {"Processing input...CheckOutput...DISABLED", ScroleNoOutput},
    // The record buffer is not loaded with the last history cell: nothing looks there before
    // SayPrint reads the last-reply cell into it. The output filter reads cell 1605 first or does
    // nothing; SayPrint's activations read their cells first, its speech timing reads cell 1623,
    // and the rest before the read (the status line, the log, the held writes, the answer line)
    // leaves the buffer alone and lets no event run.
    {"Processing input...ChooseAnswer...", [](Ai& ai) { ChooseAnswer(ai, ChoiceBuffer::kUnloaded); }},
    {"Processing input...OutputFiltre...",
     [](Ai& ai) {
       OutputFiltre(ai, "PI");
       ai.pipeline.SayPrintFrom = "Output Timer1";
     }},
    {"Processing input...SayPrint...", [](Ai& ai) { SayPrint(ai, ai.pipeline.ToPrint, "Timer 1"); }},
    {"Processing input...NNECheckChange...", engine::NNECheckChange},
    {"Processing input...DoUDP...", devices::DoUDP},
    {"Processing input...PutInDataStore...", analysis::PutInDataStore},
    {"Processing input...GapInTime...", analysis::GapInTime},
    {"Processing input...BeepAudio...", devices::BeepAudio},   // only when R2D2On is 1
    {nullptr, ResetVars},                                      // announces itself
    {nullptr, RefreshPass},
}};

}  // namespace

bool TypePutInText(Ai& ai) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  if (!InputBox(ai).empty() || sh.PutInText.empty()) return false;
  p.PutInBoxText = ai_text::Cut254(" " + sh.PutInText);
  p.PutInBoxFromUser = sh.PutInFromUser;
  p.PutInBoxFromOutside = sh.PutInFromOutside;
  SetInputBox(ai, p.PutInBoxText);
  sh.PutInText.clear();
  sh.PutInFromUser = false;
  sh.PutInFromOutside = false;
  return true;
}

void Timer1(Ai& ai) {
  // The start-up's copy of the store waits for the end of the first tick, its answer out.
  const struct ReleaseCopy {
    Ai& ai;
    ~ReleaseCopy() { brain::ReleaseStoreCopy(ai); }
  } releaseCopy{ai};
  // A cell written many times while the input is taken goes to the store once, when it ends.
  const brain::HeldCellWrites held(ai);
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  if (p.InputBusy == 1) {
    // A second input never runs inside the first: the running input's registers and slots
    // would be overwritten. The box text is taken at once on the next tick instead.
    p.HeldEnter = 1;
    return;
  }

  // The files looked at after the input (the 6-point matrix, the list of changed codes, the new
  // cells' log) learn what was done to them since the last input once for the whole input.
  const platform::FileWatchRound fileWatchRound;
  pipeline::TimerStatusLeds(ai);
  bool ready = false;
  bool fromUser = false;
  const bool heldEnter = p.HeldEnter == 1;
  p.HeldEnter = 0;
  p.InputBusy = 1;

  if (!sh.PutInText.empty()) {
    Say(ai, "PUT: IN:    " + sh.PutInText + ",\tClearPutInInput:" + NumText(p.ClearPutInInput));
    ++sh.EventCount[7];
  }

  p.InputBoxText = InputBox(ai);
  if (!p.InputBoxText.empty()) {
    constexpr std::string_view kLength = "Input length:";
    char line[kLength.size() + 21];
    const char* end =
        ai_text::PutNumText(std::copy(kLength.begin(), kLength.end(), line), std::int64_t(p.InputBoxText.size()));
    Notifications(ai, std::string_view(line, end));
  }
  if (p.InputBoxText.size() > std::size_t(kMaxInputLength)) {
    p.InputSentence.clear();
    p.ToPrint = "Input overload...";
    p.SayPrintFrom = "Input overload Timer1";
    SayPrint(ai, p.ToPrint, "Input overload Timer1");
    SetInputBox(ai, "");
  } else {
    p.InputSentence = p.InputBoxText;
  }

  if (p.SRFilterState > 0) {
    --p.SRFilterState;
    Notifications(ai, "SR filter:" + NumText(p.SRFilterState));
    if (!p.InputSentence.empty()) {
      Notifications(ai, "SR filter input rejected: " + p.InputSentence);
      RefuseInput(ai);
    }
    if (p.SRFilterState < 1) Notifications(ai, "");
  }

  if (ai.engine.NNEBusy == 0) core::StuffOnTimer(ai);

  if (sh.PutInText.empty() && !sh.PutInText2.empty()) {
    sh.PutInText = std::move(sh.PutInText2);
    sh.PutInFromUser = sh.PutInFromUser2;
    sh.PutInFromOutside = sh.PutInFromOutside2;
    sh.PutInText2.clear();
    sh.PutInFromUser2 = false;
    sh.PutInFromOutside2 = false;
  }

  // A put-in text is typed into the box and goes the way of typed text on the following ticks.
  TypePutInText(ai);

  // Typed text (or a put-in text that is still as it was put in) is the user's own input.
  if (!p.InputSentence.empty())
    fromUser = p.PutInBoxText.empty() || p.InputSentence != p.PutInBoxText || p.PutInBoxFromUser;
  // A text from outside (a file line) that is still as it was put in keeps its outside mark.
  bool fromOutside = !p.InputSentence.empty() && p.PutInBoxFromOutside && p.InputSentence == p.PutInBoxText;
  std::string takenBoxText = p.InputSentence;

  if (!ai.devices.DirectInput.empty()) {
    p.InputSentence = ai_text::Cut254(ai.devices.DirectInput);
    ai.devices.DirectInput.clear();
    ready = true;
    fromUser = false;
    fromOutside = ai.devices.DirectInputFromOutside;
    ai.devices.DirectInputFromOutside = false;
    takenBoxText.clear();
    SetInputBox(ai, "");
  }

  if (ai_text::TrimmedView(p.InputSentence).empty()) {
    p.InputBusy = 0;
    brain::GivePendingNamesWhileIdle(ai);   // a tick without input: names left after a sort
    return;
  }

  if (sh.RQWeights[30] != 0 && sh.RQWeights[5] != 0) ai.replies.WSBState = 0;

  if (p.InputSentence == p.LastInputSeen) ready = true;
  else p.LastInputSeen = p.InputSentence;
  if (heldEnter) ready = true;
  ai.devices.WinMsgInput = p.InputSentence;
  if (!ready) {
    p.InputBusy = 0;
    return;
  }
  p.PutInBoxText.clear();
  p.PutInBoxFromUser = false;
  p.PutInBoxFromOutside = false;

  RefreshPass(ai);
  ai.platform.loop().PumpPending();
  if (Tracing(ai)) Trace(ai, "Start time: " + core::TimeOfDayText(ai));

  if (!InputFilterPasses(ai)) {
    p.InputBusy = 0;
    return;
  }

  if (sh.RQWeights[4] == 1) engine::NNActivateCell(ai, kInputActivateCell, "Timer1");

  ai.replies.DTWordCellCount = 0;
  for (int k = 1; k <= replies::kDTWordCells; ++k) ai.replies.DTWordCells[k] = 0;

  ai.replies.LMInputText = p.InputSentence;
  if (sh.RQWeights[8] == 1) InputFiltre(ai);
  ScroleInput(ai);
  brain::UpdateDateCell(ai);
  replies::LearningPutInTF(ai);
  if (sh.CheckBox6 == 1) pipeline::ClearLeds(ai);

  sh.EventCount[147] = 0;
  p.ReplyQuality = 0;

  // Text the user typed into the box while this input was being taken stays there.
  if (InputBox(ai) == takenBoxText) SetInputBox(ai, "");
  if (sh.WindowHidden != 1 && sh.InputBoxFocus == 1) ai.platform.ui().SetFocus(sh.AiWin, kInputBox);

  p.ToPrint = p.InputSentence;
  p.EI2Input = p.InputSentence;
  ai.devices.UDPInputOut = p.InputSentence;
  if (fromOutside) p.InputFromOutside = 1;   // from here on the input is under way: ProcessInput ends the mark
  p.InTimerTick = 1;
  devices::DoUDP(ai);
  p.PresetWordsAllowed = fromUser ? 1 : 0;
  ProcessInput(ai, "Timer1");
  p.PresetWordsAllowed = 0;
  ShowPass(ai);
  p.InputStartedFlag = 1;
  p.InTimerTick = 0;

  for (const DriverStep& step : kDriverSteps) {
    if (step.run == devices::BeepAudio && ai.devices.R2D2On != 1) continue;
    if (step.notice) Notifications(ai, step.notice);
    step.run(ai);
  }
}

int TriggerWordCheck(Ai& ai, int cell, int order) {
  brain::ReadCell(ai, cell);
  const auto& c = ai.brain.NNExpandedFields;
  const std::string word = LowerCase(c.Translation6.view());
  const std::size_t pos = InStr(ai.shell.MiscVar, word);
  if (pos == 0) return 0;
  if (c.Translation3 != 4 && order != 4) BlankOut(ai.shell.MiscVar, pos, word.size());
  return 1;
}

void InputFiltre(Ai& ai) {
  auto& p = ai.pipeline;
  ShowPass(ai);
  if (Contains(LowerCase(p.InputSentence), ".mp3")) {
    devices::StopSong(ai);
    ai.devices.PlayState = 1;
    ai.devices.SongName = p.InputSentence;
    devices::PlayMP3(ai, "InputFiltre");
  }
  for (char mark : {'(', ')', '!', '.', ',', '?'}) {
    for (char& c : p.InputSentence) {
      if (c != mark) continue;
      c = ' ';
      if (mark == '?') ai.analysis.StageOutputs[16] = "question";
    }
  }
  p.InputSentence = Trim(LowerCase(p.InputSentence));
  p.ToPrint = p.InputSentence;
  engine::NNCodeDetect(ai);
  if (!ai.engine.NNCodeInInput.empty()) return;

  const int number = Contains(p.InputSentence, " ") ? 0 : ai_text::ValInt(p.InputSentence);
  if (number <= brain::kFirstTFCell) return;
  brain::ReadCell(ai, brain::kHeaderCell);
  // The last cell itself can be asked for by its number.
  if (number <= ai.brain.NNExpandedFields.NodeToCell[0] && brain::ReadCell(ai, number))
    p.InputSentence = ai.brain.NNExpandedFields.Translation6.str();
  Say(ai, "IF:         Input: " + p.ToPrint + ", as a number:" + NumText(number));
}

void ScroleInput(Ai& ai) {
  ai.pipeline.PassCount = 0;
  ShowPass(ai);
  Say(ai, "****");
  if (ai.pipeline.InputSentence.size() < 242) {
    ai.shell.ScroleWords.assign("IN:         ").append(ai.pipeline.InputSentence);
    Scrole(ai);
  }
}

void ScroleNoOutput(Ai& ai) {
  if (ai.pipeline.NoOutputList.size() < 242) ai.shell.ScroleWords.assign("OUT: NONE:  ").append(ai.pipeline.NoOutputList);
  Scrole(ai);
}

namespace {

// One row of the per-input reset.
using ResetRow = void (*)(Ai&);

// One pass for each of the nine number places and levels cleared.
void PassAndClearLevel(Ai& ai) {
  for (int k = 0; k <= 8; ++k) {
    ai.pipeline.InputNumbers[k] = 0;
    ai.replies.PCNLevel[k + 1] = 0;
  }
  ShowPasses(ai, 9);
}

void ProcessingLightOff(Ai& ai) {
  // The small display's processing light belongs to the window drawing; the normal display says
  // "Finished".
  if (ai.shell.CheckBox6 != 1) Notifications(ai, "Finished");
}

void ClearPendingOutputs(Ai& ai) {
  auto& board = ai.platform.k8055();
  if (ai.shell.ClearDigitalPending == 1) {
    for (int ch = 1; ch <= 4; ++ch) board.ClearDigitalChannel(ch);
    ai.shell.ClearDigitalPending = 0;
  } else if (ai.shell.ClearDigitalPending == 2) {
    for (int ch = 5; ch <= 7; ++ch) board.ClearDigitalChannel(ch);
    ai.shell.ClearDigitalPending = 0;
  }
}

const ResetRow kResetRows[] = {
    [](Ai& ai) { ai.analysis.ACCell = 0; },
    [](Ai& ai) { ai.analysis.STCodeCounts[1] = ai.analysis.STCodeCounts[2] = 0; },
    [](Ai& ai) {
      ai.analysis.STWord1.clear();
      ai.analysis.STWord2.clear();
      ai.pipeline.NoOutputList.clear();
      ai.engine.TagOnceList.clear();
    },
    [](Ai& ai) { ai.engine.ToPrintTargetCell = 0; },
    [](Ai& ai) { ai.keywords.DownloadNoticeValue = ai_text::ValInt(ai.shell.TimerLoopText) - 1; },
    [](Ai& ai) { ai.pipeline.AllowRepeat = 0; },
    ShowPass,
    [](Ai& ai) { ai.analysis.StageOutputs[6].clear(); },
    [](Ai& ai) { ai.engine.NNWorkMatrixFlag = 0; },
    [](Ai& ai) { ai.vision.VisionScan = 1; },
    [](Ai& ai) { ai.replies.NNE6PMatrixCount = 0; },
    [](Ai& ai) {
      ai.engine.AllNNEOutputs.clear();
      ai.engine.NNCodeInInput.clear();
      ai.engine.NNUseThisCode.clear();
      ai.brain.NNTrainingFileName.clear();
    },
    [](Ai& ai) { ai.replies.DoPOnce = 0; },
    [](Ai& ai) { ai.pipeline.InTimerTick = 0; },
    [](Ai& ai) { ai.analysis.QNVFound = 0; },
    [](Ai& ai) { ai.analysis.STMTickCount = 0; },
    [](Ai& ai) { ai.pipeline.DontAnswer = ai.devices.SongCommand = 0; },
    [](Ai& ai) {
      for (int k = 1; k <= 4; ++k) ai.shell.LogFields[k].clear();
    },
    [](Ai& ai) { ai.analysis.SkipRAS = 0; },
    [](Ai& ai) {
      ai.pipeline.LastInputSeen.clear();
      ai.pipeline.ToPrint.clear();
    },
    ReadBrainMode,   // leaves the record buffer alone: FindNNELastEntry below reads the header into it
    [](Ai& ai) { ai.pipeline.EI2Input.clear(); },
    [](Ai& ai) { ai.pipeline.HtmlCell = kHtmlPageCell; },
    [](Ai& ai) { ai.analysis.PatternCount = 0; },
    [](Ai& ai) {
      ai.analysis.PattenString.clear();
      ai.analysis.STMLastMatch.clear();
    },
    [](Ai& ai) {
      ai.keywords.ParamSearchFlag = 0;
      ai.analysis.PRWordAfterFlag = 0;
      ai.keywords.FileWriteOn = 0;
    },
    [](Ai& ai) {
      if (ai.replies.WSBWinState == 0) ai.replies.WSBText.clear();
    },
    [](Ai& ai) {
      for (int k = 0; k <= 30; ++k) ai.pipeline.DisectWords[k].clear();
    },
    [](Ai& ai) {
      for (auto& text : ai.pipeline.OutPutFiltre) text.clear();
      ai.pipeline.OutputRQ.fill(0);
    },
    [](Ai& ai) {
      for (int k = 2; k <= 21; ++k) ai.analysis.StageOutputs[k].clear();
    },
    PassAndClearLevel,
    [](Ai& ai) {
      for (int k = 1; k <= 96; ++k) ai.replies.NNE6PMatrix[k] = 0;
    },
    [](Ai& ai) {
      if (ai.brain.BrainFile.IsOpen()) brain::FindNNELastEntry(ai);
    },
    [](Ai& ai) {
      if (ai.shell.WindowHidden != 1 && ai.shell.InputBoxFocus == 1) ai.platform.ui().SetFocus(ai.shell.AiWin, kInputBox);
    },
    [](Ai& ai) {
      if (ai.shell.ShowStatsOn != 0) pipeline::ShowStats(ai);
    },
    ProcessingLightOff,
    ClearPendingOutputs,
    [](Ai& ai) {
      ai.pipeline.InputBusy = 0;
      ai.pipeline.PresetWordsAllowed = 0;
      devices::MidiInPump(ai);   // MIDI notes that came during the input
    },
    ShowPass,
    [](Ai& ai) {
      if (Tracing(ai)) Trace(ai, "Stop time: " + core::TimeOfDayText(ai));
    },
};

}  // namespace

void ResetVars(Ai& ai) {
  Notifications(ai, "Processing input...ResetVars...");
  for (ResetRow row : kResetRows) row(ai);
}

}  // namespace pipeline

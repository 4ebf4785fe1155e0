/*
 * Scans a cell's tag program character by character, collects each "<...>" and runs it against a
 * fixed table of rows. NNETags drives the scan and Evaluate picks the rows; the handlers work on
 * shared state: the record buffer for the cell's fields, ToPrint for the output text and SwopVar
 * for a value passed between tags. TagScan holds what belongs to one run, and through it a handler
 * can move the scan to another text or stop it. Rows run in table order, and some rely on what
 * earlier ones left. Speaking ToPrint for "sayprint" waits until the scan has ended.
 */
#include "engine/tag_interpreter.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "brain/brain_file.h"
#include "brain/training_file.h"
#include "devices/midi_out.h"
#include "devices/speech.h"
#include "engine/activation.h"
#include "engine/activation_tags.h"
#include "engine/code_builders.h"
#include "engine/field_tags.h"
#include "engine/genetic_training.h"
#include "engine/keyword_tags.h"
#include "engine/lookup_tags.h"
#include "engine/nine_digit_code.h"
#include "engine/user_window_tags.h"
#include "keywords/word_store.h"
#include "pipeline/say_print.h"
#include "platform/event_loop.h"
#include "core/named_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "vision/user_window.h"
#include "core/output_file.h"

namespace engine {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::NumText;

namespace {

// State of one run of the interpreter.
struct TagScan {
  // A copy of the field, not a view, so the scan goes on unchanged when a handler or an event
  // loads another record into the buffer.
  std::string text;                      // the program text being scanned
  int position = 0;
  int length = 0;
  std::optional<std::string> pending;    // a field chosen by a jump, taken over at the next step
  bool collecting = false;
  // Belongs to the tag in hand: Evaluate clears it, the "ifo=" and "ifi=" rows at the head of the
  // table set it, and the jump rows after them read it. Those two rows must stay first.
  bool condition = false;
  // Not set back by a jump or a tag file, so a field that keeps jumping to itself still meets
  // kMaxTagSteps.
  int steps = 0;
  bool say = false;
  bool stop = false;                     // a row ended the whole scan
  bool tracing = false;                  // the tags are listed for the trace at the end
  std::string traceList;
};

using TagTest = bool (*)(Ai&, const TagScan&, std::string_view tag);
using TagAction = void (*)(Ai&, TagScan&, std::string_view tag);

// One row of the tag table: fires when the tag contains text (an empty text: every tag) and the
// extra test, when there is one, holds.
struct TagRow {
  std::string_view text;
  TagTest when;
  TagAction run;
};

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }
std::string& ToPrint(Ai& ai) { return ai.pipeline.ToPrint; }
// Tags that add to the output come through here, so the joined text passes Cut254 after each
// addition.
void Append(Ai& ai, std::string_view text) { ToPrint(ai) = Cut254(ToPrint(ai) + std::string(text)); }

// The field is copied now but taken over at the next step, as the rest of the table still runs on
// the present tag; a later jump in the same tag replaces this one. Position is -1 because the loop
// adds 1 before it reads again, and length is set at once because the loop tests it before it
// takes over the text. An empty field gives one step that reads nothing, then the end. The scan
// does not come back to the text it left.
void JumpTo(Ai& ai, TagScan& scan, int field) {
  scan.pending = Buffer(ai).TextFieldF(field).str();
  scan.position = -1;
  scan.length = int(scan.pending->size());
}

// Extra tests.
bool OutputInTag(Ai& ai, const TagScan&, std::string_view tag) { return Contains(tag, ai.engine.NNOut); }
// The code is looked for in the whole tag, not just after "ifi=", so a tag may list several codes
// and one match is enough. OutputInTag does the same with NNOut.
bool InputInTag(Ai& ai, const TagScan&, std::string_view tag) { return Contains(tag, ai.engine.NNIn); }
bool ConditionSet(Ai&, const TagScan& scan, std::string_view) { return scan.condition; }
// Keeps the two kinds of jump row apart. "<f7-ifa>" also contains "f7", but without a condition
// just the "f7-ifa" row jumps; "<f7-ifo=000000101>" with that code in NNOut sets the condition,
// and the "f7" row jumps.
bool ConditionNotSet(Ai&, const TagScan& scan, std::string_view) { return !scan.condition; }
bool Debugging(Ai& ai, const TagScan&, std::string_view) { return Tracing(ai); }
bool InputRepeats(Ai& ai, const TagScan&, std::string_view) {
  return ai.engine.NNIn == ai.engine.SavedPreviousInputCode;
}
bool DirectInputEmpty(Ai& ai, const TagScan&, std::string_view) { return ai.devices.DirectInput.empty(); }
// Tested before the entry is added, so the list may end a little above 210: at 209 characters one
// more number still goes in.
bool TagOnceRoom(Ai& ai, const TagScan&, std::string_view) { return ai.engine.TagOnceList.size() < 210; }

// Handlers with their arguments.
template <void (*F)(Ai&)>
void Call(Ai& ai, TagScan&, std::string_view) { F(ai); }
// The function is a template argument, so each row can hold a plain TagAction pointer and the
// table can be constexpr.
template <std::string (*F)(Ai&)>
void AppendResult(Ai& ai, TagScan&, std::string_view) { Append(ai, F(ai)); }
template <int Field>
void Jump(Ai& ai, TagScan& scan, std::string_view) { JumpTo(ai, scan, Field); }

void SetCondition(Ai&, TagScan& scan, std::string_view) { scan.condition = true; }

void TraceKeyword(Ai& ai, TagScan&, std::string_view) { Trace(ai, "just after NNEKeyword ToPrint: " + ToPrint(ai)); }

// The stop ends the remaining rows for this tag and the rest of the program. A "sayprint" met
// before it is still carried out after the scan.
void RepeatedInputNextCell(Ai& ai, TagScan& scan, std::string_view) {
  NNETagsPIAC(ai);
  scan.stop = true;
}

void SameTextNextCell(Ai& ai, TagScan& scan, std::string_view) {
  if (NNETagsTSAC(ai) == 1) scan.stop = true;
}

void LogEntry(Ai& ai, TagScan&, std::string_view) {
  ai.shell.LogFields[4] = "NNActivateCell...entry:" + NumText(ai.engine.ProcessCellNumber) + ", word: " +
                          Buffer(ai).Translation6.str();
  PutToLog(ai);
}

// NNWorkMatrix tests this flag before each cell: at 1 it passes over the remaining lines of its
// list, then sets the flag back to 0. The tags of the present cell run on.
void StopMatrix(Ai& ai, TagScan&, std::string_view) { ai.engine.NNWorkMatrixFlag = 1; }
void EventActivate(Ai& ai, TagScan&, std::string_view) { NNEEventActivate(ai, ai.engine.ProcessCellNumber); }
void CodeOut(Ai& ai, TagScan&, std::string_view) { Append(ai, ai.engine.NNOut); }
void ValueOut(Ai& ai, TagScan&, std::string_view) { Append(ai, std::to_string(Convert9bitBase2ToB10(ai.engine.NNOut))); }
void Clear(Ai& ai, TagScan&, std::string_view) { ToPrint(ai).clear(); }
// The row fires only while DirectInput is empty, so input already waiting there is not
// overwritten.
void OutToIn(Ai& ai, TagScan&, std::string_view) {
  ai.devices.DirectInput = ToPrint(ai);
  ai.devices.DirectInputFromOutside = false;
}

// The control's id is the cell's own number. Without the window or such a control nothing is shown
// and ToPrint stays as it is.
void UserWindowText(Ai& ai, TagScan&, std::string_view) {
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.vision.UserWin;
  if (w != 0 && ui.HasControl(w, ai.engine.ProcessCellNumber)) ui.SetText(w, ai.engine.ProcessCellNumber, ToPrint(ai));
}

void Face(Ai& ai, TagScan&, std::string_view) {
  vision::DrawFace(ai, "", Buffer(ai).Translation1, Buffer(ai).Translation2);
}

void CheckWords(Ai& ai, TagScan&, std::string_view) {
  ToPrint(ai) = Cut254(keywords::CheckWordsBigVar(ai, ToPrint(ai)));
}

void Once(Ai& ai, TagScan&, std::string_view) { ai.engine.TagOnceList += NumText(ai.engine.ProcessCellNumber) + " "; }
void AllowRepeat(Ai& ai, TagScan&, std::string_view) { ai.pipeline.AllowRepeat = 1; }
void ToPrintFromSwopVar(Ai& ai, TagScan&, std::string_view) { ToPrint(ai) = ai.engine.SwopVar; }
void ToPrintPlusSwopVar(Ai& ai, TagScan&, std::string_view) { Append(ai, ai.engine.SwopVar); }
void SwopVarFromToPrint(Ai& ai, TagScan&, std::string_view) { ai.engine.SwopVar = ToPrint(ai); }
void ToPrintField(Ai& ai, TagScan&, std::string_view tag) { NNETagsToPrintField(ai, tag); }

void JumpAbove(Ai& ai, TagScan& scan, std::string_view) {
  if (NNETagsF7IfoAbove(ai) == 1) JumpTo(ai, scan, 7);
}
void JumpBelow(Ai& ai, TagScan& scan, std::string_view) {
  if (NNETagsF8IfoBelow(ai) == 1) JumpTo(ai, scan, 8);
}

// Takes effect at once and drops a jump chosen earlier by the same tag; no jump row follows this
// one in the table, so the file's text wins. An empty result leaves the scan, and such a jump,
// alone.
void TagFile(Ai& ai, TagScan& scan, std::string_view) {
  std::string tags = NNETagsTagFile(ai);
  if (tags.empty()) return;
  scan.pending.reset();
  scan.text = std::move(tags);
  scan.position = -1;
  scan.length = int(scan.text.size());
}

// A value above 127 is halved, and halved once more when still above 127; below 0 it is 0.
int MidiRange(int v) {
  if (v < 0) v = 0;
  // Two halvings are enough for 511, the largest number nine binary digits can hold: it becomes
  // 255, then 127. The scale is not even: 127 stays, 128 becomes 64 and 300 becomes 75.
  if (v > 127) v /= 2;
  if (v > 127) v /= 2;
  return v;
}

void PlayMidi(Ai& ai, TagScan&, std::string_view) {
  auto& cell = Buffer(ai);
  // With 3 here the cell plays the music string in its Translation10, and neither MiscVar nor
  // SwopVar is touched.
  if (cell.Translation1 == 3) {
    devices::PlayMusicString(ai, cell.Translation10.view());
    return;
  }
  const int velocity = MidiRange(Convert9bitBase2ToB10(ai.engine.NNOut));
  const int note = MidiRange(ai_text::ValInt(cell.Translation7.view()));
  if (cell.Translation2 > 127) cell.Translation2 = 127;   // in the buffer only
  const std::string instrument = devices::NewNote(ai, note, velocity, cell.Translation1, cell.Translation2);
  ai.shell.MiscVar = instrument;
  // Filled only when empty, so a value left by an earlier tag is kept.
  if (ai.engine.SwopVar.empty()) ai.engine.SwopVar = instrument;
  Notifications(ai, "NNETag...PlayMidi...instrument: " + instrument);
}

// Adds this cycle's input and output codes as a pair to the cell's training file (rewritten
// without its empty lines) and trains the cell when the pair is new.
void InOutTrain(Ai& ai, TagScan&, std::string_view) {
  auto& e = ai.engine;
  auto& log = ai.shell.LogFields;
  const std::string pair = e.NNIn + ":" + e.NNOut;
  const std::filesystem::path work = HomePath(ai, "TempIOTT.txt");
  ai_text::OutFile out(work);
  if (!out) {
    log[3] = "file write error tag: InOutTrain";
    return;
  }
  const std::string fileName = Buffer(ai).WeightsFile.str();
  const std::filesystem::path training = HomePath(ai, "weights/" + fileName);
  // The training file is named by the cell: read and replaced only where the Firewall allows.
  if (!fileName.empty() && !core::FileAllowed(ai, training, fileName, "InOutTrain")) {
    out.close();
    log[3] = "file write error tag: InOutTrain";
    return;
  }
  std::error_code ec;
  std::optional<std::vector<std::string>> lines;
  if (!fileName.empty() && std::filesystem::is_regular_file(training, ec)) lines = core::ReadNamedLines(ai, training, fileName, "InOutTrain",
                                                                                                     ai_text::FileKind::kTrainingPairs);
  // Also reached with an empty file name, which skips both the permission test and the read. A
  // training file that does not exist is reported here, not created.
  if (!lines) {
    log[3] = "file read error tag: InOutTrain";
    return;
  }
  bool present = false;
  for (const std::string& line : *lines) {
    // The pair must match a whole line, such as "000000011:000000101". The loop runs on after a
    // match, because the lines behind it must be copied too.
    if (line == pair) present = true;
    if (!line.empty()) out << line << "\r\n";
  }
  if (!present) out << pair << "\r\n";
  // Closed before the copy is made, so that the copy holds all lines and the test of out below
  // covers the last write as well.
  out.close();
  // The training file is replaced by a copy of the work file made beside it, never written through
  // a link at its name.
  std::filesystem::path copy = training;
  copy += "~";
  // A copy left by an earlier run would make copy_file fail, since copy_options::none does not
  // overwrite. The rename comes last, so a failure before it leaves the old training file in
  // place.
  std::filesystem::remove(copy, ec);
  if (!out || !std::filesystem::copy_file(work, copy, std::filesystem::copy_options::none, ec) ||
      (std::filesystem::rename(copy, training, ec), ec)) {
    std::filesystem::remove(copy, ec);
    log[3] = "file write error tag: InOutTrain";
    return;
  }
  // By now the file has been rewritten in either case; a known pair only skips the training.
  if (present) {
    log[4] = "Tags...InOutTrain...training data already exists";
    return;
  }
  if (e.ProcessCellNumber == ai.brain.NNECellNumber) brain::NNEAddTrainingLine(ai);
  ai.brain.NNTrainingFileName = fileName;
  // Cleared before train_net starts, so it does not meet values left by an earlier run.
  e.NNDoneFlag = 0;
  e.NNRestartFlag = 0;
  e.NNStopFlag = 0;
  train_net(ai);
}

void SpeakTag(Ai& ai, TagScan&, std::string_view tag) {
  if (ai.engine.SwopVar.empty()) ai.engine.SwopVar = ToPrint(ai);
  // In "<speak:3>" the word is found at 1, so the digit is read at 7 and wait is 3. One digit
  // counts: "<speak:12>" gives 1, and "<speak>" gives 0.
  const std::size_t at = tag.find("speak") + 6;   // the character after "speak:"
  const int wait = at < tag.size() && tag[at] >= '0' && tag[at] <= '9' ? tag[at] - '0' : 0;
  devices::Speak(ai, ToPrint(ai), 0, wait);
}

void Browser(Ai& ai, TagScan&, std::string_view) {
  const int cell = ai.engine.ProcessCellNumber;
  for (int i = 1; i <= 9; ++i) {
    if (ai.vision.BrowserCells[std::size_t(i)] != cell) continue;
    if (!ToPrint(ai).empty()) vision::BrowserNavigate(ai, i, ToPrint(ai));
    // The record is read afresh so that changes made only in the buffer, such as PlayMidi's limit
    // on Translation2, are not stored along with the new Translation7.
    brain::ReadCell(ai, cell);
    Buffer(ai).Translation7 = ToPrint(ai);
    brain::WriteCell(ai, cell);
  }
}

void Grammar(Ai& ai, TagScan&, std::string_view tag) { NNETagsGrammar(ai, tag); }

// The tag table, in the order of the tests.
constexpr TagRow kTagTable[] = {
    {"ifo=", OutputInTag, SetCondition},
    {"ifi=", InputInTag, SetCondition},
    {"f7", ConditionSet, Jump<7>},
    {"f8", ConditionSet, Jump<8>},
    {"f10", ConditionSet, Jump<10>},
    {"f11", ConditionSet, Jump<11>},
    {"f7-ifa", ConditionNotSet, Jump<7>},
    {"f8-ifa", ConditionNotSet, Jump<8>},
    {"f10-ifa", ConditionNotSet, Jump<10>},
    {"f11-ifa", ConditionNotSet, Jump<11>},
    {"words-ifo=", OutputInTag, Call<NNETagsWords>},
    {"words-ifi=", InputInTag, Call<NNETagsWords>},
    {"words-ifa:", nullptr, Call<NNETagsWords>},
    {"words-ic", nullptr, Call<NNETagsWordsIC>},
    {"keyword-ifo=", OutputInTag, Call<NNEKeyword>},
    {"keyword-ifi=", InputInTag, Call<NNEKeyword>},
    {"keyword-ifa", nullptr, Call<NNEKeyword>},
    {"", Debugging, TraceKeyword},
    {"sayprint", nullptr, [](Ai&, TagScan& scan, std::string_view) { scan.say = true; }},
    {"activate cell:", nullptr, Call<NNETagsActivateCell>},
    {"activate-cell:", nullptr, Call<NNETagsActivateCell>},
    {"ifpi=i-ac:", InputRepeats, RepeatedInputNextCell},
    {"iftp=sv-ac:", nullptr, SameTextNextCell},
    {"activate-b10+", nullptr, Call<NNETagsAC>},
    {"rq:", nullptr, Call<NNETagsRQ>},
    {"rq=nne", nullptr, Call<NNETagsRQNNE>},
    {"log", nullptr, LogEntry},
    {"nodewords-ifo=", OutputInTag, Call<NNETagsNodeWords>},
    {"nodewords-ifi=", InputInTag, Call<NNETagsNodeWords>},
    {"nodewords-ifa", nullptr, Call<NNETagsNodeWords>},
    {"nodewords-cell:", nullptr, Call<NNETagsNodeWordsCell>},
    {"o-udp-cell:", nullptr, Call<NNETagsOUDPCell>},
    {"swopvar-udp", nullptr, Call<NNETagsSwopVarUDP>},
    {"stop-m", nullptr, StopMatrix},
    {"eventactivate", nullptr, EventActivate},
    {"code-o", nullptr, CodeOut},
    {"b10-o", nullptr, ValueOut},
    {"clear", nullptr, Clear},
    {"f11-cell:", nullptr, AppendResult<NNETagsF11Cell>},
    {"f9-cell:", nullptr, AppendResult<NNETagsF9Cell>},
    {"f8-cell:", nullptr, AppendResult<NNETagsF8Cell>},
    {"f7-cell:", nullptr, AppendResult<NNETagsF7Cell>},
    {"f10-cell:", nullptr, AppendResult<NNETagsF10Cell>},
    {"f12-cell:", nullptr, AppendResult<NNETagsF12Cell>},
    {"outtoin", DirectInputEmpty, OutToIn},
    {"uwimage", nullptr, Call<NNETagsUWImage>},
    {"uwtextin", nullptr, Call<NNETagsUWTextIn>},
    {"uwlist", nullptr, Call<NNETagsUWList>},
    {"uwcheck", nullptr, Call<NNETagsUWCheck>},
    {"uwfile", nullptr, Call<NNETagsUWFile>},
    {"uwtextout", nullptr, UserWindowText},
    {"uwface", nullptr, Face},
    {"uwprint", nullptr, Call<NNETagsUWPrint>},
    {"checkwords", nullptr, CheckWords},
    {"once", TagOnceRoom, Once},
    {"allowrepeat", nullptr, AllowRepeat},
    {"toprint=swopvar", nullptr, ToPrintFromSwopVar},
    {"toprint+swopvar", nullptr, ToPrintPlusSwopVar},
    {"swopvar=toprint", nullptr, SwopVarFromToPrint},
    {"toprint-", nullptr, ToPrintField},
    {"f7-ifoabove:", nullptr, JumpAbove},
    {"f8-ifobelow:", nullptr, JumpBelow},
    {"tagfile", nullptr, TagFile},
    {"playmidi", nullptr, PlayMidi},
    {"inouttrain", nullptr, InOutTrain},
    {"speak", nullptr, SpeakTag},
    {"browser", nullptr, Browser},
    {"grammar:", nullptr, Grammar},
    {"lookup", nullptr, Call<NNETagsLookUp>},
    {"filter:", nullptr, Call<NNETagsFilter>},
};

// Runs every row that the tag fires. The tag is tested as it stood when its ">" was read.
void Evaluate(Ai& ai, TagScan& scan) {
  // The handlers get views of this copy, which stay valid even if NNETagStr01 changes while they
  // run.
  const std::string tag = ai.engine.NNETagStr01;
  const TagCharacterPairs pairs(tag);
  scan.collecting = false;
  scan.condition = false;
  // The size is tested before adding, so the last tag listed may take the list past 200
  // characters.
  if (scan.tracing && scan.traceList.size() < 200) (scan.traceList += tag) += "\r\n";
  for (const TagRow& row : kTagTable) {
    // MayHold is a cheap first test that can say yes wrongly, so Contains decides. A row text
    // inside another fires with it: "<nodewords-ifa>" fires its own row, while
    // "<nodewords-ifo=...>" can fire "words-ifo=" too.
    if (!row.text.empty() && (!pairs.MayHold(row.text) || !Contains(tag, row.text))) continue;
    if (row.when != nullptr && !row.when(ai, scan, tag)) continue;
    row.run(ai, scan, tag);
    if (scan.stop) return;
  }
}

}  // namespace

bool NNETags(Ai& ai) {
  auto& e = ai.engine;
  bool acted = false;
  const bool tracing = Tracing(ai);
  if (tracing) Trace(ai, "NNActivateCell...starting NNETags");
  TagScan scan;
  scan.tracing = tracing;
  scan.text.assign(Buffer(ai).WeightsMiscVar04.view());
  if (Contains(scan.text, "stoptag")) {
    ShowMsg(ai, "Stop tag", "Stop...tag");
    acted = true;
  }
  e.NNETagStr01.clear();
  scan.length = int(scan.text.size());

  while (scan.position <= scan.length) {
    if (scan.pending) {
      scan.text = std::move(*scan.pending);
      scan.pending.reset();
    }
    // Position equal to length is a last step without a character, so even an empty program looks
    // once for waiting events.
    const bool inText = scan.position >= 0 && std::size_t(scan.position) < scan.text.size();
    const char c = inText ? scan.text[std::size_t(scan.position)] : '\0';
    if (inText) {
      if (c == '<') scan.collecting = true;
      if (scan.collecting) e.NNETagStr01 += c;
      if (c == '>' && scan.collecting) {
        // A closed tag counts as action even when no row fires for it.
        acted = true;
        Evaluate(ai, scan);
        if (scan.stop) break;
        e.NNETagStr01.clear();
      }
    }
    // A program of 499 characters takes 500 steps and just fits; one of 500 brings the box.
    // Position is set to length so that the increment below carries it past the end.
    if (++scan.steps > kMaxTagSteps) {
      ShowMsg(ai, "Loop stick", "Stop");
      scan.position = scan.length;
      acted = true;
    }
    // Events waiting are handled between steps; a look that finds none leaves everything as it is.
    if (ai.shell.MainTimerStopped != 1) {
      platform::EventLoop& loop = ai.platform.loop();
      if (loop.HasPending()) {
        loop.PumpPending();
        acted = true;
      }
    }
    ++scan.position;
  }

  if (scan.say) {
    // Put back afterwards, so the caller finds the text the tags built, whatever SayPrint does to
    // it.
    const std::string saved = ToPrint(ai);
    pipeline::SayPrint(ai, saved, "NNActivateCell");
    ToPrint(ai) = saved;
    acted = true;
  }
  if (tracing) Trace(ai, "NNActivateCell...NNETags:\r\n" + scan.traceList);
  return acted;
}

// The views point at the string literals of the table and stay valid after the return. The trace
// row has no text and is left out.
std::vector<std::string_view> TagTableTexts() {
  std::vector<std::string_view> texts;
  for (const TagRow& row : kTagTable)
    if (!row.text.empty()) texts.push_back(row.text);
  return texts;
}

}  // namespace engine

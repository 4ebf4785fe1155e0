/*
 * Acts on the cell in the record buffer during the second Translation File pass. It files the
 * matched word by its type in f4, lets OneAndHalf and TransInputUsingField3 run, and then, for a
 * sentence code starting with "D", carries out the system command selected by f2. The command
 * functions take their operands from that same buffer, so the cell must still be loaded when they
 * run. The reply is settled last.
 */
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "analysis/tf_passes.h"
#include "devices/digital_outputs.h"
#include "pipeline/process_input.h"
#include "core/status_line.h"
#include "core/text.h"

namespace analysis {

namespace {

// The index is shifted by ten, so weight 4 is read from RQWeights[14].
int RQWeight(const Ai& ai, int k) { return ai.shell.RQWeights[std::size_t(10 + k)]; }

constexpr int kOverwritingType = 35;   // copy and move of such a cell may replace the destination

void StatusAndLog(Ai& ai, const std::string& text) {
  ai.shell.ScroleWords = text;
  Scrole(ai);
  ai.shell.LogFields[4] = text;
}

// The parameters of a run as separate arguments: split at blanks, a double-quoted part kept whole.
std::vector<std::string> SplitParameters(std::string_view params) {
  std::vector<std::string> args;
  std::string current;
  // any records that an argument has begun, even an empty one. For a "b c" "" the result is three
  // arguments: a, then b c, then an empty one; extra blanks between arguments add nothing.
  bool quoted = false, any = false;
  for (const char c : params) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // The last argument has no blank after it to push it; an unclosed quote also ends here, with its
  // blanks kept.
  if (any) args.push_back(current);
  return args;
}

// Copies the file named in f9 to the path in f10. A cell missing either name fails before the file
// system is asked.
bool CopyByCell(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  if (cell.Translation9.empty() || cell.Translation10.empty()) return false;
  return ai.platform.system().CopyFile(FieldPath(ai, cell.Translation9.view()), FieldPath(ai, cell.Translation10.view()),
                                       cell.Translation4 == kOverwritingType);
}

void RunCommand(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  ai.pipeline.ReplyQuality = RQWeight(ai, 4);
  ai.shell.EventCount[20] += 1;
  ai.shell.ScroleWords = "BD:  RQ: 20 system commad SYS on: " + cell.Translation9.str();
  Scrole(ai);
  // The parameters are copied to a register of their own, and the start is given that copy rather
  // than the cell's field.
  ai.analysis.SysCommandParams = cell.Translation10.str();
  RunProgramOrDocument(ai, cell.Translation9.view(), ai.analysis.SysCommandParams);
  ai.pipeline.ToPrint = cell.Translation8.str();
}

void CopyCommand(Ai& ai) {
  ai.shell.EventCount[21] += 1;
  StatusAndLog(ai, CopyByCell(ai) ? "BD: SYS:    file copy SUCCESS... " : "BD: SYS:    file copy FAIL...    ");
}

void DeleteCommand(Ai& ai) {
  ai.shell.EventCount[22] += 1;
  const auto& f9 = ai.brain.NNExpandedFields.Translation9;
  // An empty f9 deletes nothing, yet the reply quality below is set all the same.
  if (!f9.empty()) ai.platform.system().DeleteFile(FieldPath(ai, f9.view()));
  ai.pipeline.ReplyQuality = 3;
}

// The source goes only after its copy is there.
void MoveCommand(Ai& ai) {
  ai.shell.EventCount[21] += 1;
  bool moved = CopyByCell(ai);
  // The copy's result guards the delete, and success is reported only when both steps worked.
  if (moved) moved = ai.platform.system().DeleteFile(FieldPath(ai, ai.brain.NNExpandedFields.Translation9.view()));
  StatusAndLog(ai, moved ? "BD: SYS:  file move SUCCESS... " : "BD: SYS:  file move FAIL...    ");
}

// Sets the outputs first, then looks at the option in f5, which must match one of these spellings
// exactly. The "immediatley" forms clear their channels at once; the other two only leave a
// request in ClearDigitalPending, 1 for channels 1 to 4 and 2 for 5 to 7. Every other option
// resets that request to 0.
void BoardCommand(Ai& ai) {
  devices::SetDigitalOutputs(ai);
  const std::string option = ai.brain.NNExpandedFields.Translation5.str();
  auto& board = ai.platform.k8055();
  if (option == "cleardigital5to7immediatley")
    for (int channel : {5, 6, 7}) board.ClearDigitalChannel(channel);
  if (option == "cleardigital1to4immediatley")
    for (int channel : {1, 2, 3, 4}) board.ClearDigitalChannel(channel);
  ai.shell.ClearDigitalPending = option == "cleardigital1to4" ? 1 : 0;
  if (option == "cleardigital5to7") ai.shell.ClearDigitalPending = 2;
}

// The system commands of a cell by its operation field f2.
struct SystemCommandRow {
  // Both ends are included: f2 values 11 to 29 all reach BoardCommand, while a value in no row
  // runs nothing.
  int first, last;
  void (*run)(Ai& ai);
};
constexpr std::array<SystemCommandRow, 5> kSystemCommands{{
    {1, 1, RunCommand},
    {2, 2, CopyCommand},
    {4, 4, DeleteCommand},
    {5, 5, MoveCommand},
    {11, 29, BoardCommand},
}};

}  // namespace

// Tries the target as an address with "://", then as an existing path, then as a bare program
// name. The order matters: an existing file wins over a program of the same name on the PATH.
bool RunProgramOrDocument(Ai& ai, std::string_view target, std::string_view params) {
  const std::string name = ai_text::Trim(target);
  if (name.empty()) return false;
  platform::ProgramStarter& programs = ai.platform.programs();
  if (name.find("://") != std::string::npos) return programs.Open(name);
  const std::filesystem::path path = FieldPath(ai, name);
  // With an error code, a failed file query counts as "no" instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // Directories can carry the execute permission too, hence the regular-file test. What fails
    // either test is opened as a document, without the parameters.
    if (std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0) {
      return programs.Start(path, SplitParameters(params));
    }
    return programs.Open(path);
  }
  if (name.find('/') == std::string::npos) {   // a program on the PATH
    return programs.Start(name, SplitParameters(params));
  }
  // A name with a slash that does not exist is not searched for on the PATH.
  return false;
}

void SecondPassTF(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  auto& events = ai.shell.EventCount;
  const std::string word = cell.Translation6.str();
  switch (cell.Translation4) {
    case 5:
      events[14] += 1;
      an.SubjectWord3 = word;
      an.StageOutputs[15] = word;
      break;
    case 3:
      events[15] += 1;
      an.SubjectWord2 = word;
      an.StageOutputs[13] = word;
      break;
    case 4:
      events[16] += 1;
      an.Verb[0] = an.TFWord;
      an.Verb[1] = ai_text::NumText(an.TFScanCell);
      an.Verb[2] = cell.Translation11.str();
      an.StageOutputs[14] = an.TFWord;
      break;
    case 2:
      events[17] += 1;
      an.Noun[0] = an.TFWord;
      an.Noun[1] = ai_text::NumText(an.TFScanCell);
      an.Noun[2] = cell.Translation11.str();
      an.StageOutputs[12] = an.TFWord;
      break;
    default: break;
  }
  OneAndHalf(ai);
  pipeline::TransInputUsingField3(ai);

  // The empty test must come first, since the code's first letter is read next.
  if (!p.SentenceCode.empty() && p.SentenceCode[0] == 'D') {
    if (ai.shell.Firewall == 1) {
      ai.shell.ScroleWords = "BD: SYS:  system commands deactivated FIREWALL... ";
      Scrole(ai);
    } else {
      an.SkipRAS = 1;
      // The row ranges do not overlap, so at most one command runs for a cell.
      const int operation = cell.Translation2;
      for (const SystemCommandRow& row : kSystemCommands)
        if (operation >= row.first && operation <= row.last) row.run(ai);
    }
  }
  if (cell.Translation2 == 3) an.ACCell = an.TFScanCell;
  if (cell.Translation4 == 23) {
    events[30] += 1;
    p.ToPrint = cell.Translation7.str();
    // One below the weight RunCommand gives its reply.
    p.ReplyQuality = RQWeight(ai, 4) - 1;
  }
  // Stored before the swap below, so this stage output can still show the input sentence. A
  // ToPrint equal to the input holds no reply of its own, and TFReply takes its place.
  an.StageOutputs[5] = p.ToPrint;
  if (p.ToPrint == p.InputSentence) p.ToPrint = an.TFReply;
}

}  // namespace analysis

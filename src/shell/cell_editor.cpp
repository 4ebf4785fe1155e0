/*
 * Builds a dialog that shows one brain cell at a time and turns its events into reading, storing,
 * adding, finding, training and activating cells. Events enter through NNEDialog_handler and reach
 * the button functions through tables; other tables tie each form control to its cell field. A
 * cell travels from its record through the shared buffer NNExpandedFields to the boxes, and back
 * the same way. NNECellNumber names the cell an operation works on, while CellEditorLoadedCell
 * remembers which cell the form came from, so that edits are stored there before the editor moves
 * on. Any ReadCell overwrites the buffer, so code must take what it needs before the next read.
 */
#include "shell/cell_editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "analysis/suffix_find.h"
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/new_brain_data.h"
#include "brain/new_cell.h"
#include "brain/training_file.h"
#include "engine/activation.h"
#include "engine/cell_network.h"
#include "engine/genetic_training.h"
#include "core/bounded_read.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/unchanged_file.h"

namespace shell {

using namespace brain;   // the editor shows and stores the cells of the store
using ai_text::NumText;
using ai_text::ValInt;
using platform::ControlKind;
using platform::Event;
using platform::EventKind;

namespace {

constexpr int kDialogWidth = 600, kDialogHeight = 575;
constexpr int kFTPAccountCell = 927;     // its field 7 holds the FTP password
constexpr int kDefragDoneCell = 933;     // activated after a sort started from the editor
// A label rather than an edit box: the name in it is only shown and is not read back when the form
// is stored.
constexpr int kTrainingNameBox = 203;

// ---- the dialog's controls ----

using platform::ControlRow;

constexpr ControlKind kLabel = ControlKind::StaticText;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kCombo = ControlKind::ComboBox;
constexpr unsigned kBorder = platform::kStyleBorder;
constexpr unsigned kSideways = platform::kStyleBorder | platform::kStyleAutoScroll;

// Every control but the node rows, in the order they are made (client-area pixels).
constexpr ControlRow kControls[] = {
    {229, kLabel, 8, 50, 70, 20, "previous input"},
    {230, kLabel, 81, 50, 70, 20, "000000000"},
    {200, kLabel, 8, 75, 70, 20, "input code"},
    {201, kEdit, 8, 100, 80, 20, "", kBorder},
    {216, kLabel, 118, 75, 70, 20, "output code"},
    {217, kEdit, 118, 100, 80, 20, "", kBorder},
    {204, kLabel, 8, 125, 50, 20, "cell action"},
    {205, kCombo, 8, 150, 190, 400, ""},
    {225, kLabel, 8, 175, 140, 20, "Score:"},
    {226, kLabel, 8, 200, 108, 20, "Generations:"},
    {227, kLabel, 118, 200, 88, 20, "Max:"},
    {214, kButton, 8, 225, 105, 20, "IN OUT to TRAIN"},
    {212, kButton, 118, 225, 80, 20, "TRAIN"},
    {202, kLabel, 463, 25, 47, 20, "filename:"},
    {203, kLabel, 510, 25, 80, 20, ""},
    {221, ControlKind::RichEdit, 465, 45, 125, 250, "", kBorder | platform::kStyleVScroll},
    {267, kLabel, 422, 250, 42, 20, "field 7"},
    {247, kEdit, 8, 250, 410, 20, "", kBorder},
    {268, kLabel, 422, 275, 42, 20, "field 8"},
    {248, kEdit, 8, 275, 410, 20, "", kBorder},
    {269, kLabel, 551, 300, 70, 20, "file or f9"},
    {273, kButton, 531, 300, 16, 20, "B"},
    {249, kEdit, 8, 300, 523, 20, "", kBorder},
    {270, kLabel, 551, 325, 70, 20, "field 10"},
    {250, kEdit, 8, 325, 539, 20, "", kBorder},
    {271, kLabel, 551, 350, 70, 20, "field 11"},
    {251, kCombo, 8, 350, 539, 400, "", kSideways},
    {234, kLabel, 551, 375, 70, 20, "tags"},
    {228, kCombo, 8, 375, 539, 400, "", kSideways},
    {272, kLabel, 551, 400, 70, 20, "detail"},
    {252, kEdit, 8, 400, 539, 20, "", kBorder},
    {266, kLabel, 382, 425, 60, 20, "cell word"},
    {246, kEdit, 260, 425, 120, 20, "", kBorder},
    {208, kLabel, 322, 450, 70, 20, "cell number"},
    {209, kEdit, 260, 450, 60, 20, "", kBorder},
    {102, kButton, 445, 450, 70, 20, "DOWN"},
    {101, kButton, 445, 425, 70, 20, "UP"},
    {265, kLabel, 205, 425, 54, 20, "keyword"},
    {245, kCombo, 8, 425, 190, 400, ""},
    {206, kLabel, 205, 450, 54, 20, "emotion"},
    {207, kEdit, 8, 450, 190, 20, "", kBorder},
    {261, kLabel, 70, 475, 46, 20, "mode"},
    {241, kEdit, 8, 475, 60, 20, "", kBorder},
    {262, kLabel, 182, 475, 76, 20, "operation"},
    {242, kEdit, 118, 475, 60, 20, "", kBorder},
    {263, kLabel, 70, 500, 46, 20, "order"},
    {243, kEdit, 8, 500, 60, 20, "", kBorder},
    {264, kLabel, 182, 500, 50, 20, "type"},
    {244, kEdit, 118, 500, 60, 20, "", kBorder},
    {215, kButton, 520, 425, 70, 20, "CLEAR CELL"},
    {213, kButton, 520, 450, 70, 20, "UPDATE"},
    {104, kButton, 520, 475, 70, 20, "ACTIVATE"},
    {284, kButton, 520, 500, 70, 20, "TO TEXT"},
    {282, kButton, 445, 475, 70, 20, "DEFRAG"},
    {103, kButton, 322, 500, 100, 20, "GOTO CELL"},
    {231, kEdit, 260, 500, 60, 20, "", kBorder},
    {223, kEdit, 260, 525, 120, 20, "", kBorder},
    {210, kButton, 212, 525, 40, 20, "ADD"},
    {224, kButton, 382, 525, 40, 20, "FIND"},
    {280, kLabel, 426, 528, 16, 17, "in"},
    {281, kCombo, 444, 525, 75, 400, "cell word"},
    {219, kLabel, 8, 531, 200, 15, ""},   // the version and a notice, filled when the dialog is made
    {233, ControlKind::StatusBar, 0, 0, 0, 0, "Status..."},
    {300, kLabel, 10, 25, 150, 20, "node 1 is the rightmost digit"},
};

const char* const kCellActions[] = {"cell IN to cell OUT", "cell OUT to cell IN"};

const char* const kTags[] = {
    "<activate-b10+>", "<activate-cell:>", "<all>", "<allowrepeat>", "<atmfiic>", "<b10-o>", "<checkwords>",
    "<clear>", "<code-o>", "<dtlno>", "<eventactivate>", "<eventcell>", "<eventno>", "<f7-cell:>", "<f7-ifa>",
    "<f7-ifi=>", "<f7-ifo=>", "<f7-ifoabove:>", "<f8-cell:>", "<f8-ifa>", "<f8-ifi=>", "<f8-ifo=>",
    "<f8-ifobelow:>", "<f9-cell:>", "<f10-cell:>", "<f10-ifa>", "<f10-ifi=>", "<f10-ifo=>", "<f11-ifa>",
    "<f11-ifi=>", "<f11-ifo=>", "<f11-cell:>", "<f12-cell:>", "<filter:>", "<grammar:>", "<i=cell:>",
    "<inouttrain>", "<ifpi=i-ac:>", "<iftp=sv-ac:>", "<keyword-ifa>", "<keyword-ifi=>", "<keyword-ifo=>",
    "<log>", "<lookup:>", "<lookup-ac>", "<lookup-ac-add>", "<lookup-cell>", "<nodewords-cell:>",
    "<nodewords-ifa>", "<nodewords-ifi=>", "<nodewords-ifo=>", "<once>", "<o-udp-cell:>", "<outtoin>",
    "<playmidi>", "<rq:>", "<rq=nne>", "<sayprint>", "<speak:>", "<stop-m>", "<stow>", "<swopvar=toprint>",
    "<swopvar-udp>", "<tagfile>", "<toprint=swopvar>", "<toprint+swopvar>", "<toprint-f01>", "<toprint-f02>",
    "<toprint-f03>", "<toprint-f04>", "<toprint-f7>", "<toprint-f8>", "<toprint-f9>", "<toprint-f10>",
    "<toprint-f11>", "<toprint-f12>", "<toprint-i>", "<uwbrowser>", "<uwbutton>", "<uwcheck>", "<uwface>",
    "<uwfile>", "<uwimage>", "<uwlist>", "<uwprint>", "<uwtextin>", "<uwtextout>", "<words-ifa:>",
    "<words-ifi=>", "<words-ifo=>", "<words-ic>",
};
// Catches an entry lost or added by accident; the count has to be changed together with the list.
static_assert(std::size(kTags) == 91);

// ---- the form: which control shows which field ----

struct FormField {
  // One of the two member pointers is set in each row and the other is null. Readers test number
  // first and otherwise use text without a check, so a row with both null would be dereferenced.
  int control;
  TextField BrainCell::*text;      // a text field, shown and stored as it is
  std::int32_t BrainCell::*number; // a whole-number field, shown in decimal
  bool stored;                     // NNEUpdateCell stores it
  bool added;                      // NNEAddCell takes it from the form
};

// Cell word (246) and emotion (207) are not taken when adding, because NNEAddCell gets the word
// from the ADD box and derives the emotion from it. The previous input code (230) is a label: it
// is shown, but neither operation reads it back.
constexpr FormField kFormFields[] = {
    {201, &BrainCell::InputCode, nullptr, true, true},
    {217, &BrainCell::OutputCode, nullptr, true, true},
    {205, &BrainCell::CellAction, nullptr, true, true},
    {207, &BrainCell::Emotion, nullptr, true, false},
    {228, &BrainCell::WeightsMiscVar04, nullptr, true, true},
    {230, &BrainCell::PreviousInputCode, nullptr, false, false},
    {241, nullptr, &BrainCell::Translation1, true, true},
    {242, nullptr, &BrainCell::Translation2, true, true},
    {243, nullptr, &BrainCell::Translation3, true, true},
    {244, nullptr, &BrainCell::Translation4, true, true},
    {245, &BrainCell::Translation5, nullptr, true, true},
    {246, &BrainCell::Translation6, nullptr, true, false},
    {247, &BrainCell::Translation7, nullptr, true, true},
    {248, &BrainCell::Translation8, nullptr, true, true},
    {249, &BrainCell::Translation9, nullptr, true, true},
    {250, &BrainCell::Translation10, nullptr, true, true},
    {251, &BrainCell::Translation11, nullptr, true, true},
    {252, &BrainCell::Translation12, nullptr, true, true},
};

// Each node row owns four consecutive ids: label 4k-3, node box 4k-2, label 4k-1, cell box 4k.
// Node 3 thus has 9 to 12, with its boxes at 10 and 12. Ids up to 4 * kNodes belong to these rows
// and must stay free of other controls.
constexpr int NodeToNodeBox(int k) { return 4 * k - 2; }
constexpr int NodeToCellBox(int k) { return 4 * k; }

// Help texts of the numeric fields, shown in the status bar when the field or its label is used.
struct HelpText {
  int control;
  const char* text;
};

// A field and its label need a row each, since the lookup goes by control id. The empty text for
// 250 clears the status bar when that field is used.
constexpr HelpText kHelpTexts[] = {
    {261, "mode, 0 & 1=normal, 3=learnin mode, 5=translate to 7, 6=Look in 12 use 6, 7=input to output, 8=learning mode"},
    {241, "mode, 0 & 1=normal, 3=learnin mode, 5=translate to 7, 6=Look in 12 use 6, 7=input to output, 8=learning mode"},
    {262, "operation, 1=run file, 2=copy file To 10, 4=delete file, 5=move file to f10, 11-18=d out ON, 21-28=d out OFF"},
    {242, "operation, 1=run file, 2=copy file To 10, 3=activate cell, 4=delete file, 5=move file to f10, 11-18=d out ON, 21-28=d out OFF"},
    {263, "order, 2=use f7, 3=use f8"},
    {243, "order, 2=use f7, 3=use f8"},
    {264, "type, 2=Noun, 3=Adjec, 4=Verb, 5=Adverb, 6=Pronoun, 7=Article, 8=Conj, 9=Int, 10=Plural, 40=special character,60=patten ..."},
    {244, "type, 2=Noun, 3=Adjec, 4=Verb, 5=Adverb, 6=Pronoun, 7=Article, 8=Conj, 9=Int, 10=Plural, 40=special character,60=patten ..."},
    {267, "field 7, WSB, to output if order=2, general use"},
    {247, "field 7, WSB, to output if order=2, general use"},
    {268, "field 8, to output if order=3, used by many routines for output"},
    {248, "field 8, to output if order=3, used by many routines for output"},
    {250, ""},
};

// ---- FIND ----

enum class Match { Exact, IgnoreCase, Contains, Number, NodeCell, NodeLink };

// Which member pointer must be set follows from match: number for Number, none for the two node
// kinds, text for the rest.
struct SearchField {
  const char* name;
  Match match;
  TextField BrainCell::*text = nullptr;
  std::int32_t BrainCell::*number = nullptr;
};

// The names also fill the list beside FIND, and FieldMatches compares the chosen text with them
// exactly, so a renamed row changes both places at once.
constexpr SearchField kSearchFields[] = {
    {"cell word", Match::Exact, &BrainCell::Translation6},
    {"detail", Match::Contains, &BrainCell::Translation12},
    {"field 7", Match::Contains, &BrainCell::Translation7},
    {"field 8", Match::Contains, &BrainCell::Translation8},
    {"field 10", Match::Contains, &BrainCell::Translation10},
    {"field 11", Match::Contains, &BrainCell::Translation11},
    {"file", Match::Contains, &BrainCell::Translation9},
    {"emotion", Match::Contains, &BrainCell::Emotion},
    {"keyword", Match::IgnoreCase, &BrainCell::Translation5},
    {"tags", Match::Contains, &BrainCell::WeightsMiscVar04},
    {"mode", Match::Number, nullptr, &BrainCell::Translation1},
    {"order", Match::Number, nullptr, &BrainCell::Translation3},
    {"operation", Match::Number, nullptr, &BrainCell::Translation2},
    {"type", Match::Number, nullptr, &BrainCell::Translation4},
    {"node to cell", Match::NodeCell},
    {"nodes", Match::NodeLink},
};

// ---- helpers ----

platform::Ui& Ui(Ai& ai) { return ai.platform.ui(); }

// A nonzero handle is not enough, because the window itself may be gone while the handle is still
// stored.
bool EditorExists(Ai& ai) { return ai.brain.BrainDialog != 0 && Ui(ai).WindowExists(ai.brain.BrainDialog); }

std::string Box(Ai& ai, int control) { return Ui(ai).GetText(ai.brain.BrainDialog, control); }

void SetBox(Ai& ai, int control, std::string_view text) { Ui(ai).SetText(ai.brain.BrainDialog, control, text); }

void Status(Ai& ai, std::string_view text) { SetBox(ai, kEditorStatusBar, text); }

// The number in the cell-number box becomes the editor's cell.
int CellFromBox(Ai& ai) { return ai.brain.NNECellNumber = ValInt(Box(ai, kEditorCellNumber)); }

// Cells whose field 7 holds a password: the FTP account and keyword cells of the "ftp" command.
bool HoldsPassword(const BrainCell& cell, int n) {
  // The cell number alone decides for the account cell; for other cells the keyword counts in any
  // letter case, so "FTP" qualifies too.
  return n == kFTPAccountCell || ai_text::LowerCase(cell.Translation5.view()) == "ftp";
}

// The training-file box: the cell's own name when the stored one is longer, else the stored one.
std::string TrainingNameShown(const BrainCell& cell, int n) {
  // For cell 12 the own name "12.nnt" has 6 characters. A stored "123.nnt" has 7, so "12.nnt" is
  // shown instead; a stored name of 6 characters or fewer is shown as it is, even when it differs.
  const std::string own = std::to_string(n) + ".nnt";
  if (cell.WeightsFile.size() > own.size()) return own + "       ";
  return cell.WeightsFile.str() + "        ";
}

// The form's fields into the buffer (the fields that the operation takes from the form).
void FormToBuffer(Ai& ai, bool adding) {
  // Overwrites only the node links and the fields chosen by the flags; the rest of the buffer
  // stays. The caller therefore prepares it first: NNEUpdateCell with the stored record,
  // NNEAddCell with an empty cell.
  BrainCell& c = ai.brain.NNExpandedFields;
  for (int k = 1; k <= kNodes; ++k) {
    c.NodeToNode[std::size_t(k - 1)] = ValInt(Box(ai, NodeToNodeBox(k)));
    c.NodeToCell[std::size_t(k - 1)] = ValInt(Box(ai, NodeToCellBox(k)));
  }
  // An empty mask means that no password is on show, and field 7 is then stored as typed. With a
  // mask, any text that differs from it replaces the password.
  const auto& secretMask = ai.shell.CellEditorSecretMask;
  for (const auto& f : kFormFields) {
    if (adding ? !f.added : !f.stored) continue;
    const std::string text = Box(ai, f.control);
    if (f.number) {
      c.*f.number = ValInt(text);
    } else if (f.control == kEditorField7 && !secretMask.empty() && text == secretMask) {
      c.*f.text = ai.shell.CellEditorSecretText;   // the stars stand for the password unchanged
    } else {
      c.*f.text = text;
    }
  }
}

// Stores the form into the cell it was loaded from, before the editor moves to another cell.
void StoreFormIntoLoadedCell(Ai& ai) {
  // The loaded number is used and not the number box, because the user may have typed another
  // number there. This changes NNECellNumber, so a caller that goes on to another cell sets it
  // again afterwards. Below 1, no cell has been shown yet and there is nothing to store.
  if (ai.shell.CellEditorLoadedCell < 1) return;
  ai.brain.NNECellNumber = ai.shell.CellEditorLoadedCell;
  NNEUpdateCell(ai);
}

// A cell number the editor must not store into: refused with a status line.
bool StorableCell(Ai& ai, int n) {
  if (n >= 1 && n <= ai.brain.BDLastEntry) return true;
  engine::RefuseCellNumber(ai, n, "NNEUpdateCell");
  return false;
}

// ---- the buttons ----

void MoveUp(Ai& ai) {
  auto& b = ai.brain;
  Status(ai, "moving up...");
  // The flag stops a second move or a NNESaveCell from starting while this one is between storing,
  // clearing and showing.
  if (ai.shell.CellEditorBusy) return;
  ai.shell.CellEditorBusy = 1;
  // Read before NNEClearDialog, which writes NNECellNumber over the box. With 50 as the last entry
  // and 50 in the box the target is 51, so nothing is stored or cleared and the form stays.
  const int target = ValInt(Box(ai, kEditorCellNumber)) + 1;
  if (target <= b.BDLastEntry) {
    StoreFormIntoLoadedCell(ai);
    NNEClearDialog(ai);
    b.NNECellNumber = target;
    NNEShowCell(ai);
  }
  ai.shell.CellEditorBusy = 0;
}

void MoveDown(Ai& ai) {
  auto& b = ai.brain;
  Status(ai, "moving down...");
  if (ai.shell.CellEditorBusy) return;
  ai.shell.CellEditorBusy = 1;
  // Taken before the form is stored and cleared, since clearing rewrites this box.
  int target = ValInt(Box(ai, kEditorCellNumber));
  StoreFormIntoLoadedCell(ai);
  NNEClearDialog(ai);
  // Stepping down ends at cell 2: 5 becomes 4 and 3 becomes 2, but 2 and 1 stay as they are. A
  // number typed beyond the last entry is then pulled back to it, so with 50 cells 90 becomes 89
  // and finally 50.
  if (target > 2) --target;
  b.NNECellNumber = std::min(target, b.BDLastEntry);
  NNEShowCell(ai);
  ai.shell.CellEditorBusy = 0;
}

void GotoCell(Ai& ai) {
  auto& b = ai.brain;
  Status(ai, "going to cell...");
  StoreFormIntoLoadedCell(ai);
  NNEClearDialog(ai);
  // This box can be read after the clearing because NNEClearDialog leaves it alone. Zero, a
  // negative number or one past the end leads to the last cell.
  int n = ValInt(Box(ai, kEditorGotoNumber));
  if (n > b.BDLastEntry || n < 1) n = b.BDLastEntry;
  b.NNECellNumber = n;
  // Reached only when BDLastEntry itself is below 1, as every other bad number has been replaced
  // by it.
  if (n < 1)
    Status(ai, "Only valid numbers 1 and above are accepted");
  else
    NNEShowCell(ai);
}

void PickFile(Ai& ai) {
  const std::string chosen = Ui(ai).FileRequester(ai.brain.BrainDialog, "Find File", "Any file (*.*)|*.*||",
                                                    HomePath(ai, ""), false);
  // Only the box changes here; the cell receives the path when the form is next stored.
  SetBox(ai, kEditorFile, chosen);
}

void ActivateButton(Ai& ai) {
  // The number is kept in a local because storing the form points NNECellNumber at the loaded
  // cell.
  const int n = ValInt(Box(ai, kEditorCellNumber));
  Status(ai, "activating cell...");
  // The form goes into the cell it came from; the cell named in the box is the one activated.
  StoreFormIntoLoadedCell(ai);
  // Puts the number back after the store, so that the editor and the engine agree on the cell
  // being activated.
  ai.brain.NNECellNumber = n;
  ai.engine.ProcessCellNumber = n;
  engine::NNActivateCell(ai, n, "ActivateCellButton");
}

// Creates a missing training file (and the weights folder) with the default pair.
bool EnsureTrainingFile(const std::filesystem::path& path) {
  // An existing file is left as it is. Errors from the folder step are not examined, because a
  // missing folder makes the write fail and that result is what the caller gets.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return true;
  std::filesystem::create_directories(path.parent_path(), ec);
  return ai_text::WriteLines(path, {std::string(kDefaultTrainingPair)});
}

void TrainButton(Ai& ai) {
  auto& b = ai.brain;
  // The caption is the state of the button: "STOP" means a run is in progress. The second press
  // arrives while the first call is still inside the training, which pumps messages, so it only
  // raises the flag and lets the first call finish.
  if (Box(ai, kEditorTrain) == "STOP") {
    SetBox(ai, kEditorTrain, "TRAIN");
    ai.engine.NNStopFlag = 1;   // ends the run in progress
    return;
  }
  const int n = CellFromBox(ai);
  // Refused before the caption changes, so a bad number does not leave the button on STOP.
  if (!StorableCell(ai, n)) return;
  SetBox(ai, kEditorTrain, "STOP");
  NNESaveTrain(ai);
  // A stop pressed during an earlier run would otherwise still be set when this one starts.
  ai.engine.NNStopFlag = 0;
  // The training file name goes into the stored record first. NNESaveCell then reads that record
  // again and lays the form over it, so the user's edits are in the cell before training begins.
  ReadCell(ai, n);
  const std::string name = std::to_string(n) + ".nnt";
  b.NNTrainingFileName = name;
  b.NNExpandedFields.WeightsFile = name;
  SetBox(ai, kTrainingNameBox, name + "         ");
  WriteCell(ai, n);
  NNESaveCell(ai);
  NNELoadTrain(ai);
  Status(ai, "training neural network...");

  const std::filesystem::path path = HomePath(ai, "weights/" + name);
  if (EnsureTrainingFile(path)) {
    Trace(ai, "NN training file open OK: " + name);
    engine::TrainNNButton(ai);
    ai.keywords.KeywordFileParam = name;
    // The training pumps window messages: read the cell again before its weights go in.
    ReadCell(ai, n);
    engine::SaveNNWeights(ai);
    WriteCell(ai, n);
  } else {
    ShowMsg(ai, "Unable to open or create training data", "Message");
    Trace(ai, "unable to open training data");
  }
  // Reached by both outcomes, so the button is ready again even when the training file could not
  // be made.
  SetBox(ai, kEditorTrain, "TRAIN");
  if (ai.engine.NNWin != 0) Ui(ai).ShowWindow(ai.engine.NNWin, false);
  // Messages handled during the training may have moved the editor to another cell; this brings
  // back the one that was trained.
  b.NNECellNumber = n;
  NNEShowCell(ai);
}

void UpdateButton(Ai& ai) {
  // Stores into the cell named in the number box, unlike the move buttons, which store into the
  // loaded cell. If cell 12 is shown and 40 is typed in the box, the form goes into cell 40, and
  // 40 then becomes the loaded cell.
  const int n = CellFromBox(ai);
  if (!StorableCell(ai, n)) return;
  NNESaveTrain(ai);
  CellFromBox(ai);
  NNESaveCell(ai);
  Status(ai, "updating Brain cell data...");
}

void AddPairButton(Ai& ai) {
  CellFromBox(ai);
  NNEAddTrainingLine(ai);
  Status(ai, "adding output code to training data...");
}

void ClearButton(Ai& ai) {
  // NNEClearDialog writes NNECellNumber into the number box, so taking the typed number first
  // makes it survive the clearing.
  CellFromBox(ai);
  NNEClearDialog(ai);
  Status(ai, "clearing cell data...");
}

void FindButton(Ai& ai) {
  CellFromBox(ai);
  BDFieldSearch(ai);
}

void AddButton(Ai& ai) {
  NNEAddCell(ai);
  Status(ai, "adding word to Brain");
}

void DefragButton(Ai& ai) {
  // The button stays off for the whole sort and the activation after it, so that a second sort
  // cannot be started from here meanwhile.
  Ui(ai).EnableControl(ai.brain.BrainDialog, kEditorDefrag, false);
  CellFromBox(ai);
  SortBrain(ai, "NNEDialog_handler");
  engine::NNActivateCell(ai, kDefragDoneCell, "NNEDialog_handler");
  // The activation may have closed the editor, so the window is tested again before its control is
  // used.
  if (EditorExists(ai)) Ui(ai).EnableControl(ai.brain.BrainDialog, kEditorDefrag, true);
}

void ToTextButton(Ai& ai) {
  const int n = CellFromBox(ai);
  if (n < 1) return;
  // Fills the shared buffer with the stored record, so edits still in the form are not part of it.
  ReadCell(ai, n);
  NewTFToText(ai, "", "");
}

struct ButtonAction {
  int id;
  void (*run)(Ai&);
};

// A button needs a row here as well as one in kControls; without this row its click does nothing.
constexpr ButtonAction kButtons[] = {
    {kEditorUp, MoveUp},           {kEditorDown, MoveDown},       {kEditorGoto, GotoCell},
    {kEditorFilePick, PickFile},   {kEditorActivate, ActivateButton}, {kEditorTrain, TrainButton},
    {kEditorUpdate, UpdateButton}, {kEditorAddPair, AddPairButton},   {kEditorClear, ClearButton},
    {kEditorFind, FindButton},     {kEditorAdd, AddButton},       {kEditorDefrag, DefragButton},
    {kEditorToText, ToTextButton},
};

// ---- composing tags from the lists ----

void ListEvent(Ai& ai, int list, int code) {
  // Picking from these lists adds to the text instead of replacing it. Opening the list saves the
  // current text, the pick starts a timer, and CellEditorTimer joins the two: "<once>" saved and
  // "<log>" picked give "<once><log>".
  Notifications(ai, NumText(code));
  if (code == platform::kNotifyDropDown) {
    ai.shell.CellEditorText = ai_text::Cut254(Box(ai, list));
    Notifications(ai, ai.shell.CellEditorText);
    return;
  }
  // With no saved text there is nothing to put in front, so the pick simply stands as the list's
  // new text.
  if (code != platform::kNotifySelect || ai.shell.CellEditorText.empty()) return;
  const std::uint8_t mode = list == kEditorTags ? 1 : 2;
  // A waiting tags pick blocks picks from both lists. A waiting field 11 pick blocks only another
  // one from field 11; a tags pick takes over from it.
  if (ai.shell.CellEditorMode == 1 || (mode == 2 && ai.shell.CellEditorMode == 2)) return;
  // The pick lands in the list's text only after this event: timer 3 appends it then.
  ai.platform.loop().SetTimer(ai.shell.AiWin, kEditorTimer, 50);
  ai.shell.CellEditorMode = mode;
}

// ---- the pointer over a node's to-cell field shows the linked cell's word ----

void HoverLookUp(Ai& ai, int x, int y) {
  // The limits roughly frame the column of to-cell boxes, which start at x 370.
  if (x < 371 || x > 479 || y >= 385) return;
  // Rows are 25 pixels apart and start at 25. A y of 130 gives row 5, which covers 125 to 148; 149
  // falls in the gap before row 6 and is ignored.
  const int k = y / 25;
  if (k < 1 || k > kNodes || y > 25 * k + 23) return;
  const int cell = ValInt(Box(ai, NodeToCellBox(k)));
  // Zero means no link. The read replaces the shared buffer merely because the pointer moved, so
  // code that lets messages run must read its own cell again before writing it.
  if (cell == 0 || !ReadCell(ai, cell)) return;
  const std::string word = ai.brain.NNExpandedFields.Translation6.str();
  if (!word.empty()) Status(ai, "cell:" + NumText(cell) + ", word: " + word);
}

void ControlEvent(Ai& ai, const Event& e) {
  // The two lists come first because they need their open and select codes. Help texts come next
  // and answer to any code, so a control with a help row never gets as far as the button table.
  if (e.control == kEditorTags || e.control == kEditorField11) {
    ListEvent(ai, e.control, e.code);
    return;
  }
  for (const auto& h : kHelpTexts)
    if (h.control == e.control) {
      Status(ai, h.text);
      return;
    }
  // Only clicks run buttons; other notifications from a control end here.
  if (e.code != platform::kNotifyClick) return;
  for (const auto& button : kButtons)
    if (button.id == e.control) {
      button.run(ai);
      return;
    }
}

}  // namespace

// ---- the form ----

void NNEShowCell(Ai& ai) {
  auto& b = ai.brain;
  const int n = b.NNECellNumber;
  // The read comes before the window test, so the shared buffer holds the cell even when no editor
  // is open.
  if (n < 1 || !ReadCell(ai, n)) return;   // no record below 1
  if (!EditorExists(ai)) return;
  const BrainCell& c = b.NNExpandedFields;
  for (int k = 1; k <= kNodes; ++k) {
    SetBox(ai, NodeToNodeBox(k), NumText(c.NodeToNode[std::size_t(k - 1)]));
    SetBox(ai, NodeToCellBox(k), NumText(c.NodeToCell[std::size_t(k - 1)]));
  }
  SetBox(ai, kEditorCellNumber, NumText(n));
  for (const auto& f : kFormFields)
    SetBox(ai, f.control, f.number ? NumText(c.*f.number) : (c.*f.text).str());
  // A password is shown as stars; storing the stars back keeps the password.
  ai.shell.CellEditorSecretMask.clear();
  ai.shell.CellEditorSecretText.clear();
  // A six-letter password gives a mask of six stars, with the real text kept beside it for
  // FormToBuffer. An empty password gets no mask, so a first one can be typed in plainly.
  if (HoldsPassword(c, n) && !c.Translation7.empty()) {
    ai.shell.CellEditorSecretText = c.Translation7.str();
    ai.shell.CellEditorSecretMask = std::string(ai.shell.CellEditorSecretText.size(), '*');
    SetBox(ai, kEditorField7, ai.shell.CellEditorSecretMask);
  }
  SetBox(ai, kTrainingNameBox, TrainingNameShown(c, n));
  SetBox(ai, kEditorMaxGenerations, "Max: " + ai.shell.MaxNNGenerations);
  Ui(ai).EnableControl(b.BrainDialog, kEditorMaxGenerations, false);
  // From here on the form belongs to cell n, and StoreFormIntoLoadedCell writes it back there
  // whatever the number box says later.
  ai.shell.CellEditorLoadedCell = n;
  NNELoadTrain(ai);
}

bool NNEUpdateCell(Ai& ai) {
  auto& b = ai.brain;
  const int n = b.NNECellNumber;
  if (n < 1 || !EditorExists(ai)) return false;
  if (!StorableCell(ai, n)) return false;
  // The record is read first so that the fields the form does not store, such as the previous
  // input code, keep their values when the whole cell is written.
  ReadCell(ai, n);
  FormToBuffer(ai, false);
  // The weights file is renamed after the cell at each store, so a form stored into another cell
  // does not take the old file name along.
  b.NNExpandedFields.WeightsFile = std::to_string(n) + ".nnt";
  return WriteCell(ai, n);
}

void NNESaveCell(Ai& ai) {
  // The moves hold the same flag while they work, so this would do nothing if called from them;
  // that is why they store through NNEUpdateCell directly.
  if (ai.shell.CellEditorBusy || !EditorExists(ai)) return;
  ai.shell.CellEditorBusy = 1;
  const int n = CellFromBox(ai);
  // Showing the cell again after a successful store makes the form display what the record now
  // holds, for example numbers as ValInt understood them.
  if (NNEUpdateCell(ai)) NNEShowCell(ai);
  ai.shell.CellEditorBusy = 0;
  // Cell kFontColoursCell holds display settings, so they are applied at once instead of waiting
  // for a later read.
  if (n == kFontColoursCell) core::ApplyColours(ai);
  core::AlarmListUpdate(ai);
}

void NNEClearDialog(Ai& ai) {
  // Only the form is emptied; neither the record nor CellEditorLoadedCell changes here.
  if (!EditorExists(ai)) return;
  for (int k = 1; k <= kNodes; ++k) {
    SetBox(ai, NodeToNodeBox(k), "0");
    SetBox(ai, NodeToCellBox(k), "0");
  }
  // Overwrites whatever was typed in the number box, so callers that need that number read it
  // beforehand.
  SetBox(ai, kEditorCellNumber, NumText(ai.brain.NNECellNumber));
  for (int control : {201, 205, 207, 217, 228, 221}) SetBox(ai, control, "");
  SetBox(ai, kTrainingNameBox, std::string(19, ' '));
  for (int control = 241; control <= 252; ++control) SetBox(ai, control, "");
  // The mask and password belong to the cell that was on show. If they were kept, the same number
  // of stars in another cell's field 7 would store this password there.
  ai.shell.CellEditorSecretMask.clear();
  ai.shell.CellEditorSecretText.clear();
}

void NNEAddCell(Ai& ai) {
  auto& b = ai.brain;
  if (!EditorExists(ai)) return;
  // The new number follows the header's last cell and not BDLastEntry: with 120 in the header the
  // new cell is 121 and its training file 121.nnt. A negative result counts as failure and nothing
  // is changed.
  const int previousLast = HeaderLastCell(ai);
  if (previousLast < 0) return;
  const int n = previousLast + 1;

  // A new cell starts empty: only what the form gives it.
  b.NNExpandedFields = BrainCell{};
  BrainCell& c = b.NNExpandedFields;
  FormToBuffer(ai, true);
  c.WeightsFile = std::to_string(n) + ".nnt";
  const std::string word = ai_text::Cut254(Box(ai, kEditorNewWord));
  c.Translation6 = word;
  // The emotion comes from suffix rules applied to the word, so whatever stands in the form's
  // emotion box is ignored for a new cell.
  c.Emotion = analysis::SuffixFindRules(ai, "<f:1>", word);
  // When appending fails the old size is put back and the function ends before any training file
  // is made for a cell that does not exist.
  if (!AppendCell(ai, n)) {
    b.BrainSize = previousLast;
    return;
  }
  b.BrainSize = n;
  // The maximum keeps the entry limit from shrinking if it already lies above the new number.
  b.BDLastEntry = std::max(b.BDLastEntry, n);

  // Its training file starts as a copy of the default one (the default pair when there is none).
  std::error_code ec;
  const std::filesystem::path target = HomePath(ai, "weights/" + std::to_string(n) + ".nnt");
  std::filesystem::create_directories(target.parent_path(), ec);
  // A failed copy, including a missing default file, falls back to writing the single default
  // pair.
  if (!ai_text::CopyFileOver(HomePath(ai, "weights/defalt.nnt"), target, ec))
    ai_text::WriteLines(target, {std::string(kDefaultTrainingPair)});

  b.NNECellNumber = n;
  NNEShowCell(ai);
}

bool FieldMatches(const BrainCell& cell, std::string_view fieldName, std::string_view searchText) {
  // Exact and IgnoreCase accept an empty search text and then find cells whose field is blank. A
  // field name that is not in the table matches no cell.
  for (const auto& f : kSearchFields) {
    if (fieldName != f.name) continue;
    const int number = ValInt(searchText);
    switch (f.match) {
      case Match::Exact:
        return (cell.*f.text).view() == searchText;
      case Match::IgnoreCase:
        return ai_text::LowerCase((cell.*f.text).view()) == ai_text::LowerCase(searchText);
      case Match::Contains:
        // Every string contains the empty one, so without the first test an empty search would
        // stop at each cell.
        return !searchText.empty() && (cell.*f.text).view().find(searchText) != std::string_view::npos;
      case Match::Number:
        // Zero is a valid value to look for here, unlike in the two node searches below.
        return cell.*f.number == number;
      case Match::NodeCell:
        // Zero stands for an unused link, so searching for it would hit nearly any cell with a
        // free node; it is treated as no match.
        return number != 0 && std::find(cell.NodeToCell.begin(), cell.NodeToCell.end(), number) != cell.NodeToCell.end();
      case Match::NodeLink:
        return number != 0 && std::find(cell.NodeToNode.begin(), cell.NodeToNode.end(), number) != cell.NodeToNode.end();
    }
  }
  return false;
}

void BDFieldSearch(Ai& ai) {
  auto& b = ai.brain;
  if (!EditorExists(ai)) return;
  Status(ai, "");
  if (!ReadCell(ai, kHeaderCell)) return;
  // Copied out before the loop, since each ReadCell below replaces the buffer that holds the
  // header.
  const int last = b.NNExpandedFields.NodeToCell[0];
  const std::string searchText = Box(ai, kEditorNewWord);
  const std::string fieldName = Box(ai, kEditorFindField);
  // Continues behind the previous hit: after cell 40 was found the next press starts at 41.
  // Records that cannot be read are skipped. The comparison uses stored records, so unsaved edits
  // in the form are not seen.
  for (int i = ai.shell.FieldSearchLast + 1; i <= last; ++i) {
    if (!ReadCell(ai, i) || !FieldMatches(b.NNExpandedFields, fieldName, searchText)) continue;
    // The form's edits are stored only once a match is certain, just before the editor leaves the
    // loaded cell.
    StoreFormIntoLoadedCell(ai);
    NNEClearDialog(ai);
    b.NNECellNumber = ai.shell.FieldSearchLast = i;
    NNEShowCell(ai);
    Status(ai, searchText + ", found");
    return;
  }
  // After a search runs past the end, the next press begins again at cell 3.
  ai.shell.FieldSearchLast = 2;
  Status(ai, "passed end of file");
}

void LoadFieldKeywordLists(Ai& ai) {
  if (!EditorExists(ai)) return;
  const std::pair<const char*, int> lists[] = {{"data/field5keywords.txt", kEditorKeyword},
                                               {"data/field11keywords.txt", kEditorField11}};
  // A file that cannot be read leaves its list as it was and does not keep the other one from
  // being filled.
  for (const auto& [file, control] : lists)
    if (const auto lines = ai_text::ReadLines(ai, HomePath(ai, file), ai_text::FileKind::kText))
      Ui(ai).SetItems(ai.brain.BrainDialog, control, *lines);
}

// ---- the dialog ----

void NNEDialogCreate(Ai& ai) {
  auto& b = ai.brain;
  auto& ui = Ui(ai);
  // An editor that is still open is closed first; otherwise its window would stay behind with no
  // handle to reach it.
  CloseBrainDialog(ai);
  platform::WindowSpec spec;
  spec.title = ai.shell.AiName + " - Brain";
  spec.place = {0, 0, kDialogWidth, kDialogHeight};
  // The window is built hidden, so the controls are placed and filled before ShowBrainDialog
  // brings it up.
  spec.visible = false;
  spec.style = platform::kWindowCaption;
  // The window's callback keeps this pointer, so ai has to outlive the dialog.
  Ai* self = &ai;
  b.BrainDialog = ui.OpenWindow(spec, [self](const Event& e) { NNEDialog_handler(*self, e); });
  const platform::WindowId d = b.BrainDialog;
  static const char* const kNodeLabels[] = {"node 1 to node", "node 2 to node", "node 3 to node",
                                            "node 4 to node", "node 5 to node", "node 6 to node",
                                            "node 7 to node", "node 8 to node", "node 9 to node"};
  for (int k = 1; k <= kNodes; ++k) {
    const int y = 25 * k;
    ui.AddControl(d, {4 * k - 3, kLabel, {208, y, 82, 20}, kNodeLabels[k - 1]});
    ui.AddControl(d, {NodeToNodeBox(k), kEdit, {291, y, 35, k == 1 ? 20 : 21}, "", kBorder});
    ui.AddControl(d, {4 * k - 1, kLabel, {332, y, 35, 20}, "in cell"});
    ui.AddControl(d, {NodeToCellBox(k), kEdit, {370, y, 70, 20}, "", kBorder});
  }
  for (const auto& c : kControls) ui.AddControl(d, c.Spec());
  // A small font, so that the texts fit the places the controls have.
  const platform::Font small{"", 8};
  for (int id = 1; id <= 4 * kNodes; ++id) ui.SetFont(d, id, small);
  for (const auto& c : kControls) ui.SetFont(d, c.id, small);
  ui.SetText(d, 219, ai.shell.AiVersion + " - cells are changed only when stored");

  // What the dialog's opening does: centred over the main window, cell 2, the keyword lists.
  if (ai.shell.AiWin != 0 && ui.WindowExists(ai.shell.AiWin)) {
    const platform::Rect main = ui.WindowRect(ai.shell.AiWin);
    // With the main window at left 100 and 1000 wide, the editor goes to 100 + (1000 - 600) / 2 =
    // 300. A main window smaller than the editor could give a negative place, which becomes 0.
    ui.MoveWindow(d, {std::max(0, main.left + (main.width - kDialogWidth) / 2),
                      std::max(0, main.top + (main.height - kDialogHeight) / 2), kDialogWidth, kDialogHeight});
  }
  // Remains the editor's cell only when the header cannot be read; otherwise the last cell takes
  // its place below.
  b.NNECellNumber = 2;
  ai.shell.BrainDialogShown = 1;
  LoadFieldKeywordLists(ai);

  if (ReadCell(ai, kHeaderCell)) {
    b.NNECellNumber = b.NNExpandedFields.NodeToCell[0];
    NNEShowCell(ai);
  }
  ui.SetItems(d, kEditorCellAction, {std::begin(kCellActions), std::end(kCellActions)});
  std::vector<std::string> names;
  for (const auto& f : kSearchFields) names.emplace_back(f.name);
  ui.SetItems(d, kEditorFindField, names);
  ui.SetItems(d, kEditorTags, {std::begin(kTags), std::end(kTags)});
  ui.SetText(d, kEditorFindField, "cell word");
}

void NNEDialog_handler(Ai& ai, const Event& e) {
  if (!EditorExists(ai)) return;
  switch (e.kind) {
    case EventKind::Close:
      Trace(ai, "hiding NNE dialog");
      // Closing only hides the window, so the form and its contents are still there when it is
      // shown again.
      Ui(ai).ShowWindow(ai.brain.BrainDialog, false);
      ai.shell.BrainDialogShown = 0;
      break;
    case EventKind::Control:
      if (ai.engine.NNEBusy == 0) ControlEvent(ai, e);   // dropped while a cell activation runs
      break;
    case EventKind::Mouse:
      if (ai.engine.NNEBusy != 0) break;
      // Both this and the hover lookup are skipped while NNEBusy is set; the lookup would
      // otherwise replace the shared buffer in the middle of an activation.
      if (e.code == platform::kLeftDown && e.control != 0) {
        // A click on a label counts as the label's event.
        for (const auto& h : kHelpTexts)
          if (h.control == e.control) Status(ai, h.text);
      } else if (e.code == platform::kMouseMove) {
        HoverLookUp(ai, e.x, e.y);
      }
      break;
    default:
      break;
  }
}

namespace {

// The main window's buttons (B, S, OK) stand in its left column, this wide.
constexpr int kMainButtonColumn = 30;

// An editor about to be shown over the main window is put beside it, right or left, where the
// screen has room; else as far right as the screen allows, when that leaves the main window's
// buttons free (so B, pressed again, hides it). Otherwise, and when it stands clear of the main
// window already (where the user put it), it stays where it is.
void PlaceEditorBesideTheMainWindow(Ai& ai) {
  auto& ui = Ui(ai);
  const platform::WindowId d = ai.brain.BrainDialog;
  // A visible editor is never moved, so this has to run before the window is shown.
  if (ai.shell.AiWin == 0 || !ui.WindowExists(ai.shell.AiWin) || ui.IsVisible(d)) return;
  const platform::Rect main = ui.WindowRect(ai.shell.AiWin);
  const platform::Rect editor = ui.WindowRect(d);
  const platform::Rect screen = ui.ScreenSize();
  // Windows that merely touch do not overlap, so an editor placed here earlier, edge to edge, is
  // left alone the next time.
  const bool overlaps = editor.left < main.left + main.width && main.left < editor.left + editor.width &&
                        editor.top < main.top + main.height && main.top < editor.top + editor.height;
  if (!overlaps) return;
  int left;
  // Take a main window at left 200, 500 wide, and an editor 600 wide. On a 1920 screen 700 + 600
  // fits, so left is 700. On a 1200 screen it does not, the left side would be -400, and the right
  // edge gives 1200 - 600 = 600, which clears 200 + 30.
  if (main.left + main.width + editor.width <= screen.width) left = main.left + main.width;
  else if (main.left - editor.width >= 0) left = main.left - editor.width;
  else if (screen.width - editor.width >= main.left + kMainButtonColumn) left = screen.width - editor.width;
  else return;
  // Lines up with the main window's top but moves up if the bottom would not fit: a top of 300 on
  // a screen 768 high with an editor of 575 becomes 193. It never goes above 0, even when the
  // editor is taller than the screen.
  const int top = std::max(0, std::min(main.top, screen.height - editor.height));
  ui.MoveWindow(d, {left, top, editor.width, editor.height});
}

}  // namespace

void ShowBrainDialog(Ai& ai, bool show) {
  if (!EditorExists(ai)) return;
  if (show) PlaceEditorBesideTheMainWindow(ai);
  Ui(ai).ShowWindow(ai.brain.BrainDialog, show);
}

void CloseBrainDialog(Ai& ai) {
  if (EditorExists(ai)) Ui(ai).CloseWindow(ai.brain.BrainDialog);
  // The handle is reset even when the window was already gone, so this can be called with no
  // editor open.
  ai.brain.BrainDialog = 0;
}

void CellEditorTimer(Ai& ai) {
  // Stopping the timer first makes it fire once for each pick; left running, it would append again
  // every 50 milliseconds.
  ai.platform.loop().KillTimer(ai.shell.AiWin, kEditorTimer);
  const int list = ai.shell.CellEditorMode == 1 ? kEditorTags : ai.shell.CellEditorMode == 2 ? kEditorField11 : 0;
  if (list == 0 || !EditorExists(ai)) return;
  // By now the box holds just the picked entry, so the saved text goes in front of it. Cut254
  // limits the joined text, and an entry picked near the limit can lose its end.
  ai.shell.CellEditorText = ai_text::Cut254(ai.shell.CellEditorText + Box(ai, list));
  SetBox(ai, list, ai.shell.CellEditorText);
  Notifications(ai, ai.shell.CellEditorText);
  // Back to 0 so that ListEvent accepts the next pick.
  ai.shell.CellEditorMode = 0;
}

}  // namespace shell

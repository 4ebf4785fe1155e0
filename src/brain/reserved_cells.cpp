#include "brain/reserved_cells.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/cell_kind_index.h"
#include "brain/nine_digit_code.h"
#include "brain/sort_names.h"
#include "brain/word_index.h"
#include "core/help_page.h"
#include "core/shell_services.h"
#include "core/time_text.h"
#include "core/text.h"

namespace brain {

using core::DateText;
using core::TwoDigits;

namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"sunday", "monday", "tuesday", "wednesday",
                                                     "thursday", "friday", "saturday"};
constexpr std::array<std::string_view, 12> kMonths{"january", "february", "march", "april", "may", "june",
                                                   "july", "august", "september", "october", "november",
                                                   "december"};

// The start folder as a text with its closing separator.
std::string StartFolder(const Ai& ai) {
  std::string folder = ai.home.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool SameContent(const BrainCell& a, const BrainCell& b) {
  CellBytes x, y;
  EncodeCell(a, x);
  EncodeCell(b, y);
  return x == y;
}

// Reads cell n, lets change alter the buffer and writes it back only when its content changed.
void RewriteCell(Ai& ai, int n, const std::function<void(BrainCell&)>& change) {
  // A cell the file does not hold yet (a new store) starts blank, not as the cell read before.
  if (!ReadCell(ai, n)) ai.brain.NNExpandedFields = BrainCell{};
  const BrainCell before = ai.brain.NNExpandedFields;
  change(ai.brain.NNExpandedFields);
  if (!SameContent(before, ai.brain.NNExpandedFields)) WriteCell(ai, n);
}

// Writes the buffer as cell n unless cell n already holds the same content; the buffer is kept.
void WriteCellIfChanged(Ai& ai, int n) {
  const BrainCell wanted = ai.brain.NNExpandedFields;
  const bool same = ReadCell(ai, n) && SameContent(wanted, ai.brain.NNExpandedFields);
  ai.brain.NNExpandedFields = wanted;
  if (!same) WriteCell(ai, n);
}

// --- Defaults of configuration cells ---------------------------------------------------------

// One field default: a text, a number (f1..f4), or one of the web-address settings.
struct FieldDefault {
  int field = 0;   // 1..12; 0 ends the row
  std::string_view text = {};
  int number = 0;
  std::string TranslationFileRegisters::*setting = nullptr;
};

// A cell's defaults. With a condition field, all fields are set when that field is empty; without
// one (0), each field is set only when it is empty.
struct CellDefaults {
  int cell;
  int whenEmpty;
  std::array<FieldDefault, 5> fields;
};

const std::array<CellDefaults, 14> kCellDefaults{{
    {809, 0, {{{9, "o-o"}}}},
    {810, 0, {{{10, {}, 0, &TranslationFileRegisters::WebPageAddress}}}},
    {815, 0, {{{7, "I'm confused by "}, {8, "I dont understand "}, {10, "I have no comment on that"}, {11, "Timer !"}}}},
    {818, 0, {{{8, "the answer is "}, {10, "only the fist two numbers were used "}}}},
    {822, 0, {{{11, kRQDefaultsText}}}},
    {841, 11, {{{4, {}, 67},
                {8, "subject one translates as to do with the sea aquatic"},
                {11, "sea water ocean ship boat fish fishing aqua lobsters hydro "}}}},
    {860, 8, {{{3, {}, 3}, {8, "common word in input"}}}},
    {861, 8, {{{3, {}, 3}, {8, "am i <noun> me a computer program"}, {11, "you a"}}}},
    {920, 0, {{{7, "i have no feelings about that"}, {8, "ok"}, {9, "how else would you desctribe that"},
               {10, "please teach me more"}, {11, "i have nothing funny to say about that"}}}},
    {922, 0, {{{8, "has no word type TF entry field 4 = 0 please enter the word type number e.g 2=noun  "
                   "3=adjec  4=verb  5=adverb"}}}},
    {923, 0, {{{8, "give me another word to associate with"}, {9, "how do you feel about"},
               {10, "what more can you tell me about the words"}}}},
    {924, 0, {{{11, " 32 60 72 96 118 131 132 120 40 102 103 450 "}}}},
    {931, 8, {{{8, {}, 0, &TranslationFileRegisters::DictionaryLookupAddress}, {7, "1."}, {2, {}, 1}}}},
    {932, 8, {{{8, {}, 0, &TranslationFileRegisters::AnswersLookupAddress}, {7, "answers about"}, {1, {}, 7},
               {2, {}, 1}}}},
}};

// Cells emptied by a reset (cell 814 "reset" or "resetalways", or the keyword "checkfixreset").
constexpr std::array<int, 21> kResetCells{809, 810, 815, 818, 819, 822, 841, 860, 861, 910, 920,
                                          922, 923, 924, 931, 932, 2000, 2001, 2002, 2003, 2004};

bool FieldEmpty(BrainCell& c, int k) { return k <= 4 ? c.IntField(k) == 0 : c.TextFieldF(k).empty(); }

void ApplyDefaults(Ai& ai, const CellDefaults& row) {
  RewriteCell(ai, row.cell, [&](BrainCell& c) {
    if (row.whenEmpty != 0 && !FieldEmpty(c, row.whenEmpty)) return;
    for (const FieldDefault& d : row.fields) {
      if (d.field == 0) break;
      if (row.whenEmpty == 0 && !FieldEmpty(c, d.field)) continue;
      if (d.field <= 4)
        c.IntField(d.field) = d.number;
      else
        c.TextFieldF(d.field) = d.setting ? std::string_view(ai.brain.*d.setting) : d.text;
    }
  });
}

// Cells from first to last get the training-file name made of their own number. Cells that
// already have it are known from the word index and are neither read nor written; after a sort
// the others may be every cell of the store, read and written once each (a pass of the file).
// Only the name field of a stored cell is rewritten, where it lies (after a sort every cell's name
// holds a path): the record ends as reading the cell, renaming it and writing it back would leave
// it. A cell beyond the end of the file is made whole. The record buffer is left to the caller,
// which reads the next cell it changes.
// With laterForFullNames, a cell from 2001 up whose name is the full path of its own file (after
// a sort that moved it) is given its own name later, before anything reads it (sort_names.h): the
// start does not write every moved cell before its first answer.
void NameTrainingFiles(Ai& ai, int first, int last, bool laterForFullNames = false) {
  GiveAllPendingNames(ai);   // a start's names left to give go first
  RecordFile::Pass pass(ai.brain.BrainFile);
  const std::int64_t stored = ai.brain.BrainFile.RecordCount();
  laterForFullNames = laterForFullNames && !ai.brain.BrainFile.ReadOnly();
  const std::string folder = laterForFullNames ? TrainingFilesFolder(ai) : std::string();
  // After a sort most cells are renamed, one after another: they go to the store in runs of
  // cells, one write for each run instead of one for each cell. The last record, which may lie
  // only partly in the file, has only its name written, as every cell had before; so has each
  // cell of a store opened for reading only (each is refused and reported on its own).
  const bool inRuns = !ai.brain.BrainFile.ReadOnly();
  CellRunWriter cells(ai);
  CellBytes before{}, after{};
  BrainCell cell;
  std::array<unsigned char, kTextSize> name;
  // A cell whose name is its file's full path in that folder is known from the check index (kept
  // in step with every write): after a sort that is nearly every cell, and none of them is read.
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  const bool fullNamesKnown = laterForFullNames && checks.ready() && checks.TrainingFolder() == folder;
  for (int n : StoreWordIndex(ai).CellsWithoutOwnTrainingFileName(first, last)) {
    if (fullNamesKnown && n > kFirstTFCell && checks.HoldsFullOwnName(n)) {
      DeferTrainingFileName(ai, n);
      continue;
    }
    const std::string own = WordIndex::OwnTrainingFileName(n);
    // Most cells keep their names: only the name is read of each, the whole record of a cell renamed.
    if (inRuns && n < stored && ai.brain.BrainFile.ReadPart(n, offset::WeightsFile, name)) {
      const std::string_view now = TextIn(name.data());
      if (now == own) continue;
    }
    if (inRuns && n < stored && ai.brain.BrainFile.Read(n, before)) {
      after = before;
      SetTextIn(after.data() + offset::WeightsFile, own);
      DecodeCell(after, cell);
      cells.Put(n, cell, before, after);
      continue;
    }
    cells.Flush();   // the cells before it are written first, as they were given
    if (n > stored || !ReadCellPart(ai, n, offset::WeightsFile, name)) {
      RewriteCell(ai, n, [&own](BrainCell& c) { c.WeightsFile = own; });
      continue;
    }
    const std::string_view now = TextIn(name.data());
    if (now == own) continue;
    SetTextIn(name.data(), own);
    WriteCellPart(ai, n, offset::WeightsFile, name);
  }
  cells.Flush();
}

}  // namespace

std::string_view ReservedCellName(int n) {
  const ReservedCell* best = nullptr;   // the narrowest row that holds n
  for (const ReservedCell& r : kReservedCells)
    if (n >= r.first && n <= r.last && (!best || r.last - r.first < best->last - best->first)) best = &r;
  return best ? best->name : std::string_view{};
}

void ClearCellFields(Ai& ai) {
  BrainCell& c = ai.brain.NNExpandedFields;
  for (int k = 1; k <= 4; ++k) c.IntField(k) = 0;
  for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = "";
  c.WeightsFile = "";
  c.CellAction = "";
  c.Emotion = "";
  c.WeightsMiscVar03 = "";
  c.WeightsMiscVar04 = "";
}

namespace {

// The bytes of a cell in the buffer that a rewrite changed, [from, end).
struct ChangedBytes {
  std::size_t from = kCellSize, end = 0;

  void Add(std::size_t at, std::size_t size) {
    from = std::min(from, at);
    end = std::max(end, at + size);
  }
  void SetText(TextField& field, std::size_t at, std::string_view text) {
    const std::array<char, kTextSize> before = field.bytes();
    field = text;
    if (field.bytes() != before) Add(at, kTextSize);
  }
  void SetNumber(BrainCell& c, int k, std::int32_t value) {
    if (c.IntField(k) == value) return;
    c.IntField(k) = value;
    Add(offset::Translation(k), 4);
  }
};

}  // namespace

void UpdateDateCell(Ai& ai) {
  core::ShowPass(ai);
  const platform::LocalTime t = ai.platform.clock().Now();
  const std::string date = DateText(t);
  // Only the fields that change are written: between two inputs usually the time alone.
  ReadCell(ai, kDateCell);
  BrainCell& c = ai.brain.NNExpandedFields;
  ChangedBytes changed;
  changed.SetText(c.InputCode, offset::InputCode, ConvertToBinary09(t.day * t.month));
  changed.SetNumber(c, 1, 0);
  changed.SetNumber(c, 2, 0);
  changed.SetNumber(c, 4, 2);
  const auto text = [&](int k, std::string_view value) { changed.SetText(c.TextFieldF(k), offset::Translation(k), value); };
  text(5, "");
  text(6, "date");
  text(7, TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second));
  text(8, date);
  text(9, StartFolder(ai) + date + ".html");
  text(10, kWeekdays[std::size_t(t.weekday % 7)]);
  text(11, TwoDigits(t.day) + "-" + TwoDigits(t.month));
  text(12, kMonths[std::size_t((t.month + 11) % 12)]);
  if (changed.from < changed.end) WriteBufferPart(ai, kDateCell, changed.from, changed.end);
}

namespace {

// The default keyword cells name files under the start folder by their full path. When the start
// folder was copied or moved (cell 806 still names the old one), those names follow it, so that a
// copy works on its own files and never writes into the folder it was copied from. The cells are
// found by what they are, a "fileindex" or "updatebrain" command, wherever a sort has put them:
// among the keyword cells (type 40, as they are made) and the cells named after the command.
constexpr int kKeywordCellType = 40;   // the type the default keyword cells are made with

void FollowStartFolder(Ai& ai, const std::string& oldHome, const std::string& home) {
  if (oldHome.empty() || oldHome == home) return;
  static constexpr std::string_view kDefaultCommands[] = {"fileindex", "updatebrain"};
  const int last = ai.brain.BDLastEntry;
  std::set<int> cells;
  if (ai.brain.TFKindIndex.ready())
    for (int n : ai.brain.TFKindIndex.CellsOfType(kKeywordCellType, kFirstTFCell, last)) cells.insert(n);
  if (ai.brain.TFWordIndex.ready())
    for (std::string_view command : kDefaultCommands)
      for (int n = ai.brain.TFWordIndex.First(command, kFirstTFCell, last); n != 0;
           n = ai.brain.TFWordIndex.First(command, std::int64_t(n) + 1, last))
        cells.insert(n);
  for (int n = kFirstTFCell; n <= std::min(last, kNewStoreLastCell); ++n) cells.insert(n);
  for (int cell : cells) {
    if (!ReadCell(ai, cell)) continue;
    const std::string command = ai_text::LowerCase(ai.brain.NNExpandedFields.Translation5.view());
    if (std::find(std::begin(kDefaultCommands), std::end(kDefaultCommands), command) == std::end(kDefaultCommands))
      continue;
    RewriteCell(ai, cell, [&](BrainCell& c) {
      for (int k : {9, 10}) {
        const std::string name = c.TextFieldF(k).str();
        if (name.compare(0, oldHome.size(), oldHome) == 0)
          c.TextFieldF(k) = ai_text::Cut254(home + name.substr(oldHome.size()));
      }
    });
  }
}

}  // namespace

void SetSystemCells(Ai& ai) {
  auto& b = ai.brain;
  const std::string home = StartFolder(ai);
  ReadCell(ai, kStartPathCell);
  const std::string oldHome = b.NNExpandedFields.Translation9.str();
  const std::string& name = ai.shell.AiName;
  const std::string& computer = ai.shell.ComputerName;

  FindNNELastEntry(ai);
  RewriteCell(ai, kHeaderCell, [&](BrainCell& c) {
    c.Translation1 = b.BDLastEntry;
    c.Translation6 = "brain_length";
    c.Translation12 = "WARNING NODE 1 CELL NUMBER CONTROLS SIZE OF BRAIN";
  });
  b.BrainSize = b.BDLastEntry;

  RewriteCell(ai, kLogCell, [&](BrainCell& c) {
    c.Translation1 = 2000;
    c.Translation2 = 1;
    c.Translation4 = 40;
    c.Translation5 = "";
    c.Translation6 = "log";
    c.Translation7 = "";
    c.Translation8 = "";
    c.Translation9 = home + "logs/" + DateText(ai.platform.clock().Now()) + ".txt";
    c.Translation10 = "";
    c.Translation11 = "";
    c.Translation12 = "Events are recorded in the log if ticked in settings";
  });
  RewriteCell(ai, kNameCell, [&](BrainCell& c) {
    c.Translation4 = 2;
    c.Translation5 = "";
    c.Translation6 = "name";
    c.Translation7 = name + " " + computer;
    c.Translation12 = "my name is " + name + " on computer " + computer;
  });
  UpdateDateCell(ai);
  RewriteCell(ai, kStartPathCell, [&](BrainCell& c) {
    c.Translation1 = c.Translation2 = c.Translation3 = 0;
    c.Translation4 = 40;
    c.Translation5 = "";
    c.Translation6 = "start_path";
    c.Translation7 = "";
    c.Translation8 = "";
    c.Translation9 = home;
    c.Translation10 = "";
    c.Translation11 = "";
    c.Translation12 = "start-path is the Ai start path the directory Ai is in";
  });
  FollowStartFolder(ai, oldHome, home);
  RewriteCell(ai, kHelpCell, [&](BrainCell& c) {
    c.Translation1 = 2003;
    c.Translation2 = 1;
    c.Translation4 = 2;
    c.Translation6 = "help";
    c.Translation9 = core::HelpPagePath(ai).string();
    c.Translation12 = "the help file is in the help folder called AiHelp.html";
  });
  RewriteCell(ai, kTrainNNCell, [&](BrainCell& c) {
    c.Translation1 = 0;
    c.Translation2 = 1;
    c.Translation3 = 0;
    c.Translation4 = 40;
    c.Translation5 = "";
    c.Translation6 = "train_nn";
    c.Translation7 = "";
    c.Translation8 = "";
    c.Translation9 = home + "data/train.txt";
    c.Translation10 = "";
    c.Translation11 = "";
    c.Translation12 = "train_nn is train Neural Net type open train_nn";
  });
  RewriteCell(ai, kFontColoursCell, [&](BrainCell& c) {
    c.Translation1 = 10;
    c.Translation2 = 300;
    c.Translation3 = 0;
    c.Translation4 = 255;
    c.Translation5 = "";
    c.Translation6 = "font";
    c.Translation9 = "";
    if (c.Translation7.empty()) c.Translation7 = "rgb:0,255,0";
    if (c.Translation8.empty()) c.Translation8 = "rgb:0,255,0";
    if (c.Translation11.empty()) c.Translation11 = "Courier New  MS Sans Serif  Palace Script MT";
    if (c.Translation12.empty()) c.Translation12 = "Courier New";
  });

  // A tray entry cell the file lacks gives no caption (the buffer still holds the cell read before).
  ai.shell.TrayMenuText1 = ReadCell(ai, kTrayEntryCell1) ? b.NNExpandedFields.Translation7.str() : std::string();
  ai.shell.TrayMenuText2 = ReadCell(ai, kTrayEntryCell2) ? b.NNExpandedFields.Translation7.str() : std::string();

  RewriteCell(ai, kFTPStatusCell, [](BrainCell& c) {
    for (int k = 1; k <= 4; ++k) c.IntField(k) = 0;
    for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = "";
    c.NodeToCell[0] = 0;
  });
}

int SetDefaultCells(Ai& ai, std::string_view mode) {
  auto& b = ai.brain;
  ReadCell(ai, kHeaderCell);
  int last = b.NNExpandedFields.NodeToCell[0];
  int level = 0;
  if (mode == "keyword") last = kFirstTFCell;
  if (mode == "cfr") level = 1;

  ReadCell(ai, kAutoExecCell);
  if (b.NNExpandedFields.Translation7 == "reset") {   // a one-time reset
    level = 2;
    b.NNExpandedFields.Translation7 = "";
    WriteCell(ai, kAutoExecCell);
  } else if (b.NNExpandedFields.Translation7 == "resetalways") {
    level = 2;
  }

  if (level == 1 || level == 2)
    for (int cell : kResetCells) RewriteCell(ai, cell, [&ai](BrainCell&) { ClearCellFields(ai); });

  NameTrainingFiles(ai, 1999, last, mode == "startup");

  for (const CellDefaults& row : kCellDefaults) ApplyDefaults(ai, row);

  // The keyword cells of a new store, made from the emptied cell 2000. Each new cell gets the
  // training-file name of its own number at once, as every cell from 1999 up has after a start.
  if (last == kFirstTFCell || level == 2) {
    RewriteCell(ai, kTemplateCell, [&ai](BrainCell&) {
      ClearCellFields(ai);
      ai.brain.NNExpandedFields.WeightsFile = WordIndex::OwnTrainingFileName(kTemplateCell);
    });
    const auto fromTemplate = [&](int n, const std::function<void(BrainCell&)>& fill) {
      ReadCell(ai, kTemplateCell);
      fill(b.NNExpandedFields);
      b.NNExpandedFields.WeightsFile = WordIndex::OwnTrainingFileName(n);
      WriteCellIfChanged(ai, n);
    };
    const std::string home = StartFolder(ai);
    fromTemplate(kUpdateBrainCell, [&](BrainCell& c) {
      c.Translation4 = 40;
      c.Translation5 = c.Translation6 = "updatebrain";
      c.Translation9 = home + "data/BrainData.txt";
      c.Translation12 = "updates the Brain Database with new information from the text file BrainData.txt in the data folder";
    });
    fromTemplate(kFileIndexCell, [&](BrainCell& c) {
      c.Translation4 = 40;
      c.Translation5 = c.Translation6 = "fileindex";
      c.Translation7 = "";
      c.Translation8 = "";
      c.Translation9 = home + "text/*.*";
      c.Translation10 = home + "data/indexfiles.txt";
      c.Translation11 = " TXT txt ";
      c.Translation12 = "builds an index file so various routines have data to work with";
    });
    ai.keywords.KeywordCellNumber = kFileIndexCell;
    ai.keywords.KeywordFileParam.clear();
    ai.keywords.KeywordF10.clear();
    ai.keywords.KeywordF11.clear();
    core::BuildFileIndex(ai);

    if (last == kFirstTFCell) {
      fromTemplate(kWhatWordCell, [](BrainCell& c) {
        c.Translation6 = "what";
        c.Translation4 = 34;
        c.Translation12 = "Which thing or concept";
      });
      fromTemplate(kIsWordCell, [](BrainCell& c) {
        c.Translation6 = "is";
        c.Translation4 = 47;
        c.Translation12 = "have the quality of being used with an adjective or a predicate noun";
      });
      if (mode != "keyword")
        RewriteCell(ai, kHeaderCell, [](BrainCell& c) {
          if (c.NodeToCell[0] < kNewStoreLastCell) c.NodeToCell[0] = kNewStoreLastCell;
        });
    }
  }

  ClearCellFields(ai);
  return last;
}

}  // namespace brain

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/sentence_type.h"
#include "analysis/translation_passes.h"
#include "analysis_fixture.h"
#include "core/text.h"

namespace {

constexpr int kMemoryCell = 1606;

class SentenceTypeTest : public AnalysisTest {
 protected:
  // The registers DisectInput and CollectSTCodes leave, set directly: the words of the sentence,
  // their cells, the sentence code and the codes collected so far.
  void Input(const std::string& sentence, const std::string& code, const std::string& codes = "",
             const std::vector<int>& cells = {}) {
    auto& p = ai().pipeline;
    p.InputSentence = p.ToPrint = sentence;
    p.SentenceCode = code;
    ai().analysis.STOutputCodes = codes;
    p.string5.fill("");
    p.InputWordCells.fill(0);
    std::istringstream words(sentence);
    int n = 0;
    for (std::string w; words >> w;) p.string5[std::size_t(++n)] = w;
    p.NumberOfWords = n;
    for (std::size_t k = 0; k < cells.size(); ++k) p.InputWordCells[k + 1] = cells[k];
  }
  // A typed sentence as the pipeline dissects it, with what the end of the previous input cleared.
  void Typed(const std::string& sentence) {
    ai().analysis.STWord1.clear();
    ai().analysis.STWord2.clear();
    Dissect(sentence);
    ai().pipeline.ToPrint = sentence;
  }
  std::string Run() { return analysis::SentenceType(ai(), ai().pipeline.InputSentence, "ProcessInput"); }

  // A sentence-code cell with a reply template.
  brain::BrainCell CodeCell(int type, const std::string& word, const std::string& f11, int f1 = 0,
                            const std::string& tags = "") {
    brain::BrainCell c = Word(word, type, tags);
    c.Translation11 = f11;
    c.Translation1 = f1;
    return c;
  }
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  void AllowLearning() {
    ai().shell.Switches[16] = 1;     // equal cells
    ai().shell.SCLearning = 1;       // sentence-type cells
    ai().shell.RQWeights[37] = 1;    // RQ weight 27
  }
};

// ---- The codes the word-type letters give, and their order. ----

TEST_F(SentenceTypeTest, RuleCodesAreAddedOnceAndRebuiltInWordOrder) {
  struct Case {
    const char* sentence;
    const char* code;      // SentenceCode
    const char* before;    // codes collected from the word cells
    const char* after;     // STOutputCodes afterwards
  };
  const Case cases[] = {
      {"go home now", "D%B", "", "AI:1:SU:2:"},                 // instruction word
      {"stop here", "'K", "", "AI:2:"},                         // special character when there is no D
      {"x do", "KD", "", "AI:2:"},                              // the first D wins over an earlier K
      {"do it", "D'", "AI:3:", "AI:3:"},                        // a code already there is not added again
      {"where eats dog", "E'%", "", "AQ:1:SU:3:"},              // question word
      {"your dog runs", "B%'", "", "RY:1:SU:2:"},               // "you" inside "your", no H: position 1
      {"see thee", "'H", "", "RY:2:"},                          // addressing word
      {"i love you", "B'B", "RM:1:", "RM:1:RY:1:LS:2:"},        // RY and RM with a verb and no noun
      {"i love you dog", "B'B%", "RM:1:", "RM:1:RY:1:SU:4:"},   // a noun stops that suggestion
      {"you seem nice", "B'&", "", "RY:1:LS:3:"},               // an adjective said to the listener
      {"dog eats bone cat", "%'%%", "", "SU:1:SO:3:"},          // a third noun is ignored
      {"quiet", "B", "DI:2:RM:1:", "RM:1:DI:2:"},               // reordered by position
      {"quiet", "B", "DI:0:RP:30:TP:29:", "TP:29:"},            // positions 0 and 30 up are dropped
      {"quiet", "B", "DI:2:RM:1:AQ:2:", "RM:1:DI:2:AQ:2:"},     // one position keeps its codes' order
      {"quiet", "B", "DI:3:RM:", "DI:3:"},                      // a code without a position is dropped
      {"quiet", "B", "DI:3:RM:1", "RM:1:DI:3:"},                // the last position needs no colon
  };
  for (const Case& c : cases) {
    Input(c.sentence, c.code, c.before);
    Run();
    EXPECT_EQ(ai().analysis.STOutputCodes, c.after) << c.sentence;
  }
}

TEST_F(SentenceTypeTest, SubjectAndObjectWordsComeFromTheNounsOrTheTaggedWords) {
  auto& an = ai().analysis;
  Input("dog eats bone cat", "%'%%", "", {900, 901, 902, 903});
  Run();
  EXPECT_EQ(an.STSubject, "dog");
  EXPECT_EQ(an.STObject, "bone");

  // Without a noun both keep the words of the earlier input.
  Input("you run", "B'");
  Run();
  EXPECT_EQ(an.STSubject, "dog");
  EXPECT_EQ(an.STObject, "bone");

  // A word tagged su: takes over the subject; the subject position becomes the smaller one, so
  // the first noun after it is the object.
  Input("big dog eats bone", "&%'%", "SU:1:");
  an.Noun[0] = "big ";
  an.Noun[2] = "1";
  Run();
  EXPECT_EQ(an.STSubject, "big");
  EXPECT_EQ(an.STObject, "dog");
  EXPECT_EQ(an.STOutputCodes, "SU:1:SO:2:");

  // A tagged word in a sentence without a noun keeps its code; the words stay as they were.
  Input("big run", "&'", "SU:1:");
  an.Noun[0] = "huge ";
  Run();
  EXPECT_EQ(an.STOutputCodes, "SU:1:");
  EXPECT_EQ(an.STSubject, "big");
}

// ---- Which sentence-code cells answer. ----

TEST_F(SentenceTypeTest, EachKindOfSentenceCodeCellIsACandidateByItsOwnTest) {
  struct Case {
    int type;
    const char* word;
    const char* codes;   // the input's codes; their list is "ry:di:" unless empty
    bool matches;
  };
  const Case cases[] = {
      {135, "di:ry:", "RY:1:DI:2:", true},     // same length, every code found
      {135, "su:so:", "RY:1:DI:2:", false},    // same length, no code found
      {135, "ry:", "RY:1:DI:2:", false},       // another length
      {136, "", "RY:1:DI:2:", true},           // always: nothing needed, nothing found
      {136, "ry:", "RY:1:DI:2:", true},
      {136, "ry:su:", "RY:1:DI:2:", false},    // one of two found
      {137, "ry:di:", "RY:1:DI:2:", true},     // equal
      {137, "di:ry:", "RY:1:DI:2:", false},
      {137, "RY:DI:", "RY:1:DI:2:", false},    // the cell words are compared in lower case
      {137, "", "RY:1:DI:2:", false},
      {137, "", "", true},                     // an empty equal cell fits an input without codes
      {138, "di:", "RY:1:DI:2:", true},        // contained
      {138, "ry:su:", "RY:1:DI:2:", false},
      {138, "y:d", "RY:1:DI:2:", false},       // contained, but no whole code in it
      {134, "ry:di:", "RY:1:DI:2:", false},    // not a sentence-code cell
      {32, "ry:di:", "RY:1:DI:2:", false},
  };
  for (const Case& c : cases) {
    Put(2001, CodeCell(c.type, c.word, "hit"));
    Input("quiet", "B", c.codes);
    const std::string reply = Run();
    EXPECT_EQ(reply, c.matches ? "hit" : "") << c.type << " '" << c.word << "' " << c.codes;
    EXPECT_EQ(ai().analysis.STCellNumber, c.matches ? 2001 : 0) << c.type << " '" << c.word << "'";
  }
}

TEST_F(SentenceTypeTest, OnlyTheFirst29CodesAreCounted) {
  // 30 codes at positions 1..29 (two share position 1): the 30th takes part in the equality test
  // but is not counted, so the equal cell needs 30 and finds 29.
  std::string codes = "RY:1:", list = "ry:";
  for (int k = 1; k <= 29; ++k) {
    const std::string code{char('A' + (k - 1) / 26), char('A' + (k - 1) % 26)};
    codes += code + ":" + std::to_string(k) + ":";
    list += ai_text::LowerCase(code) + ":";
  }
  Put(2001, CodeCell(137, list, "equal"));
  Put(2002, CodeCell(138, list.substr(0, 87), "contained"));   // the first 29 codes
  Input("quiet", "B", codes);
  EXPECT_EQ(Run(), "contained");
  EXPECT_EQ(ai().analysis.STCellNumber, 2002);
}

TEST_F(SentenceTypeTest, CellsWithModeOneGoOnMatchingAndTheFirstOtherEndsIt) {
  Put(2001, CodeCell(136, "", "first", 1, "<v:1>"));
  Put(2002, CodeCell(136, "", "second", 1, "<v:2>"));
  Put(2003, CodeCell(136, "", "third", 0, "<v:4>"));   // ends the matching; a reply is set already
  Put(2004, CodeCell(136, "", "fourth", 0, "<v:8>"));  // never matched
  Input("quiet", "B");
  EXPECT_EQ(Run(), "second");
  EXPECT_EQ(ai().analysis.STCellNumber, 2003);
  EXPECT_EQ(ai().analysis.STCodeCounts[1], 1 + 2 + 4);   // levers of the three matched cells
  EXPECT_EQ(ai().analysis.STCodeCounts[2], 3);
}

TEST_F(SentenceTypeTest, TheReplyTemplateIsFilledAndTheQualityTakenFromTheCell) {
  ai().shell.RQWeights[11] = 4;   // RQ weight 1
  Put(2001, CodeCell(137, "ry:su:", "<ry:> like <su:> too", 0, "<V:9>"));   // levers are lower case only
  brain::BrainCell tagged = t.Cell(2001);
  tagged.WeightsMiscVar04 = "<rq:7>";
  Put(2001, tagged);
  Input("you dog", "B%", "", {0, 950});
  EXPECT_EQ(Run(), "you  like dog  too");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 7);
  EXPECT_EQ(ai().brain.FromTFTags, "");   // taken by the quality
  EXPECT_EQ(ai().analysis.STCodeCounts[2], 0);
  EXPECT_EQ(ai().shell.ScroleWords, "ST:  RQ: 7  you  like dog  too, cell: 2001");
  EXPECT_EQ(ai().analysis.PreviousSTCellNumber, 0);

  // A match that changes nothing gives no reply and keeps the tags of an earlier look-up.
  Put(2001, CodeCell(137, "ry:su:", ""));
  ai().brain.FromTFTags = "<rq:2>";
  Input("you dog", "B%");
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 2);
  EXPECT_EQ(ai().analysis.STCellNumber, 2001);
  EXPECT_EQ(ai().analysis.PreviousSTCellNumber, 2001);

  Input("you dog", "B%");
  Run();
  EXPECT_EQ(ai().pipeline.ReplyQuality, 4);   // RQ weight 1
}

TEST_F(SentenceTypeTest, TheQualityTagGivesTheDigitAfterItsFirstOpening) {
  struct Case {
    const char* tags;
    int quality;
  };
  const Case cases[] = {
      {"<rq:7>", 7}, {"<act><rq:0>", 0}, {"<rq:3><rq:5>", 3}, {"<rq:x>", 0}, {"<rq:", 0}, {"<rq:12>", 1},
  };
  for (const Case& c : cases) {
    ai().brain.FromTFTags = c.tags;
    EXPECT_EQ(analysis::RQFromTag(ai(), 9), c.quality) << c.tags;
    EXPECT_EQ(ai().brain.FromTFTags, "") << c.tags;
  }
}

TEST_F(SentenceTypeTest, TheScanJumpsOverTheMiddleGroups) {
  ai().shell.UseMessageBoxes = 1;
  const auto warnings = [this] {
    int n = 0;
    for (const auto& box : t.platform().headlessUi().MessageBoxes())
      n += box.title == "ST strange why, try running defrag!" && box.text == "stop";
    return n;
  };
  GrowTo(2012);
  Put(2001, CodeCell(136, "", "a", 1, "<v:1>"));
  Put(2002, CodeCell(136, "", "b", 1, "<v:2>"));   // the end of the type-60 group: not read
  Put(2005, CodeCell(136, "", "c", 1, "<v:4>"));   // in the middle groups: not read
  Put(2010, CodeCell(136, "", "d", 1, "<v:8>"));   // the end of the type-133 group: read
  Put(2012, CodeCell(136, "", "e", 1, "<v:9>"));
  struct Case {
    int end60, end133;
    int leverSum, levers;
    int warnings;   // the cell two beyond the type-60 end was reached
  };
  const Case cases[] = {
      {2002, 2010, 1 + 8 + 9, 3, 0},
      {2010, 2002, 1 + 2 + 4 + 8 + 9, 5, 1},   // groups ending below each other: no jump, every cell once
      {2002, 2004, 1 + 4 + 8 + 9, 4, 1},       // almost nothing between the groups
      {0, 0, 1 + 2 + 4 + 8 + 9, 5, 0},         // a store never sorted
      {2020, 2030, 1 + 2 + 4 + 8 + 9, 5, 0},   // group ends beyond the last cell
  };
  for (const Case& c : cases) {
    SetHeader(2012, c.end60, c.end133);
    ai().analysis.STCodeCounts = {};
    const int before = warnings();
    Input("quiet", "B");
    EXPECT_EQ(Run(), "e") << c.end60 << " " << c.end133;
    EXPECT_EQ(ai().analysis.STCodeCounts[1], c.leverSum) << c.end60 << " " << c.end133;
    EXPECT_EQ(ai().analysis.STCodeCounts[2], c.levers) << c.end60 << " " << c.end133;
    EXPECT_EQ(warnings() - before, c.warnings) << c.end60 << " " << c.end133;
  }
}

// ---- Learning. ----

TEST_F(SentenceTypeTest, CellsFoundByTheirWordAreReadInBothScanRangesAndNotBetween) {
  GrowTo(2012);
  Put(2001, CodeCell(138, "ry:", "a", 1, "<v:1>"));
  Put(2005, CodeCell(138, "ry:", "c", 1, "<v:8>"));   // in the middle groups when they are jumped
  Put(2010, CodeCell(138, "di:", "d", 1, "<v:2>"));
  Put(2012, CodeCell(137, "ry:di:", "e", 1, "<v:4>"));
  struct Case {
    int end60, end133;
    int leverSum, levers;
  };
  const Case cases[] = {
      {2002, 2010, 1 + 2 + 4, 3},
      {0, 0, 1 + 8 + 2 + 4, 4},
      {2002, 2011, 1 + 4, 2},   // "di:" only in the middle groups
  };
  for (const Case& c : cases) {
    SetHeader(2012, c.end60, c.end133);
    ai().analysis.STCodeCounts = {};
    Input("quiet", "B", "RY:1:DI:2:");
    EXPECT_EQ(Run(), "e") << c.end60 << " " << c.end133;
    EXPECT_EQ(ai().analysis.STCodeCounts[1], c.leverSum) << c.end60 << " " << c.end133;
    EXPECT_EQ(ai().analysis.STCodeCounts[2], c.levers) << c.end60 << " " << c.end133;
  }
}

TEST_F(SentenceTypeTest, ContainedCellsAreFoundWhereTheirStartRepeatsAnEarlierPart) {
  GrowTo(2003);
  Put(2001, CodeCell(138, "rm:", "a", 1, "<v:1>"));    // "r" and "r" + "m" start again after "ry:"
  Put(2002, CodeCell(138, ":rm:", "b", 1, "<v:2>"));   // one code needed, "rm:" found
  Put(2003, CodeCell(138, "y:rm", "c", 1, "<v:4>"));   // a part, but no code in it
  ai().analysis.STCodeCounts = {};
  Input("quiet", "B", "RY:1:RM:2:");
  EXPECT_EQ(Run(), "b");
  EXPECT_EQ(ai().analysis.STCodeCounts[1], 1 + 2);
  EXPECT_EQ(ai().analysis.STCodeCounts[2], 2);
}

// The same code list again finds the cells the store then holds: a word taught, changed or
// added at the end between two inputs counts at once.
TEST_F(SentenceTypeTest, EachInputFindsTheWordsTheStoreHoldsThen) {
  GrowTo(2004);
  SetHeader(2004, 0, 0);
  const auto reply = [&] {
    Input("quiet", "B", "RY:1:SU:2:");
    return Run();
  };
  EXPECT_EQ(reply(), "");
  Put(2002, CodeCell(137, "ry:su:", "equal"));
  EXPECT_EQ(reply(), "equal");
  EXPECT_EQ(reply(), "equal");
  Put(2002, CodeCell(137, "ry:", "equal"));   // no longer the whole list
  EXPECT_EQ(reply(), "");
  Put(2003, CodeCell(138, "y:su:", "contained"));
  EXPECT_EQ(reply(), "contained");
  Put(2003, CodeCell(138, "zz:", "contained"));
  EXPECT_EQ(reply(), "");
  GrowTo(2006);
  SetHeader(2004, 0, 0);
  Put(2006, CodeCell(138, ":s", "added"));
  EXPECT_EQ(reply(), "");   // beyond the last cell the header names
  SetHeader(2006, 0, 0);
  EXPECT_EQ(reply(), "added");
}

TEST_F(SentenceTypeTest, AnUnknownInputTeachesOneCellOfEachKindOnce) {
  AllowLearning();
  Put(900, Word("dog", 2));
  Put(901, Word("eats", 4));
  Typed("dog eats");
  const std::string sentenceCode = ai().pipeline.SentenceCode;
  ASSERT_EQ(sentenceCode, "%'");
  const int before = LastCell();
  Run();
  const std::string codes = ai().analysis.STOutputCodes;
  ASSERT_EQ(LastCell(), before + 2);
  EXPECT_EQ(ai().pipeline.ToPrint, "dog eats");   // restored after each learned cell

  ASSERT_EQ(codes, "SU:1:OV:2:");
  EXPECT_EQ(ai().analysis.STCodeList, "su:ov:");
  const brain::BrainCell equal = t.Cell(before + 1);
  EXPECT_EQ(equal.Translation4, 137);
  EXPECT_EQ(equal.Translation6.view(), "su:ov:");
  EXPECT_EQ(equal.Translation10.view(), "SU:1:OV:2:");
  EXPECT_EQ(equal.Translation12.view(), "dog eats");
  EXPECT_EQ(equal.Translation11.view(), "subject verb ");   // the description of the codes

  const brain::BrainCell type = t.Cell(before + 2);
  EXPECT_EQ(type.Translation4, 32);
  EXPECT_EQ(type.Translation6.view(), sentenceCode);
  EXPECT_EQ(type.Translation10.view(), "");
  EXPECT_EQ(type.Translation11.view(), "%'  is the sentence code for, dog eats");
  EXPECT_EQ(type.Translation12.view(), "dog eats");
  for (const brain::BrainCell* c : {&equal, &type}) {
    EXPECT_EQ(c->Translation1, 0);
    EXPECT_EQ(c->Translation2, 0);
    EXPECT_EQ(c->Translation3, 0);
    EXPECT_EQ(c->Emotion.view(), "<f:1>");
  }

  // The same input again: the equal cell answers and the sentence code is known.
  Typed("dog eats");
  EXPECT_EQ(Run(), "subject verb");
  EXPECT_EQ(LastCell(), before + 2);
  EXPECT_EQ(ai().analysis.STCellNumber, before + 1);
}

TEST_F(SentenceTypeTest, LearningNeedsItsSettingsAKnownWordAndNoLockKey) {
  Put(900, Word("dog", 2));
  Put(901, Word("eats", 4));
  Put(902, Word("thing", 0));
  struct Case {
    const char* name;
    const char* sentence;
    std::function<void(Ai&)> setup;
    int equalCells, typeCells;
  };
  const Case cases[] = {
      {"all allowed", "dog eats", [](Ai&) {}, 1, 1},
      {"a word without a cell", "dog eats fish", [](Ai&) {}, 1, 0},
      {"a word of type 0", "thing eats", [](Ai&) {}, 1, 0},
      {"equal cells off", "dog eats", [](Ai& a) { a.shell.Switches[16] = 0; }, 0, 1},
      {"sentence-type cells off", "dog eats", [](Ai& a) { a.shell.SCLearning = 0; }, 1, 0},
      {"RQ weight 27 at 0", "dog eats", [](Ai& a) { a.shell.RQWeights[37] = 0; }, 1, 0},
      {"lock key in the sentence", "dog eats", [](Ai& a) { a.pipeline.STLockKey = "eat"; }, 0, 0},
      {"lock key elsewhere", "dog eats", [](Ai& a) { a.pipeline.STLockKey = "cat"; }, 1, 1},
  };
  for (const Case& c : cases) {
    // A fresh end of the store for every case, so that nothing learned before is known.
    SetHeader(2004);
    AllowLearning();
    ai().pipeline.STLockKey.clear();
    c.setup(ai());
    Typed(c.sentence);
    Run();
    int equal = 0, type = 0;
    for (int n = 2005; n <= LastCell(); ++n) {
      equal += t.Cell(n).Translation4 == 137;
      type += t.Cell(n).Translation4 == 32;
    }
    EXPECT_EQ(equal, c.equalCells) << c.name;
    EXPECT_EQ(type, c.typeCells) << c.name;
    // Wipe what was learned, for the index too.
    for (int n = 2005; n <= LastCell(); ++n) Put(n, brain::BrainCell{});
  }
}

TEST_F(SentenceTypeTest, APatternCellWithTheSentenceCodeMakesItKnown) {
  AllowLearning();
  Put(900, Word("dog", 2));
  Put(901, Word("eats", 4));
  Put(2001, Word("%'", 60));
  Typed("dog eats");
  Run();
  for (int n = 2005; n <= LastCell(); ++n) EXPECT_NE(t.Cell(n).Translation4, 32) << n;
}

// ---- The memory cell of subjects and objects. ----

TEST_F(SentenceTypeTest, TheMemoryCellLinksNewSubjectsAndObjectsNewestFirst) {
  brain::BrainCell memory;
  memory.NodeToCell[0] = 2345;
  memory.NodeToCell[1] = 77;
  Put(kMemoryCell, memory);

  // 23 counts as linked because 2345 is: only the object is added, at node 2.
  Input("dog eats bone", "%'%", "", {23, 901, 902});
  Run();
  brain::BrainCell m = t.Cell(kMemoryCell);
  EXPECT_EQ((std::vector<int>(m.NodeToCell.begin(), m.NodeToCell.begin() + 4)), (std::vector<int>{2345, 902, 77, 0}));
  EXPECT_EQ(m.Translation7.view(), "");
  EXPECT_EQ(m.Translation8.view(), "bone");
  EXPECT_EQ(m.Translation10.view(), "SU:1:SO:3:");
  EXPECT_TRUE(Shown("ST:         code: SU:1:SO:3:, SU:SO:, object: bone"));

  // A new subject goes to node 1 and the object to node 2, the older links move down.
  Input("cat eats fish", "%'%", "", {905, 901, 906});
  Run();
  m = t.Cell(kMemoryCell);
  EXPECT_EQ((std::vector<int>(m.NodeToCell.begin(), m.NodeToCell.begin() + 6)),
            (std::vector<int>{905, 906, 2345, 902, 77, 0}));
  EXPECT_EQ(m.Translation7.view(), "cat");
  EXPECT_EQ(m.Translation8.view(), "fish");
  EXPECT_TRUE(Shown("ST:         code: SU:1:SO:3:, SU:SO:, subject: cat, object: fish"));

  // Without a noun only the codes are kept.
  Input("you run", "B'");
  Run();
  const brain::BrainCell after = t.Cell(kMemoryCell);
  EXPECT_EQ(after.NodeToCell, m.NodeToCell);
  EXPECT_EQ(after.Translation7.view(), "cat");
  EXPECT_EQ(after.Translation10.view(), "RY:1:");

  // The record buffer is left holding the memory cell as stored, whatever it held before.
  Input("dog eats bone", "%'%", "", {23, 901, 902});
  ai().brain.NNExpandedFields = brain::BrainCell{};
  ai().brain.NNExpandedFields.Translation6 = "stale";
  Run();
  const brain::BrainCell stored = t.Cell(kMemoryCell);
  EXPECT_EQ(ai().brain.NNExpandedFields.NodeToCell, stored.NodeToCell);
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.view(), stored.Translation6.view());
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation10.view(), "SU:1:SO:3:");
}

// Codes at word position 30 and above are dropped: the status line then names the subject first
// and the object after a comma.
TEST_F(SentenceTypeTest, WithEveryCodeDroppedTheObjectStillFollowsAComma) {
  std::string sentence;
  for (int k = 1; k <= 29; ++k) sentence += "w" + std::to_string(k) + " ";
  std::vector<int> cells(29, 0);
  cells.insert(cells.end(), {905, 901, 906});
  Input(sentence + "dog eats bone", std::string(29, '#') + "%'%", "", cells);
  Run();
  EXPECT_EQ(ai().analysis.STOutputCodes, "");
  EXPECT_TRUE(Shown("ST:         subject: dog, object: bone"));
  // The object alone (the subject already linked) begins with its comma too.
  Input(sentence + "dog eats fish", std::string(29, '#') + "%'%", "", {cells.begin(), cells.end() - 1});
  ai().pipeline.InputWordCells[32] = 907;
  Run();
  EXPECT_TRUE(Shown("ST:         , object: fish"));
}

TEST_F(SentenceTypeTest, TheTraceNamesTheWordsGiven) {
  ai().shell.DebugMode = 1;
  Input("dog eats", "%'");
  Run();
  bool traced = false;
  for (const auto& line : t.platform().recordedDebug().lines)
    traced = traced || line.find("SentenceType...STWordsIn: dog eats") != std::string::npos;
  EXPECT_TRUE(traced);
}

}  // namespace

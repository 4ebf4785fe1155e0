/*
 * Checks how the words of an input are matched against stored inputs, brain cells and a subject
 * file to pick a subject and a reply. ScanDataStore takes the input word found in most stored
 * inputs and builds a reply from the texts of a cell, unless a subject cell such as 845 lists the
 * word. Subject looks up a single subject word, SubjectFileRead takes an answer from the file
 * named in the registers, and SubjectNew picks the cell that shares most words with the whole
 * input. Matches, subject and learning state stay in shared registers between calls, so several
 * tests clear them by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/subjects.h"
#include "analysis_fixture.h"
#include "engine/activation.h"

namespace {

// Each index is the number of the weight plus 10: weight 12 is at 22 and weight 16 at 26.
constexpr int kW12 = 22, kW14 = 24, kW15 = 25, kW16 = 26;   // RQWeights elements of weights 12..16

class SubjectsTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    auto& w = ai().shell.RQWeights;
    // The four values differ, so a reply quality tells which weight was used: 5 means weight 12
    // and 9 means weight 15.
    w[kW12] = 5;
    w[kW14] = 7;
    w[kW15] = 9;
    w[kW16] = 8;
    // Cell 835 has the texts for a noun in one of the first ten cells, 837 those for a known word
    // of another type, and 838 those of the question about a word.
    Put(835, Fields("noun says", "", "about nouns"));
    Put(836, Fields("verb says", "", "about verbs"));
    Put(837, Fields("You said", "again.", ""));
    Put(838, Fields("What is", "?", "Please tell me."));
    // The brain now reaches cell 2010, so the tests can put words of their own at 2005 to 2008.
    GrowTo(2010);
  }
  // Fills the text fields 8 to 11 only; a test sets type, action or further fields on the returned
  // cell before it calls Put.
  static brain::BrainCell Fields(const std::string& f8, const std::string& f9, const std::string& f10,
                                 const std::string& f11 = "") {
    brain::BrainCell c;
    c.Translation8 = f8;
    c.Translation9 = f9;
    c.Translation10 = f10;
    c.Translation11 = f11;
    return c;
  }
  void Words(const std::vector<std::string>& words) {
    auto& p = ai().pipeline;
    p.NumberOfWords = int(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) p.DisectWords[i + 1] = words[i];
    p.DisectWords[words.size() + 1] = "stale";   // left from a longer input before
  }
  void Memory(const std::vector<std::string>& inputs) {
    auto& an = ai().analysis;
    // Inputs go to entries 2 and up, so four of them fill entries 2 to 5 and STMLength becomes 5.
    // Entries of a longer memory set earlier stay in place beyond that length.
    an.STMLength = int(inputs.size()) + 1;
    for (std::size_t i = 0; i < inputs.size(); ++i) an.STMInput[i + 2] = inputs[i];
  }
  std::string Scan() {
    // Output and quality are reset so that both belong to this scan alone. STMLastMatch,
    // STMPreviousMatch and LMState are not touched here, and a test that needs them empty clears
    // them itself.
    ai().pipeline.ToPrint.clear();
    ai().pipeline.ReplyQuality = 0;
    analysis::ScanDataStore(ai());
    return ai().pipeline.ToPrint;
  }
  void LMLearning(bool on) { ai().shell.Switches[11] = on ? 1 : 0; }
};

TEST_F(SubjectsTest, TheWordInMostStoredInputsBecomesTheSubject) {
  // cat is in two of the inputs and zebra in three, so zebra overtakes it and cat becomes the
  // previous match.
  Memory({"a zebra ran", "my cat and a zebra", "the cat sat", "zebra"});
  Words({"cat", "zebra", "it"});
  EXPECT_EQ(Scan(), "What is 'zebra' ?");
  EXPECT_EQ(ai().analysis.STMPreviousMatch, "cat");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);   // weight 16 less 2
  EXPECT_TRUE(Shown("STM1:RQ: 6  zebra"));
  EXPECT_EQ(ai().shell.EventCount[132], 1);
  EXPECT_EQ(ai().shell.EventCount[133], 1);
  // 0 stands for a reply built around the subject; the flag is 1 after the plain known-word reply
  // or when there is no reply.
  EXPECT_EQ(ai().analysis.STMMatchFlag, 0);
}

TEST_F(SubjectsTest, TheLeadIsLookedAtEveryMemoryHit) {
  struct Case {
    std::vector<std::string> memory, words;
    int newBest;               // event 131
    const char* previous;      // STMPreviousMatch
  };
  // A hit that beats the best count turns the former lead into the previous match, even if it is
  // the same word. In the second case cat reaches 1 and then 2, both new bests, and so becomes its
  // own previous match. In the last case the single hit has no lead before it.
  const Case cases[] = {
      {{"a zebra ran", "my cat and a zebra", "the cat sat", "zebra"}, {"cat", "zebra"}, 3, "cat"},
      {{"cat", "cat", "dog"}, {"cat"}, 2, "cat"},
      {{"dog cat", "dog"}, {"dog", "cat"}, 2, "dog"},
      {{"dog"}, {"dog"}, 1, ""},
  };
  for (const Case& c : cases) {
    ai().shell.EventCount[131] = 0;
    ai().analysis.STMLastMatch.clear();
    // Without this the last case would show the match of the case before it instead of nothing.
    ai().analysis.STMPreviousMatch.clear();
    Memory(c.memory);
    Words(c.words);
    Scan();
    EXPECT_EQ(ai().shell.EventCount[131], c.newBest) << c.words[0];
    EXPECT_EQ(ai().analysis.STMPreviousMatch, c.previous) << c.words[0];
  }
}

TEST_F(SubjectsTest, TiesShortWordsAndRejectedWords) {
  // "it" occurs twice in the second input, but an input counts once for each word, so event 130
  // ends at 3.
  Memory({"one cat one dog", "it is it"});
  Words({"cat", "dog", "it"});   // cat and dog tie: the first keeps it; "it" is too short
  EXPECT_EQ(Scan(), "What is 'cat' ?");
  EXPECT_EQ(ai().shell.EventCount[130], 3);   // every memory hit counts, short words too

  // Translation11 of cell 839 lists words that may not become the subject.
  Put(839, Fields("", "", "", "the cat"));   // cat is rejected: the next word counts instead
  Words({"cat", "dog"});
  EXPECT_EQ(Scan(), "What is 'dog' ?");
  Words({"dog", "cat"});   // the last word is rejected: the word after it is empty
  ai().analysis.STMLastMatch.clear();
  EXPECT_EQ(Scan(), "What is 'dog' ?");
  Words({"cat"});
  ai().analysis.STMLastMatch.clear();
  EXPECT_EQ(Scan(), "");
  EXPECT_EQ(ai().analysis.STMMatchFlag, 1);   // no reply of its own
}

TEST_F(SubjectsTest, AnUnknownSubjectStartsALearningModeQuestionWhenLMLearningIsOn) {
  LMLearning(true);
  Memory({"I saw a zebra"});
  Words({"zebra"});
  // With learning on, the third text of cell 838 is added and weight 16 counts in full. With it
  // off, the question ends after the second text and is worth 2 less.
  EXPECT_EQ(Scan(), "What is 'zebra' ? Please tell me.");
  EXPECT_EQ(ai().replies.LMState, "zebra");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);
  // LMState still holds "zebra" here; a scan with the switch off empties it.
  LMLearning(false);
  Words({"zebra"});
  Scan();
  EXPECT_EQ(ai().replies.LMState, "");
}

TEST_F(SubjectsTest, KnownWordsByType) {
  Put(5, Word("dog", 2));               // a noun among the first ten cells: the texts of 835
  brain::BrainCell run = Word("run", 4);   // a verb of its own above ten: its own texts
  run.Translation8 = "running";
  run.Translation9 = "is";
  run.Translation10 = "fun";
  run.Translation12 = "known";
  Put(2005, run);
  Put(2006, Word("blue", 3));           // another type: the plain known-word reply
  brain::BrainCell skip = Word("pie", 3);
  skip.Translation11 = "SKIP";
  Put(2007, skip);
  brain::BrainCell nostm = Word("cake", 3);
  nostm.Translation11 = "NoSTM";
  Put(2008, nostm);

  Memory({"my dog", "dog run blue pie cake", "run blue", "pie cake", "cake"});
  Words({"dog"});
  // The reply joins Translation8, the word and Translation10 of cell 835, as cell 5 is one of the
  // first ten.
  EXPECT_EQ(Scan(), "noun says dog about nouns");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 8);
  EXPECT_EQ(ai().analysis.FocusWord, "dog");
  EXPECT_EQ(ai().analysis.STMMatchFlag, 0);
  EXPECT_EQ(ai().analysis.STMLastMatch, "");

  Words({"run"});
  // The same fields are joined here, but from the word's own cell, so the "is" in Translation9
  // does not appear.
  EXPECT_EQ(Scan(), "running run fun");
  EXPECT_EQ(ai().shell.EventCount[135], 1);

  Words({"blue"});
  EXPECT_EQ(Scan(), "You said 'blue' again.");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 4);   // weight 16 halved
  EXPECT_EQ(ai().analysis.STMMatchFlag, 1);   // the plain reply

  // Scan() would empty ToPrint, so the function is called directly: the surviving text shows that
  // a SKIP word gives no reply.
  ai().pipeline.ToPrint = "kept";
  ai().analysis.STMLastMatch.clear();
  Words({"pie"});
  analysis::ScanDataStore(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "kept");

  // cake is in three inputs and blue in two. The NoSTM mark keeps cake from being talked about, so
  // the reply turns to the previous match.
  Words({"blue", "cake"});   // cake is in more inputs: blue becomes the previous match
  EXPECT_EQ(Scan(), "Are we taliking about,  'blue' ");
}

TEST_F(SubjectsTest, AKnownNounWithoutANodeSevenLinkIsAskedAboutInLearningMode) {
  LMLearning(true);
  brain::BrainCell dog = Word("dog", 2);
  dog.Translation8 = "Tell me";
  dog.Translation9 = "stories";
  dog.Translation10 = "unused";
  dog.Translation12 = "has a description";
  Put(2005, dog);
  Memory({"dog"});
  Words({"dog"});
  // In learning mode the question joins Translation8, the word and Translation9, where the
  // ordinary noun reply takes Translation10.
  EXPECT_EQ(Scan(), "Tell me dog stories");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5);   // weight 12
  // This state remains set after the scan, and the next scan finds it pending.
  EXPECT_EQ(ai().replies.LMState, "LMAdd_n7q");

  // With a state already pending, weight 16 is taken off.
  Words({"dog"});
  EXPECT_EQ(Scan(), "Tell me dog stories");
  // The result is -3: a quality is not held at zero.
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5 - 8);

  // A known word with no description gets the question of cell 838.
  ai().replies.LMState.clear();
  dog.Translation12 = "";
  Put(2005, dog);
  Words({"dog"});
  EXPECT_EQ(Scan(), "What is 'dog' ? Please tell me.");
  EXPECT_EQ(ai().replies.LMState, "dog");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 0);   // weight 16, taken off again for the pending node-7 state
}

TEST_F(SubjectsTest, SubjectCellsMatchWholeWords) {
  // The list needs a blank at both ends as well as between its words, because the lookup wants the
  // word with a blank on each side.
  brain::BrainCell pets = Fields("Pets are nice.", " cat dog ", "");
  pets.Translation7 = "tell me about pets";
  pets.Translation5 = "subjects.txt";
  Put(845, pets);
  Put(846, Fields("Edge word.", "dog", "", "dog"));   // no blanks around: never matches
  Memory({"my dog", "dog"});
  Words({"dog"});
  EXPECT_EQ(Scan(), "Pets are nice.");
  auto& an = ai().analysis;
  EXPECT_EQ(an.SubjectFoundFlag, 1);
  EXPECT_EQ(an.SubjectWord, " dog ");
  EXPECT_EQ(an.SubjectText, "Pets are nice.");
  EXPECT_EQ(an.StageOutputs[1], "Pets are nice.");
  // Besides its text, the matching cell passes Translation7 to NextPutIn and Translation5 to
  // SubjectFileName, the name that SubjectFileRead opens.
  EXPECT_EQ(an.NextPutIn, "tell me about pets");
  EXPECT_EQ(an.SubjectFileName, "subjects.txt");
  // Hits are indexed by the cell number less 840, so cell 845 counts at 5 and cell 846 at 6.
  EXPECT_EQ(an.SubjectHits[5], 1);
  EXPECT_EQ(an.SubjectHits[6], 0);
  EXPECT_EQ(ai().pipeline.ReplyQuality, 9);   // weight 15
  EXPECT_TRUE(Shown("SJ:   ?     dog"));
  EXPECT_TRUE(Shown("SJ:  No: 1  dog "));
  EXPECT_EQ(ai().shell.EventCount[136], 1);
}

TEST_F(SubjectsTest, ASubjectCellHoldsTheWordInAnyOfItsThreeWordFields) {
  struct Case {
    const char *f9, *f10, *f11;
    bool found;
  };
  // The last case only comes close: "dog" has no blanks around it, and "hotdog " contains "dog "
  // but no blank before it.
  const Case cases[] = {
      {" dog ", "", "", true}, {"", " dog ", "", true}, {"", "", " dog ", true},
      {"", "", "", false}, {"dog", " cat ", "hotdog ", false},
  };
  for (const Case& c : cases) {
    Put(845, Fields("Pets.", c.f9, c.f10, c.f11));
    Memory({"my dog", "dog"});
    Words({"dog"});
    Scan();
    // The first three cases leave the flag at 1, so the 0 after them shows that a scan without a
    // hit resets it.
    EXPECT_EQ(ai().analysis.SubjectFoundFlag, c.found ? 1 : 0) << c.f9 << "|" << c.f10 << "|" << c.f11;
  }
}

TEST_F(SubjectsTest, ASubjectCellWithF2ThreeIsActivated) {
  brain::BrainCell c = Fields("", " owl ", "");
  // A 3 in Translation2 makes the lookup run the cell's action. The text after "words:" goes
  // straight to ToPrint, so Subject itself returns an empty string.
  c.Translation2 = 3;
  c.CellAction = "words:hoot";
  Put(850, c);
  ai().analysis.SubjectWord = "owl";
  EXPECT_EQ(analysis::Subject(ai()), "");
  EXPECT_EQ(ai().pipeline.ToPrint, "hoot");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 850);
}

TEST_F(SubjectsTest, TheSubjectFileAnswersOncePerSubject) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first read. A usable line has its words between the brackets, with blanks around each, and its
  // answer after them.
  std::ofstream(t.home() / "subjects.txt", std::ios::binary)
      << "no bracket line\r\n< cat dog >Cats and dogs are pets.\r\n< dog >Second dog line.\r\n< owl >Owls hoot.\r\n";
  auto& an = ai().analysis;
  auto& p = ai().pipeline;
  an.SubjectFileName = "subjects.txt";
  const auto read = [&](const std::string& word) {
    an.SubjectWord = " " + word + " ";
    p.ToPrint.clear();
    p.ReplyQuality = 0;
    analysis::SubjectFileRead(ai());
    return p.ToPrint;
  };
  // Two lines list dog; the first one that matches gives the answer.
  EXPECT_EQ(read("dog"), "Cats and dogs are pets.");
  EXPECT_EQ(p.ReplyQuality, 7);   // weight 14
  // Only a direct repeat is silent: once owl has been answered in between, dog gets its answer
  // again.
  EXPECT_EQ(read("dog"), "");
  EXPECT_EQ(read("owl"), "Owls hoot.");
  EXPECT_EQ(read("dog"), "Cats and dogs are pets.");
  EXPECT_EQ(read("hoot"), "");   // only the words before the ">" count

  an.SubjectFileName = "missing.txt";
  EXPECT_EQ(read("owl"), "");
  EXPECT_TRUE(Shown("SJ:         Problem opening subject file: missing.txt"));
  EXPECT_EQ(ai().shell.LogFields[3], "SJ:         Problem opening subject file: missing.txt");
  an.SubjectFileName.clear();
  EXPECT_EQ(read("owl"), "");
}

TEST_F(SubjectsTest, SubjectNewPicksTheCellWithMostInputWordsTiesToTheHigher) {
  auto& p = ai().pipeline;
  brain::BrainCell a = Fields("", "", "", "dog cat");
  a.CellAction = "words:from 860";
  brain::BrainCell b = Fields("", "", "", "bird dog cat");
  b.CellAction = "words:from 870";
  brain::BrainCell c = Fields("", "", "", "dog");
  c.CellAction = "words:from 880";
  Put(860, a);
  Put(870, b);
  Put(880, c);
  // The hits are 2 for cell 860, 2 for 870 and 1 for 880, so the tie goes to 870.
  Words({"dog", "cat"});
  analysis::SubjectNew(ai());
  EXPECT_EQ(p.OutPutFiltre[8], "from 870");
  // Weight 14 is kept with the slot, and ReplyQuality stays as it was.
  EXPECT_EQ(p.OutputRQ[8], 7);
  EXPECT_EQ(p.ReplyQuality, 0);
  EXPECT_TRUE(Shown("SJN: RQ: 7  from 870"));

  // A repeated word counts again; with slot 8 taken the reply goes into slot 6.
  Words({"dog", "dog"});
  p.ToPrint.clear();
  analysis::SubjectNew(ai());
  // With dog counted twice, all three cells reach 2 hits, so the highest one, 880, wins.
  EXPECT_EQ(p.OutPutFiltre[6], "from 880");
  EXPECT_TRUE(Shown("SJN: RQ: 7, from 880"));

  // No hit anywhere: nothing is activated and the slots stay.
  p.OutPutFiltre[6].clear();
  p.ToPrint.clear();
  // Zeroed so that an activation would show in the check below.
  ai().engine.ProcessCellNumber = 0;
  Words({"fish"});
  analysis::SubjectNew(ai());
  EXPECT_EQ(p.OutPutFiltre[6], "");
  EXPECT_EQ(p.OutPutFiltre[8], "from 870");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 0);
}

TEST_F(SubjectsTest, SubjectNewFindsAWordWithItsBlankAnywhereInTheListAndItsBlank) {
  struct Case {
    const char* list;   // f11 of cell 860
    std::vector<std::string> words;
    bool hit;
  };
  // A hit means that the list plus a blank contains the word plus a blank. So "cat " contains "at
  // ", but "cats dog " has no "cat ". No blank is needed before the word, unlike in the subject
  // cells.
  const Case cases[] = {
      {"cat", {"cat"}, true},                 // the list as long as the word with its blank
      {"at", {"cat"}, false},                 // shorter than the word
      {"cat", {"at"}, true},                  // the end of a longer word
      {"a", {"elephant", "a"}, true},         // shorter than one word, as long as the other
      {"cats dog", {"cat"}, false},
      {"", {"a"}, false},
      {"dog cat ", {"cat"}, true},
  };
  auto& p = ai().pipeline;
  for (const Case& c : cases) {
    brain::BrainCell cell = Fields("", "", "", c.list);
    cell.CellAction = "words:hit";
    Put(860, cell);
    Words(c.words);
    // A reply left in slot 8 would send the next one to slot 6, so the slot is emptied for each
    // case.
    p.OutPutFiltre[8].clear();
    p.ToPrint.clear();
    analysis::SubjectNew(ai());
    EXPECT_EQ(p.OutPutFiltre[8], c.hit ? "hit" : "") << c.list;
  }
}

}  // namespace

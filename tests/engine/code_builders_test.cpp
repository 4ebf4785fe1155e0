// Code builders: codes from the network's bits, the input's features, texts, the clock and the
// analog trend, and the typed-code check.
#include "engine/code_builders.h"
#include "engine/nine_digit_code.h"
#include "engine/engine_fixture.h"

namespace {

using engine::TextToCode9;

// Checks how the builders turn engine state into nine-digit codes and where each code lands. A
// test sets up its source on the shared Ai (bit arrays, stage outputs, sentence, ToPrint, virtual
// clock or simulated board), calls a builder, then reads the engine's strings or fetches the cell
// back from the store. Many expected codes come from ConvertToBinary09, so the test shows the
// decimal sum and the converter supplies the digits. State stays on the Ai between calls within a
// test, and several tests call a builder again to show what it clears, keeps or replaces.
class CodeBuildersTest : public EngineTest {};

TEST_F(CodeBuildersTest, NNCodesTurnsTheBitsIntoCodesCountsThemAndClearsThem) {
  auto& e = ai().engine;
  e.NNInputBits[1] = 1;
  e.NNInputBits[9] = 1;
  e.NNOutputBits[2] = 1;
  e.NNWorking.input[1] = 1;
  engine::NNCodes(ai());
  EXPECT_EQ(e.NNIn, "100000001");
  EXPECT_EQ(e.NNOut, "010000000");
  // Input bits 1 and 9 count at 151 and 159, and output bit 2 counts at 161, which puts output bit
  // n at 159 + n.
  EXPECT_EQ(ai().shell.EventCount[151], 1);
  EXPECT_EQ(ai().shell.EventCount[159], 1);
  EXPECT_EQ(ai().shell.EventCount[161], 1);
  EXPECT_EQ(e.NNWorking.input[1], 0);
  // No bit is set before this second call, so the all-zero codes prove that the first call cleared
  // both arrays.
  engine::NNCodes(ai());
  EXPECT_EQ(e.NNIn, "000000000");
  EXPECT_EQ(e.NNOut, "000000000");
  e.NNInputBits[2] = 12;   // a value past one digit is written whole
  e.NNOutputBits[9] = 255;
  engine::NNCodes(ai());
  // The code is no longer nine characters long here: "0", "12" and seven zeros make ten, and eight
  // zeros with "255" make eleven.
  EXPECT_EQ(e.NNIn, "0120000000");
  EXPECT_EQ(e.NNOut, "00000000255");
}

// Each bit is written as std::to_string writes it, at the edges of one, two and three digits.
TEST_F(CodeBuildersTest, NNCodesWriteEachValueWhole) {
  auto& e = ai().engine;
  const std::uint8_t values[] = {0, 9, 10, 99, 100, 199, 200, 255};
  std::string in, out;
  for (std::size_t n = 1; n <= 9; ++n) {
    const std::uint8_t v = values[(n - 1) % std::size(values)];
    // The outputs run through the same list four places ahead, so n = 1 pairs input 0 with output
    // 100. Mixing up the two arrays would therefore show.
    const std::uint8_t w = values[(n + 3) % std::size(values)];
    e.NNInputBits[n] = v;
    e.NNOutputBits[n] = w;
    in += std::to_string(v);
    out += std::to_string(w);
  }
  engine::NNCodes(ai());
  EXPECT_EQ(e.NNIn, in);
  EXPECT_EQ(e.NNOut, out);
  // Pins the expectation itself: 0, 9, 10, 99, 100, 199, 200, 255 and, after the wrap at n = 9, 0
  // again.
  EXPECT_EQ(in, "0910991001992002550");
}

TEST_F(CodeBuildersTest, NNUseAiInputWithNothingFoundWritesZeroCodes) {
  engine::NNUseAiInput(ai());
  EXPECT_EQ(t.Cell(1500).InputCode.str(), "000000000");
  EXPECT_EQ(t.Cell(1509).InputCode.str(), "000000000");
}

TEST_F(CodeBuildersTest, NNUseAiInputSetsOneBitPerFeatureInNeuronOrder) {
  auto& stage = ai().analysis.StageOutputs;
  stage[18] = "BWord";      // neuron 1
  stage[16] = "question";   // neuron 7
  stage[10] = "is";         // neuron 9
  brain::BrainCell before = t.Cell(1500);
  // Thirteen ones are longer than the new code. The digits beyond its closing zero must survive,
  // which the byte comparison below can see and a text comparison cannot.
  before.InputCode = "1111111111111";
  before.Translation6 = "input";
  t.PutCell(1500, before);
  brain::CellBytes expected;
  // The expected bytes are the stored cell from before the call with just the new code laid over
  // it, so a change to another field fails the comparison.
  ASSERT_TRUE(brain::ReadCellPart(ai(), 1500, 0, expected));
  brain::SetTextIn(expected.data() + brain::offset::InputCode, "100000101");
  engine::NNUseAiInput(ai());
  EXPECT_EQ(t.Cell(1500).InputCode.str(), "100000101");
  brain::CellBytes after;
  ASSERT_TRUE(brain::ReadCellPart(ai(), 1500, 0, after));
  EXPECT_TRUE(after == expected) << "only the code and its closing zero are written";
  EXPECT_EQ(ai().engine.NNWorking.input[7], 1);
  EXPECT_EQ(ai().engine.NNInputBits[1], 1);
  brain::BrainCell filter = t.Cell(1509);
  EXPECT_EQ(ai().brain.NNExpandedFields.InputCode.str(), filter.InputCode.str()) << "the buffer holds cell 1509";
  EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), filter.Translation6.str());
}

// Cell 1509 gets the sentence code in its input code alone, and ends in the buffer as the store
// holds it; with a scan, only once the scan settles.
TEST_F(CodeBuildersTest, NNUseAiInputWritesOnlyTheCodeOfCell1509) {
  brain::BrainCell before = t.Cell(1509);
  before.InputCode = "1111111111111";
  before.Translation6 = "filter";
  t.PutCell(1509, before);
  brain::CellBytes expected;
  ASSERT_TRUE(brain::ReadCellPart(ai(), 1509, 0, expected));
  ai().pipeline.SentenceCode = "A";
  brain::SetTextIn(expected.data() + brain::offset::InputCode, engine::ConvertToBinary09(130));

  // Puts a different cell into the buffer first. Otherwise a load of cell 1509 that came too early
  // could not be told from what was already there.
  brain::ReadCell(ai(), 2000);
  const std::string other = ai().brain.NNExpandedFields.Translation6.str();
  {
    // The inner block ends the scan's life before the store and the buffer are compared with the
    // expected bytes.
    brain::CellScan scan(ai());
    engine::NNUseAiInput(ai(), scan);
    EXPECT_EQ(ai().brain.NNExpandedFields.Translation6.str(), other) << "not loaded before the scan settles";
  }
  brain::CellBytes after;
  ASSERT_TRUE(brain::ReadCellPart(ai(), 1509, 0, after));
  EXPECT_TRUE(after == expected) << "only the code and its closing zero are written";
  brain::CellBytes buffer;
  // Encoding the buffer back to bytes compares the whole cell, not just the fields a test would
  // think of naming.
  brain::EncodeCell(ai().brain.NNExpandedFields, buffer);
  EXPECT_TRUE(buffer == expected) << "the buffer holds cell 1509 as stored";
}

TEST_F(CodeBuildersTest, TheSentenceNumberCountsTheFirstCharacterTwiceAndHalvesAbove510) {
  // One character of code 65: 130 before the input sentence is added.
  ai().pipeline.SentenceCode = "A";
  engine::NNUseAiInput(ai());
  EXPECT_EQ(t.Cell(1509).InputCode.str(), engine::ConvertToBinary09(130));
  // Sentence "dd" alone: "d" is 100, adding 10 for positions 0, 1 and 2.
  ai().pipeline.SentenceCode = "";
  ai().pipeline.InputSentence = "dd";
  engine::NNUseAiInput(ai());
  EXPECT_EQ(t.Cell(1509).InputCode.str(), engine::ConvertToBinary09(30));
  // 255 + 255 = 510 stays; + 255 = 765 halves to 382; + 255 = 637 halves to 318.
  ai().pipeline.SentenceCode = "\xff\xff\xff";
  ai().pipeline.InputSentence = "";
  engine::NNUseAiInput(ai());
  EXPECT_EQ(t.Cell(1509).InputCode.str(), engine::ConvertToBinary09(318));
}

TEST(TextToCode9, SumsTheFirstCharactersUntilThe255Mark) {
  EXPECT_EQ(TextToCode9(""), "000000000");
  EXPECT_EQ(TextToCode9("ab"), engine::ConvertToBinary09(195));
  // Each "z" is 122: the sums 122 and 244 are below the mark, 366 is past it, and the other 37
  // letters are not added.
  EXPECT_EQ(TextToCode9(std::string(40, 'z')), engine::ConvertToBinary09(366));
  EXPECT_EQ(TextToCode9("\xff\xff\xff"), engine::ConvertToBinary09(500));   // 510 is cut to 500
}

TEST_F(CodeBuildersTest, WordsIcTagGivesTheCellTheCodeOfToPrint) {
  t.PutCell(2001, WithTags("<words-ic>"));
  // The letters are 97 and 98, so the cell's code is that of 195. The activation also reports it
  // in NNIn, so the tag takes effect on the input this activation shows.
  ai().pipeline.ToPrint = "ab";
  engine::NNActivateCell(ai(), 2001, "Test");
  EXPECT_EQ(t.Cell(2001).InputCode.str(), engine::ConvertToBinary09(195));
  EXPECT_EQ(ai().engine.NNIn, engine::ConvertToBinary09(195));
}

TEST_F(CodeBuildersTest, TimeInputCodeTakesThePartOfTheClockThatFieldOneNames) {
  t.platform().virtualClock().Set(2026, 3, 4, 9, 5, 42);
  struct Case {
    int f1;
    const char* digits;
    int value;
  };
  // Field 1 picks hour (0), minute (1) or second (2). Field 10 gets the part as two digits with a
  // leading zero, while the input code holds its plain value.
  for (const Case& c : {Case{0, "09", 9}, Case{1, "05", 5}, Case{2, "42", 42}}) {
    brain::BrainCell cell;
    cell.Translation1 = c.f1;
    t.PutCell(2001, cell);
    engine::TimeInputCode(ai(), 2001);
    EXPECT_EQ(t.Cell(2001).Translation10.str(), c.digits);
    EXPECT_EQ(t.Cell(2001).InputCode.str(), engine::ConvertToBinary09(c.value));
  }
  brain::BrainCell other;
  // 7 names no part of the clock, so the code already in the cell has to stay.
  other.Translation1 = 7;
  other.InputCode = "000000111";
  t.PutCell(2001, other);
  engine::TimeInputCode(ai(), 2001);
  EXPECT_EQ(t.Cell(2001).InputCode.str(), "000000111");
}

TEST_F(CodeBuildersTest, DecissionReadsTheTrendOfTheBoardOrOfSeededRandomSamples) {
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
  board.SetAnalogInput(2, 77);
  ai().shell.UseK8055 = 1;
  EXPECT_EQ(engine::Decission(ai(), 2, 0), "000000110");   // 50 equal samples

  // Simulated: random samples from the seeded generator, the same for the same seed.
  TestAi other;
  other.ai().shell.UseK8055 = 1;
  const std::string a = engine::Decission(ai(), 2, 1);
  const std::string b = engine::Decission(other.ai(), 2, 1);
  EXPECT_EQ(a, b);
  // The drawn samples decide which of the three codes comes out, so each is accepted. The code
  // that equal samples gave above is not among them.
  EXPECT_TRUE(a == "110000000" || a == "001100000" || a == "000011000") << a;
}

TEST_F(CodeBuildersTest, NNCodeDetectTakesOnlyNineBinaryDigits) {
  struct Case {
    const char* text;
    const char* code;
  };
  for (const Case& c : {Case{"010101010", "010101010"}, Case{"0101a1010", ""}, Case{"0101", ""},
                        Case{"0101010101", ""}}) {
    // A rejected text leaves the field as it was, so a code from the case before would look like a
    // result of this one.
    ai().engine.NNCodeInInput.clear();
    ai().pipeline.ToPrint = c.text;
    engine::NNCodeDetect(ai());
    EXPECT_EQ(ai().engine.NNCodeInInput, c.code) << c.text;
  }
  EXPECT_EQ(t.StatusLines().back(), "DI:         Nural Network code detected");
  // A code that is already held wins: the nine zeros are valid digits, yet they do not replace it.
  ai().engine.NNCodeInInput = "111111111";
  ai().pipeline.ToPrint = "000000000";
  engine::NNCodeDetect(ai());
  EXPECT_EQ(ai().engine.NNCodeInInput, "111111111");
}

}  // namespace

// The numbers of a cell are stored data: a damaged store can hold any int32 in f1 to f4, the node
// links and the stamp. Inputs that reach such cells through every reply method go through to a
// reply; the sanitizer build checks that no sum on the way overflows.
#include <gtest/gtest.h>

#include <limits>

#include "pipeline/stage_fixture.h"

namespace {

class DamagedCellsTest : public StageTest, public ::testing::WithParamInterface<int> {
 protected:
  void Damage(int n, int value) {
    brain::BrainCell c = t.Cell(n);
    for (int k = 1; k <= 4; ++k) c.IntField(k) = value;
    for (int k = 0; k < brain::kNodes; ++k) {
      c.NodeToCell[k] = k % 2 == 0 ? value : 2001 + k;
      c.NodeToNode[k] = value;
    }
    c.OwnNumberStamp = value;
    t.PutCell(n, c);
  }
  // How many inputs have reached the end of the input driver.
  std::size_t Stops() {
    std::size_t count = 0;
    for (const std::string& line : t.platform().recordedDebug().lines)
      if (line.find("Stop time: ") != std::string::npos) ++count;
    return count;
  }
};

TEST_P(DamagedCellsTest, QuestionsAboutWordsWithDamagedNumbersAreAnswered) {
  const int value = GetParam();
  AllWeights(5);
  const int dog = AddWord("dog", 2, "a dog is an animal");
  const int barks = AddWord("barks", 4, "makes the sound of a dog");
  const int loud = AddWord("loud", 3);
  for (int n : {dog, barks, loud}) Damage(n, value);
  for (const char* input : {"what is a dog", "the dog barks", "dog barks loud", "is the dog loud?", "barks"}) {
    SCOPED_TRACE(input);
    const std::size_t before = Stops();
    Type(input);
    Enter();
    EXPECT_EQ(Stops(), before + 1) << "the input went all the way through";
  }
}

INSTANTIATE_TEST_SUITE_P(Extremes, DamagedCellsTest,
                         ::testing::Values(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max() - 20, -1));

}  // namespace

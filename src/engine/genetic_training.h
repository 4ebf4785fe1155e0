// Genetic training of the working network: a population of 100 weight sets is scored against the
// pairs of a training file, the ten best become the parents, the parents are crossed pairwise into
// 90 children, and the round repeats until a set reproduces every wanted digit, the user stops
// the run, or the generation limit is passed. The best set is left in NNWorking; the caller
// decides whether it goes into a record.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace engine {

inline constexpr int kPopulation = 100;
inline constexpr int kParents = 10;

// Clears the run flags, shows "STOP" on the editor's button, trains, sets NNDoneFlag, refreshes the
// outputs through the forward pass and the Restart button, and shows "TRAIN" again.
void TrainNNButton(Ai& ai);
// The training run from weights/NNTrainingFileName (the default file when empty). Window events
// are handled once per generation; Esc in the network window, STOP in the editor or the end of
// the program ends the run after the generation in hand.
void train_net(Ai& ai);

// Every weight of the member gets a real number drawn from [-1, 1).
void RandomizeNet(Ai& ai, int member);
// One crossover with mutation of the two parents into the child; returns child + 1.
int BreedNet(Ai& ai, int parent1, int parent2, int child);
// Breeds members 11..100, one child for every ordered pair of distinct parents: 11 from parents
// 1 and 2, 12 from 1 and 3, ... 100 from 10 and 9.
void BreedChildren(Ai& ai);
// The number of wanted output digits the member reproduces over all pairs (leaves it in NNWorking).
int ScoreNet(Ai& ai, int member);
// The message box of a training fault; the training goes on.
void TrainNetError(Ai& ai, std::string_view text);

// The text by which a member is ranked: the score in four digits, "/", the member with its blank.
std::string NNRankKey(int score, int member);

// Draws of the one program generator: a real number from [a, b) on a grid of 32768 values, and a
// whole number from a to b, both included.
float RandomReal(Ai& ai, float a, float b);
int RandomInt(Ai& ai, int a, int b);

}  // namespace engine

/*
 * Runs the shell's K8055 start-up and shut-down against a simulated board, which opens only when
 * it is present and UseK8055 is set; K8055Card then becomes 0, else it stays -1.
 */
#include <gtest/gtest.h>

#include "shell/k8055_calls.h"
#include "support/test_ai.h"

TEST(K8055, NoBoardByDefault) {
  TestAi t;
  t.ai().shell.UseK8055 = 1;
  shell::K8055StartUp(t.ai());
  EXPECT_EQ(t.ai().shell.K8055Card, -1);
  auto& board = t.platform().k8055();
  // With no board open, a write changes no output and a read gives 0.
  board.SetDigitalChannel(1);
  EXPECT_EQ(t.platform().simulatedBoard().DigitalOutputs(), 0);
  EXPECT_EQ(board.ReadCounter(1), 0);
  shell::K8055ShutDown(t.ai());   // harmless without a board
}

TEST(K8055, OpenedOnlyWhenTheSettingIsOn) {
  TestAi t;
  t.platform().simulatedBoard().SetPresent(true);
  shell::K8055StartUp(t.ai());
  EXPECT_EQ(t.ai().shell.K8055Card, -1);
  EXPECT_FALSE(t.platform().simulatedBoard().Open());
  // The earlier refusal does not stick: the same call now opens the board.
  t.ai().shell.UseK8055 = 1;
  shell::K8055StartUp(t.ai());
  EXPECT_EQ(t.ai().shell.K8055Card, 0);
}

TEST(K8055, CallsReachTheSimulatedBoard) {
  TestAi t;
  auto& sim = t.platform().simulatedBoard();
  auto& board = t.platform().k8055();
  sim.SetPresent(true);
  t.ai().shell.UseK8055 = 1;
  shell::K8055StartUp(t.ai());

  board.SetDigitalChannel(1);
  board.SetDigitalChannel(3);
  board.SetDigitalChannel(7);
  board.ClearDigitalChannel(3);
  // Channel n is bit n - 1: channels 1 and 7 give 1 + 64, and 3 was cleared again.
  EXPECT_EQ(sim.DigitalOutputs(), 0b1000001);
  board.OutputAnalogChannel(1, 300);
  board.OutputAnalogChannel(2, 77);
  // 300 is held at 255, not wrapped to 44.
  EXPECT_EQ(sim.AnalogOutput(1), 255);
  EXPECT_EQ(sim.AnalogOutput(2), 77);

  sim.SetDigitalInput(2, true);
  sim.SetAnalogInput(1, 128);
  sim.PulseCounter(2, 5);
  EXPECT_EQ(board.ReadDigitalChannel(2), 1);
  EXPECT_EQ(board.ReadDigitalChannel(1), 0);
  EXPECT_EQ(board.ReadAnalogChannel(1), 128);
  EXPECT_EQ(board.ReadCounter(2), 5);
  board.ResetCounter(2);
  EXPECT_EQ(board.ReadCounter(2), 0);

  shell::K8055ShutDown(t.ai());
  // The outputs stood at 65 and 77, so these zeros come from the shut-down.
  EXPECT_EQ(sim.DigitalOutputs(), 0);
  EXPECT_EQ(sim.AnalogOutput(2), 0);
  EXPECT_FALSE(sim.Open());
}

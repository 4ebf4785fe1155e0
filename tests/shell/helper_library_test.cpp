/*
 * Checks that MidiOpen follows the simulated device count, and that AddCellToCell changes one link
 * slot of the record it returns and keeps the rest.
 */
#include <gtest/gtest.h>

#include "pipeline/cell_link.h"
#include "shell/midi_check.h"
#include "support/test_ai.h"

TEST(MidiOpen, CountsInputDevicesAndIsZeroWithoutAny) {
  TestAi t;
  EXPECT_EQ(shell::MidiOpen(t.ai()), 0);
  t.platform().simulatedMidi().count = 2;
  EXPECT_EQ(shell::MidiOpen(t.ai()), 2);
}

TEST(AddCellToCell, LinksAndUnlinksAndKeepsTheRestOfTheRecord) {
  brain::BrainCell a;
  a.Translation6 = "dog";
  a.NodeToCell[0] = 2010;
  a.NodeToNode[0] = 3;

  const brain::BrainCell linked = pipeline::AddCellToCell(a, 2020, ">");
  EXPECT_EQ(linked.NodeToCell[1], 2020);
  EXPECT_EQ(linked.NodeToNode[1], 1);
  EXPECT_EQ(linked.NodeToCell[0], 2010);
  EXPECT_EQ(linked.Translation6.str(), "dog");
  EXPECT_EQ(pipeline::AddCellToCell(linked, 2020, ">").NodeToCell, linked.NodeToCell) << "linked once only";

  // Unlinking empties the slot where it is: 2020 stays in slot 1 and does not move down to slot 0.
  const brain::BrainCell unlinked = pipeline::AddCellToCell(linked, 2010, "<");
  EXPECT_EQ(unlinked.NodeToCell[0], 0);
  EXPECT_EQ(unlinked.NodeToNode[0], 0);
  EXPECT_EQ(unlinked.NodeToCell[1], 2020);

  brain::BrainCell full = a;
  // With no slot at 0, a new link is dropped and nothing is overwritten.
  full.NodeToCell.fill(2001);
  EXPECT_EQ(pipeline::AddCellToCell(full, 2020, ">").NodeToCell, full.NodeToCell);
  EXPECT_EQ(pipeline::AddCellToCell(a, 2020, "=").NodeToCell, a.NodeToCell);
}

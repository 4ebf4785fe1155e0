// The real program with the machine's own devices: no JACK server, no sound card, no board.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/program_run.h"
#include "support/test_ai.h"

namespace {

TEST(DevicesEndToEnd, WithoutAJackServerTheProgramReportsNoMidiDeviceAndTalks) {
  TempFolder folder;
  program_run::RunOptions options;
  options.prefix = "env JACK_DEFAULT_SERVER=ai-none-" + std::to_string(::getpid()) + " JACK_NO_START_SERVER=1";
  const program_run::ProgramRun run = program_run::RunAi(folder.path(), "dog is a noun\nwhat is dog\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("no MIDI device detected -"), std::string::npos) << run.err;
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out;
}

}  // namespace

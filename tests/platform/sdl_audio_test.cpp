// The program's audio sink on SDL's dummy driver, which paces the sound in real time and plays it
// nowhere: a run of tones opens the device once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/sdl_audio.h"

namespace {

struct SdlAudioTest : ::testing::Test {
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Seven tones of 98 ms one after the other, as the tones after an input come: one device for all
// of them, where opening and closing it for each made every tone last more than twice its length.
// A clip of another rate needs a device of its own; once no clip comes the device is closed.
TEST_F(SdlAudioTest, ARunOfTonesKeepsOneDeviceOpenUntilTheSoundsStop) {
  platform::SdlAudioSink sink;
  for (int k = 0; k < 7; ++k) sink.PlayClip(platform::ToneClip(300 + 30 * k, 98));
  ASSERT_TRUE(sink.ClipDeviceOpen()) << "no audio device opens, not even the dummy one";
  EXPECT_EQ(sink.ClipDevicesOpened(), 1);
  platform::PcmClip other = platform::ToneClip(440, 20);
  other.rate = 44100;
  sink.PlayClip(other);
  EXPECT_EQ(sink.ClipDevicesOpened(), 2);
  sink.PlayClip(other);
  EXPECT_EQ(sink.ClipDevicesOpened(), 2);
  for (int k = 0; k < 200 && sink.ClipDeviceOpen(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(sink.ClipDeviceOpen()) << "the device stays open after the sounds";
  sink.PlayClip(platform::ToneClip(300, 20));
  EXPECT_EQ(sink.ClipDevicesOpened(), 3);
}

}  // namespace

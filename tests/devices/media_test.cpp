// The MP3 player and play lists, through the keyword commands and the end-of-track path, with
// MP3 fixtures made by lame in the test and a sink that moves only when the test pulls from it.
#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "core/text_file.h"
#include "devices/media.h"
#include "devices/media_fixture.h"
#include "keywords/keyword_fixture.h"

namespace {

class MediaTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    // Song writes into music and the play list path below lies in data, so both folders must exist
    // before a test body runs.
    std::filesystem::create_directories(t.home() / "music");
    std::filesystem::create_directories(t.home() / "data");
    ai().devices.PlayListPath = HomePath(ai(), "data/TempPlayList.txt").string();
  }
  std::string Song(const std::string& name, int ms = 400) {
    const auto file = t.home() / "music" / name;
    // ADD_FAILURE marks the test as failed but does not end it, so the path is returned even when
    // no file was made.
    if (!media_fixture::WriteToneMp3(file, ms)) ADD_FAILURE() << "lame failed";
    return file.string();
  }
  platform::RecordingAudioSink& sink() { return t.platform().recordedAudio(); }
  platform::MediaPlayer& player() { return t.platform().player(); }
  // Asks the headless loop whether the timer is set; the tests do not wait for it but call
  // SongFinished themselves.
  bool SongTimer() { return t.platform().headlessLoop().TimerRunning(ai().shell.AiWin, devices::kSongEndTimer); }
  bool StatusSeen(const std::string& text) {
    for (const auto& line : t.StatusLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  int Traces(const std::string& text) {
    int n = 0;
    // The comparison binds tighter than +=, so a line adds 1 however often the text occurs in it.
    for (const auto& line : t.platform().recordedDebug().lines) n += line.find(text) != std::string::npos;
    return n;
  }
  void SetPlaylistEndInput(const std::string& f8) {
    // Translation8 of this cell is the text that arrives in PutInText when a play list runs out.
    brain::BrainCell c = t.Cell(devices::kPlaylistEndCell);
    c.Translation8 = f8;
    t.PutCell(devices::kPlaylistEndCell, c);
  }
};

// Rounding comes before the split into minutes, so 59600 ms becomes 60 s and then 1:00. Ties go to
// the even second: 1.5 s and 2.5 s both give 0:02. Empty or non-numeric text counts as 0, and
// minutes run past 59 without an hours part.
TEST(MsToMinSec, RoundsToWholeSecondsTiesToEven) {
  TestAi t;
  struct Case { const char* ms; const char* text; };
  const Case cases[] = {{"185000", "3:05"}, {"59600", "1:00"}, {"0", "0:00"}, {"", "0:00"}, {"abc", "0:00"},
                        {"1500", "0:02"}, {"2500", "0:02"}, {" 3600000", "60:00"}, {"9400", "0:09"}};
  for (const Case& c : cases) EXPECT_EQ(devices::MsToMinSec(t.ai(), c.ms), c.text) << c.ms;
}

TEST_F(MediaTest, ThreeLinePlayListAdvancesAndEndsWithCell907Queued) {
  const std::string a = Song("a.mp3"), b = Song("b.mp3"), c = Song("c.mp3");
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "list.txt", {a, b, c}));
  SetPlaylistEndInput("playlist done");
  // TrackNumber is the last line taken from the list, so 0 makes the command begin at the first
  // line.
  ai().shell.TrackNumber = 0;
  Run("playplaylist", Fields{.f9 = "list.txt"});
  EXPECT_EQ(ai().devices.SongName, a);
  EXPECT_EQ(ai().shell.TrackNumber, 1);
  EXPECT_TRUE(player().IsOpen());
  EXPECT_TRUE(sink().Streaming());
  // MP3 audio is stored in whole frames with encoder padding, so the decoded length is only near
  // the 400 ms of the tone.
  EXPECT_NEAR(ai().devices.SongPosition, 400, 60);   // the length of the track in ms
  EXPECT_TRUE(SongTimer());
  EXPECT_TRUE(StatusSeen("PLY:        track number: 1 name: " + a));

  for (const std::string& next : {b, c}) {
    devices::SongFinished(ai());   // timer 2 at the end of the track
    EXPECT_EQ(ai().devices.SongName, next);
  }
  EXPECT_EQ(ai().shell.TrackNumber, 3);
  EXPECT_EQ(ai().shell.TrackText, " 3");
  // No fourth line exists: this call resets the track number and puts in the text of the end cell
  // instead of playing.
  devices::SongFinished(ai());
  EXPECT_EQ(ai().shell.TrackNumber, 0);
  EXPECT_EQ(ai().shell.PutInText, "playlist done");
  EXPECT_EQ(LastStatus(), "PLY:        End of playlist ");
  // One playplaylist command and three SongFinished calls make the four traces, the one that finds
  // the end of the list included.
  EXPECT_EQ(Traces("ReadPlaylist NNActivateCell...ProcessCellNumber: 1742"), 4);   // after every step
  EXPECT_EQ(ai().shell.EventCount[151], 1);
  EXPECT_EQ(ai().shell.EventCount[152], 3);
}

TEST_F(MediaTest, TheTrackEndsWhenTheSinkHasTakenAllOfIt) {
  const std::string a = Song("a.mp3", 300);
  // PlayMP3 is called without a keyword command here, so the song name and play state it works
  // from are set by hand.
  ai().devices.SongName = a;
  ai().devices.PlayState = 1;
  devices::PlayMP3(ai(), "test");
  const int length = std::stoi(devices::MciSendString(ai(), "status mymp3 length"));
  EXPECT_EQ(devices::MciSendString(ai(), "status mymp3 position"), "0");
  // At the MP3 sample rates, 48000 Hz at most, 44100 frames last over 0.9 s, so one pull drains
  // the 300 ms track and the position reaches the full length.
  EXPECT_GT(sink().Pull(44100), 0u);
  EXPECT_EQ(devices::MciSendString(ai(), "status mymp3 position"), std::to_string(length));
  EXPECT_EQ(sink().Pull(1024), 0u);
  // The settings dialog's position bar moves the player back.
  devices::MciSendString(ai(), "play mymp3 from 100");
  EXPECT_NEAR(std::stoi(devices::MciSendString(ai(), "status mymp3 position")), 100, 30);
}

TEST_F(MediaTest, PauseFreezesThePositionAndResumeRestartsTheTimer) {
  ai().devices.SongName = Song("a.mp3", 500);
  ai().devices.PlayState = 1;
  devices::PlayMP3(ai(), "test");
  // 4410 frames last 100 ms at 44100 Hz and about 92 ms at 48000 Hz, so the bound of 50 holds at
  // whichever rate was encoded.
  sink().Pull(4410);
  const int at = player().PositionMs();   // 4410 frames at the rate lame chose
  EXPECT_GT(at, 50);
  Run("pausesong");
  EXPECT_EQ(ai().devices.SongPaused, 1);
  EXPECT_FALSE(SongTimer());
  // A paused player hands out no frames, and since the position follows the frames taken, it must
  // stay where it was.
  EXPECT_EQ(sink().Pull(4410), 0u);
  EXPECT_EQ(player().PositionMs(), at);
  // The same command toggles: a second run resumes the song.
  Run("pausesong");
  EXPECT_EQ(ai().devices.SongPaused, 0);
  EXPECT_TRUE(SongTimer());
  sink().Pull(4410);
  EXPECT_GT(player().PositionMs(), at);
}

TEST_F(MediaTest, M3uListLosesItsHashLinesAndPlaysItsPath) {
  const std::string a = Song("a.mp3");
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "music" / "list.m3u", {"#EXTM3U", "#EXTINF:1,Tone", a}));
  ai().shell.TrackNumber = 0;
  Run("playplaylist", Fields{.f9 = (t.home() / "music" / "list.m3u").string()});
  // The command writes the filtered list to PlayListPath, which SetUp pointed at this file.
  const auto temp = ai_text::ReadLines(t.home() / "data" / "TempPlayList.txt");
  ASSERT_TRUE(temp);
  EXPECT_EQ(*temp, std::vector<std::string>{a});
  EXPECT_EQ(ai().devices.SongName, a);
  EXPECT_TRUE(player().IsOpen());
}

TEST_F(MediaTest, UnplayableFilesAreSkippedWithAStatusLineAndTheListWalksOn) {
  const std::string good = Song("good.mp3");
  // The name ends in .mp3 and the file exists, so only decoding can reject it.
  std::ofstream(t.home() / "music" / "bad.mp3") << "not an mp3 at all";
  const std::string bad = (t.home() / "music" / "bad.mp3").string();
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "list.txt", {bad, good}));
  ai().shell.TrackNumber = 0;
  Run("playplaylist", Fields{.f9 = "list.txt"});
  EXPECT_TRUE(StatusSeen("PLY:        skipped, cannot play file: " + bad));
  // The bad track leaves the player closed with length 0, yet the timer runs, so the usual
  // end-of-track call moves the list on to the good song.
  EXPECT_FALSE(player().IsOpen());
  EXPECT_EQ(ai().devices.SongPosition, 0);
  EXPECT_TRUE(SongTimer());   // ends after 2 seconds, not at once
  devices::SongFinished(ai());
  EXPECT_EQ(ai().devices.SongName, good);
  EXPECT_TRUE(player().IsOpen());
}

TEST_F(MediaTest, SongNamesFromInputAreOnlyFileNames) {
  const std::string good = Song("x.mp3");
  const std::string cases[] = {
      good + "\" type MpegVideo alias other",   // a quote: refused before any file is looked at
      "x.mp3\nplay mymp3",                      // a control character
      (t.home() / "music").string(),            // a folder
      "missing.mp3",
      "play x.mp3 please",                      // a sentence, not a file
  };
  for (const std::string& name : cases) {
    // Closing the player first makes sure that an open one after PlayMP3 can only come from the
    // name under test.
    devices::StopSong(ai());
    ai().devices.SongName = name;
    ai().devices.PlayState = 1;
    devices::PlayMP3(ai(), "InputFiltre");
    EXPECT_FALSE(player().IsOpen()) << name;
  }
  EXPECT_FALSE(devices::SongNameAllowed("a\"b.mp3"));
  // The hex escape ends at the dot, which is no hex digit, so the name holds the single control
  // character 1.
  EXPECT_FALSE(devices::SongNameAllowed("a\x01.mp3"));
  EXPECT_TRUE(devices::SongNameAllowed(good));
  // No command text opens a file.
  EXPECT_EQ(devices::MciSendString(ai(), "open \"" + good + "\" type MpegVideo alias mymp3"), "");
  // The open command returns empty text and leaves the player closed; in these tests a song is
  // opened through PlayMP3 or the keyword commands.
  EXPECT_FALSE(player().IsOpen());
}

TEST_F(MediaTest, PlaySongStartsNoTimerAndStopSongCloses) {
  ai().shell.TrackNumber = 0;
  Run("playsong", Fields{.f9 = Song("a.mp3")});
  EXPECT_TRUE(player().IsOpen());
  EXPECT_FALSE(SongTimer());
  EXPECT_EQ(ai().devices.SongPlaying, 0);
  // SongCommand is set while SongPlaying stays 0, which marks a single song apart from a running
  // play list.
  EXPECT_EQ(ai().devices.SongCommand, 1);
  // The main tick's kick-start ends it through SongFinished, which stops the player.
  devices::SongFinished(ai());
  EXPECT_FALSE(player().IsOpen());
  EXPECT_EQ(ai().devices.PlayState, 0);
  // A second song shows that the player opens again after being stopped, and that the keyword
  // closes both player and stream.
  Run("playsong", Fields{.f9 = Song("b.mp3")});
  Run("stopsong");
  EXPECT_FALSE(player().IsOpen());
  EXPECT_FALSE(sink().Streaming());
}

TEST_F(MediaTest, StopSongAtNextPutsItsInputInAtTheEndOfTheTrack) {
  const std::string a = Song("a.mp3"), b = Song("b.mp3");
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "list.txt", {a, b}));
  ai().shell.TrackNumber = 0;
  Run("playplaylist", Fields{.f9 = "list.txt"});
  // This only arranges the stop: the current track goes on until SongFinished is called.
  Run("stopsongatnext", Fields{.f8 = "what next"});
  EXPECT_EQ(LastStatus(), "PS:         stopping at the end of this track");
  devices::SongFinished(ai());
  EXPECT_EQ(ai().shell.PutInText, "what next");
  EXPECT_EQ(ai().shell.TrackNumber, 2);
  EXPECT_EQ(ai().devices.StopSongAtNext, 0);
  EXPECT_FALSE(player().IsOpen());
  EXPECT_EQ(ai().devices.SongName, a);
}

TEST_F(MediaTest, NextSongPlaysTheFollowingLine) {
  const std::string a = Song("a.mp3"), b = Song("b.mp3");
  ASSERT_TRUE(ai_text::WriteLines(t.home() / "list.txt", {a, b}));
  // nextsong reads the list at PlayListPath, so the test points it straight at its own file
  // instead of running playplaylist first.
  ai().devices.PlayListPath = (t.home() / "list.txt").string();
  ai().shell.TrackNumber = 1;
  Run("nextsong");
  EXPECT_EQ(ai().shell.TrackNumber, 2);
  EXPECT_EQ(ai().devices.SongName, b);
  EXPECT_TRUE(player().IsOpen());
}

TEST_F(MediaTest, AMissingPlayListEndsTheListAtOnce) {
  // Starting from 2 rather than 0 lets the check below show that the failed read resets the count.
  ai().shell.TrackNumber = 2;
  Run("playplaylist", Fields{.f9 = "nowhere.txt"});
  EXPECT_TRUE(StatusSeen("PLY:        problem reading playlist file: "));
  EXPECT_EQ(ai().shell.TrackNumber, 0);
  EXPECT_EQ(LastStatus(), "PLY:        End of playlist ");
}

TEST_F(MediaTest, SongNameRepliesFullAndShort) {
  SetRQ7(10);
  // The short name drops the folders, whether split by slashes, backslashes or a mix of both, and
  // the extension; the full name comes back unchanged.
  struct Case { const char* name; const char* word; const char* reply; int quality; };
  const Case cases[] = {
      {"C:\\music\\song.mp3", "showsongname", "song", 20},
      {"song.mp3", "showsongname", "song", 20},
      {"music/song.mp3", "showsongname", "song", 20},
      {"/home/me/music\\old/song.mp3", "showsongname", "song", 20},
      {"C:\\music\\song.mp3", "showsongnamefull", "C:\\music\\song.mp3", 20},
  };
  for (const Case& c : cases) {
    ai().devices.SongName = c.name;
    // Cleared for each case, so a reply left by the one before cannot satisfy the check.
    ai().pipeline.ToPrint.clear();
    Run(c.word);
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply) << c.word;
    EXPECT_EQ(ai().pipeline.ReplyQuality, c.quality) << c.word;
  }
  // With no song name the command leaves the pending reply alone rather than blanking it.
  ai().devices.SongName.clear();
  ai().pipeline.ToPrint = "kept";
  Run("showsongname");
  EXPECT_EQ(ai().pipeline.ToPrint, "kept");
}

TEST_F(MediaTest, WavSoundOfTheSoundsFolderIsPlayedAndOthersAreNot) {
  std::filesystem::create_directories(t.home() / "sounds");
  media_fixture::WriteToneWav(t.home() / "sounds" / "ding.wav", 11025, 1, 100, 440);
  TempFolder elsewhere;   // beside the start folder, not in it
  media_fixture::WriteToneWav(elsewhere.path() / "outside.wav", 11025, 1, 100, 440);
  Run("playwavsound", Fields{.f9 = "ding.wav", .f1 = 1});
  EXPECT_EQ(LastStatus(), "PS:         wav sound: ding.wav");
  auto clips = sink().Clips();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].rate, 11025);
  // 11025 Hz for 100 ms is 1102.5 frames, which the integer division in WriteToneWav cuts to 1102.
  EXPECT_EQ(clips[0].Frames(), 1102u);
  EXPECT_NEAR(platform::MeasureFrequency(clips[0]), 440, 15);
  // Emptied here so that the last check covers both refused sounds.
  sink().ClearClips();
  // The path climbs from sounds past the start folder to a WAV file that does exist, so it is
  // refused for its place and not for being absent.
  Run("playwavsound", Fields{.f9 = "../../" + elsewhere.path().filename().string() + "/outside.wav", .f1 = 1});
  Run("playwavsound", Fields{.f9 = "missing.wav", .f1 = 1});
  EXPECT_TRUE(sink().Clips().empty());
}

}  // namespace

// The MP3 player: one file at a time, decoded by libmpg123 and pulled by the audio sink. It does
// what the Ai asks of a media player: open a file, report its length and the position in
// milliseconds, play (from a position), pause, close. A file is only ever named by a path; no
// command text is built from it.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/audio.h"

namespace platform {

// A decoded MP3 file (libmpg123, from its module): pulled by the sink's thread, asked by the GUI
// thread.
class Mp3Stream : public PcmSource {
 public:
  virtual void Seek(int ms) = 0;
  virtual int PositionMs() const = 0;
  virtual int LengthMs() const = 0;
};

class MediaPlayer {
 public:
  explicit MediaPlayer(AudioSink& sink);
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // Opens a regular file the decoder reads; false (and nothing open) otherwise, or when the decoder's
  // module cannot be loaded.
  bool Open(const std::filesystem::path& file);
  void Close();
  bool IsOpen() const { return stream_ != nullptr; }
  int LengthMs() const;     // 0 when nothing is open
  int PositionMs() const;   // the position of what the sink has taken
  // Plays from the position given (from the current one when below 0).
  void Play(int fromMs = -1);
  void Pause();
  bool Paused() const { return paused_; }

 private:
  AudioSink& sink_;
  std::shared_ptr<Mp3Stream> stream_;
  bool paused_ = false;
};

}  // namespace platform

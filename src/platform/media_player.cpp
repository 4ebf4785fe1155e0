/*
 * Plays one MP3 stream at a time by connecting a decoder, loaded as a module, to the audio sink.
 * Open prepares the stream, Play hands a share of it to the sink, and Close stops the sink before
 * giving up the player's own share.
 */
#include "platform/media_player.h"

#include <system_error>

#include "platform/backend_modules.h"

namespace platform {

MediaPlayer::MediaPlayer(AudioSink& sink) : sink_(sink) {}

// The sink may be gone already (it belongs to the backend); it holds its own share of the stream.
MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::Open(const std::filesystem::path& file) {
  Close();
  // With the error code, a path that cannot be examined counts as no regular file instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  Mp3Module* decoder = LoadModule<Mp3Module>();
  if (!decoder) return false;
  auto stream = decoder->Open(file);
  if (!stream) return false;
  stream_ = std::move(stream);
  return true;
}

void MediaPlayer::Close() {
  if (stream_) sink_.StopStream();
  stream_.reset();
  paused_ = false;
}

int MediaPlayer::LengthMs() const { return stream_ ? stream_->LengthMs() : 0; }

int MediaPlayer::PositionMs() const { return stream_ ? stream_->PositionMs() : 0; }

void MediaPlayer::Play(int fromMs) {
  if (!stream_) return;
  if (fromMs >= 0) stream_->Seek(fromMs);
  if (paused_) {
    sink_.PauseStream(false);
  } else {
    sink_.StartStream(stream_);
  }
  paused_ = false;
}

void MediaPlayer::Pause() {
  if (!stream_) return;
  sink_.PauseStream(true);
  paused_ = true;
}

}  // namespace platform

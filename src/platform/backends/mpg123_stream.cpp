/*
 * Decodes an MP3 file into signed 16-bit samples with libmpg123, a block at a time. The module
 * hands out a stream only after its rate, channel count and length are known. From then on reads
 * and seeks move the decoder and a frame position together under one lock, while those three
 * values stay fixed and are read without it. Times in milliseconds are worked out from frame
 * counts.
 */
#include <mpg123.h>

#include <mutex>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"
#include "platform/media_player.h"

namespace platform {

namespace {

// The decoder of one file, read by the sink's thread and asked by the GUI thread.
class Mpg123Stream final : public Mp3Stream {
 public:
  ~Mpg123Stream() override {
    // Open may fail with the handle already made; it is freed here, which lets Open return early
    // at any step.
    if (handle_) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  bool Open(const std::filesystem::path& file) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });   // the library's own set-up, once per process
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(handle_, file.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) return false;
    // All output formats are cleared and just one allowed, so the decoder keeps to the rate and
    // channels reported here.
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
    // Reads through the file so that the length below is exact and not an estimate.
    mpg123_scan(handle_);
    const off_t length = mpg123_length(handle_);
    if (length <= 0) return false;
    rate_ = int(rate);
    channels_ = channels;
    lengthFrames_ = length;
    return true;
  }

  int Rate() const override { return rate_; }
  int Channels() const override { return channels_; }

  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(channels_);
    int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out), frames * frameBytes, &done);
    // These three results can come with decoded bytes; after any other the block counts as empty.
    if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEW_FORMAT) done = 0;
    const std::size_t got = done / frameBytes;
    position_ += off_t(got);
    return got;
  }

  void Seek(int ms) override {
    std::lock_guard lock(mutex_);
    // At 44100 Hz, 1500 ms is frame 66150.
    const off_t frame = off_t(ms) * rate_ / 1000;
    const off_t at = mpg123_seek(handle_, frame < 0 ? 0 : frame, SEEK_SET);
    if (at >= 0) position_ = at;
  }

  int PositionMs() const override {
    std::lock_guard lock(mutex_);
    return int(position_ * 1000 / rate_);
  }
  int LengthMs() const override { return int(lengthFrames_ * 1000 / rate_); }

 private:
  mutable std::mutex mutex_;
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0, channels_ = 0;
  off_t lengthFrames_ = 0;
  off_t position_ = 0;
};

class Mpg123Module final : public Mp3Module {
 public:
  std::shared_ptr<Mp3Stream> Open(const std::filesystem::path& file) override {
    auto stream = std::make_shared<Mpg123Stream>();
    // A stream that failed to open is dropped, so no caller gets one whose rate is still 0, by
    // which the time methods divide.
    if (!stream->Open(file)) return nullptr;
    return stream;
  }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_mp3_module() {
  static platform::Mpg123Module module;
  return static_cast<platform::Mp3Module*>(&module);
}

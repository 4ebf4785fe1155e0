// Device backends loaded on first use. Each backend that needs a large library (libcurl, SDL2,
// espeak-ng, OLA, RtMidi and JACK, hidapi, libmpg123) is built as a module of its own
// (ai_<name>.so beside the program) that exports one factory, `ai_<name>_module`, handing out the
// module object below. The program loads a module the first time its device is used and keeps it
// until the process ends, so starting and answering typed input loads none of those libraries.
//
// A module that is not there or does not load is an absent device: the caller gets nullptr and
// behaves as on a machine without the device; why is said once through the debug output.
// Programs that link the backends in (the tests, fuzz targets and benchmarks) register their
// factories with LinkModule and load nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/dmx.h"
#include "platform/ftp_client.h"
#include "platform/k8055.h"
#include "platform/media_player.h"
#include "platform/midi.h"
#include "platform/speech_synth.h"
#include "platform/url_download.h"

namespace platform {

enum class ModuleId { Net, Speech, Sound, Mp3, Dmx, Midi, Board };
inline constexpr int kModuleCount = 7;

// URL download and FTP upload (libcurl).
class NetModule {
 public:
  static constexpr ModuleId kId = ModuleId::Net;
  virtual ~NetModule() = default;
  // Downloader::Fetch's transfer: the result codes of url_download.h.
  virtual int Fetch(const std::string& url, const std::filesystem::path& file, const DownloadLimits& limits,
                    const std::atomic<bool>& cancel) = 0;
  virtual FtpOutcome FtpPut(const FtpAccount& account, const std::filesystem::path& localFile,
                            std::string_view remoteName, int timeoutSeconds) = 0;
};

// Speech (espeak-ng).
class SpeechModule {
 public:
  static constexpr ModuleId kId = ModuleId::Speech;
  virtual ~SpeechModule() = default;
  virtual std::unique_ptr<SpeechSynth> NewSynth() = 0;
};

// Sound output and WAV decoding (SDL2).
class SoundModule {
 public:
  static constexpr ModuleId kId = ModuleId::Sound;
  virtual ~SoundModule() = default;
  virtual std::unique_ptr<AudioSink> NewSink() = 0;
  // The samples of a WAV file whose chunks have been checked to lie inside its bytes.
  virtual bool DecodeWav(std::span<const std::uint8_t> bytes, PcmClip& out) = 0;
};

// MP3 decoding (libmpg123).
class Mp3Module {
 public:
  static constexpr ModuleId kId = ModuleId::Mp3;
  virtual ~Mp3Module() = default;
  // The decoder of a file; nullptr when it is not an MP3 file the decoder reads.
  virtual std::shared_ptr<Mp3Stream> Open(const std::filesystem::path& file) = 0;
};

// DMX through the OLA daemon.
class DmxModule {
 public:
  static constexpr ModuleId kId = ModuleId::Dmx;
  virtual ~DmxModule() = default;
  virtual std::unique_ptr<DmxInterface> NewOla(std::uint16_t rpcPort, unsigned universe) = 0;
};

// MIDI input (RtMidi over JACK or ALSA).
class MidiModule {
 public:
  static constexpr ModuleId kId = ModuleId::Midi;
  virtual ~MidiModule() = default;
  virtual std::unique_ptr<MidiDevices> NewDevices() = 0;
};

// The K8055 board over USB HID (hidapi).
class BoardModule {
 public:
  static constexpr ModuleId kId = ModuleId::Board;
  virtual ~BoardModule() = default;
  virtual std::unique_ptr<K8055Board> NewBoard() = 0;
};

// The module object, loading the module on the first call (any thread); nullptr when it cannot be
// loaded. A module once loaded stays loaded until the process ends.
void* ModuleObject(ModuleId id);
template <class Module>
Module* LoadModule() {
  return static_cast<Module*>(ModuleObject(Module::kId));
}

// The file a module is loaded from: ai_<name>.so in the folder of the running program.
std::filesystem::path ModuleFile(ModuleId id);

// A backend linked into the program: its factory is used instead of loading the module.
void LinkModule(ModuleId id, void* (*factory)());

// Where the reason a module did not load goes (one line per module, said once); `owner` marks
// whose report it is, so that only the same owner takes it away. Without one it goes to stderr.
void ReportModuleFailuresTo(const void* owner, std::function<void(std::string line)> report);
void StopModuleFailureReports(const void* owner);

}  // namespace platform

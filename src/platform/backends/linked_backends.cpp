// Programs that link the backends in (tests, fuzz targets, benchmarks) use them directly: the
// factories are registered before main, so no module is loaded from disk.
#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"

namespace {

[[maybe_unused]] const bool kLinked = [] {
  using platform::ModuleId;
  platform::LinkModule(ModuleId::Net, ai_net_module);
  platform::LinkModule(ModuleId::Speech, ai_speech_module);
  platform::LinkModule(ModuleId::Sound, ai_sound_module);
  platform::LinkModule(ModuleId::Mp3, ai_mp3_module);
  platform::LinkModule(ModuleId::Dmx, ai_dmx_module);
  platform::LinkModule(ModuleId::Midi, ai_midi_module);
  platform::LinkModule(ModuleId::Board, ai_board_module);
  return true;
}();

}  // namespace

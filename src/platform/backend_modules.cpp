#include "platform/backend_modules.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

// The one table of modules: the file stem, the factory's name and what is off without it.
struct ModuleEntry {
  ModuleId id;
  const char* name;
  const char* factory;
  const char* without;
};

constexpr std::array<ModuleEntry, kModuleCount> kModules{{
    {ModuleId::Net, "ai_net", "ai_net_module", "downloads and FTP uploads fail"},
    {ModuleId::Speech, "ai_speech", "ai_speech_module", "no speech"},
    {ModuleId::Sound, "ai_sound", "ai_sound_module", "no sound device and no WAV files"},
    {ModuleId::Mp3, "ai_mp3", "ai_mp3_module", "no MP3 playing"},
    {ModuleId::Dmx, "ai_dmx", "ai_dmx_module", "no DMX output"},
    {ModuleId::Midi, "ai_midi", "ai_midi_module", "no MIDI device"},
    {ModuleId::Board, "ai_board", "ai_board_module", "no K8055 board"},
}};

const ModuleEntry& Entry(ModuleId id) { return kModules[std::size_t(id)]; }

// Loaded code belongs to the whole process (the dynamic loader's state is process-wide), so the
// table of what was loaded is too: one per process, behind a mutex, as calls come from any thread.
struct ModuleTable {
  std::mutex mutex;
  std::array<bool, kModuleCount> tried{};
  std::array<void*, kModuleCount> objects{};
  std::array<void* (*)(), kModuleCount> linked{};
  const void* reportOwner = nullptr;
  std::function<void(std::string)> report;
};

ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

using Factory = void* (*)();

// Loads the module and calls its factory; on failure `why` says what went wrong.
void* Load(const ModuleEntry& entry, std::string& why) {
  const std::filesystem::path file = ModuleFile(entry.id);
  if (file.empty()) {
    why = "the program's folder is not known";
    return nullptr;
  }
  // Never closed: threads of the backend may run until the process ends.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = error ? error : file.string() + ": cannot be loaded";
    return nullptr;
  }
  auto factory = reinterpret_cast<Factory>(::dlsym(handle, entry.factory));
  if (!factory) {
    why = file.string() + ": no " + entry.factory;
    return nullptr;
  }
  void* object = factory();
  if (!object) why = file.string() + ": " + entry.factory + " gave nothing";
  return object;
}

}  // namespace

std::filesystem::path ModuleFile(ModuleId id) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path() / (std::string(Entry(id).name) + ".so");
}

void* ModuleObject(ModuleId id) {
  ModuleTable& table = Table();
  const std::size_t k = std::size_t(id);
  std::function<void(std::string)> report;
  std::string line;
  {
    std::lock_guard lock(table.mutex);
    if (table.tried[k]) return table.objects[k];
    table.tried[k] = true;
    if (table.linked[k]) {
      table.objects[k] = table.linked[k]();
      return table.objects[k];
    }
    std::string why;
    table.objects[k] = Load(Entry(id), why);
    if (table.objects[k]) return table.objects[k];
    line = std::string("Modules: ") + Entry(id).name + " not loaded, " + Entry(id).without + ": " + why;
    report = table.report;
  }
  if (report) {
    report(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return nullptr;
}

void LinkModule(ModuleId id, void* (*factory)()) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.linked[std::size_t(id)] = factory;
}

void ReportModuleFailuresTo(const void* owner, std::function<void(std::string line)> report) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.reportOwner = owner;
  table.report = std::move(report);
}

void StopModuleFailureReports(const void* owner) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (table.reportOwner != owner) return;
  table.reportOwner = nullptr;
  table.report = nullptr;
}

}  // namespace platform

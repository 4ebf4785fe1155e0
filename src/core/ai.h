// The whole state of one running Ai. Tests make as many as they need; nothing is global but the
// list of start folders whose linked folders are not written through (core/start_folder_guard.h).
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "analysis/analysis_registers.h"
#include "core/shell_services.h"
#include "core/start_folder_guard.h"
#include "brain/brain_registers.h"
#include "devices/devices_registers.h"
#include "engine/engine_registers.h"
#include "keywords/keywords_registers.h"
#include "pipeline/pipeline_registers.h"
#include "platform/platform.h"
#include "replies/replies_registers.h"
#include "shell/shell_registers.h"
#include "vision/vision_registers.h"

struct Ai {
  Ai(platform::Platform& p, std::filesystem::path startFolder, unsigned seed = 1)
      : platform(p), home(std::move(startFolder)), rng(seed) {}
  Ai(const Ai&) = delete;
  Ai& operator=(const Ai&) = delete;

  platform::Platform& platform;
  std::filesystem::path home;   // the start folder
  std::mt19937 rng;             // every random draw
  ShellServices services;       // connected by the shell

  shell::ShellRegisters shell;
  brain::BrainRegisters brain;
  pipeline::PipelineRegisters pipeline;
  engine::EngineRegisters engine;
  analysis::AnalysisRegisters analysis;
  replies::RepliesRegisters replies;
  keywords::KeywordsRegisters keywords;
  devices::DevicesRegisters devices;
  vision::VisionRegisters vision;
  // With the Firewall on, nothing is written through a folder of the start folder that is a link
  // leading outside it.
  ai_text::StartFolderGuard folderGuard{home, shell.Firewall};
};

// A path under the start folder. The Ai's own relative paths may use "\" as in "data\X".
std::filesystem::path HomePath(const Ai& ai, std::string_view relative);
// A file name taken from a cell field: used unchanged when absolute, else under the start folder.
std::filesystem::path FieldPath(const Ai& ai, std::string_view name);

// True when the path lies inside the start folder once ".." and links are resolved. Names that come
// from cells, peers or imports are checked with it before a file is opened.
bool InsideStartFolder(const Ai& ai, const std::filesystem::path& path);
// The same for a folder to list, which may also be the start folder itself.
bool StartFolderOrInside(const Ai& ai, const std::filesystem::path& path);

// Trace line "[Ai " + AiName + "] " + text, sent to the debug output when DebugMode is 1.
void Trace(Ai& ai, std::string_view text);
// True when trace lines go out: a line that costs something to put together is made only then.
inline bool Tracing(const Ai& ai) { return ai.shell.DebugMode == 1; }

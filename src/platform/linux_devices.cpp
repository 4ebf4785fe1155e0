#include "platform/linux_devices.h"

#include <string>

#include "platform/backend_modules.h"
#include "platform/platform.h"

namespace platform {

// The reason goes to the GUI thread first: a module may be loaded on a download or speech thread.
LinuxDevices::LinuxDevices(Platform& platform) {
  ReportModuleFailuresTo(this, [&platform](std::string line) {
    platform.loop().Post([&platform, line = std::move(line)] { platform.debug().Write(line); });
  });
}

LinuxDevices::~LinuxDevices() { StopModuleFailureReports(this); }

}  // namespace platform

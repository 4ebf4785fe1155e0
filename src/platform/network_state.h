// Whether the machine has a network connection: a default route in the kernel's routing table.
#pragma once

namespace platform {

bool HasDefaultRoute();

}  // namespace platform

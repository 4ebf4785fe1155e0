// Reply-method work started from the background tick and the main window.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"
#include "replies/dt_learning.h"
#include "replies/wheat_stone_bridge.h"

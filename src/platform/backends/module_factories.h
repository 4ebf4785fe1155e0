// The factory each backend module exports (platform/backend_modules.h): the module object, which
// lives until the process ends.
#pragma once

extern "C" {
void* ai_net_module();
void* ai_speech_module();
void* ai_sound_module();
void* ai_mp3_module();
void* ai_dmx_module();
void* ai_midi_module();
void* ai_board_module();
}

// The audio back end that really plays: SDL2_mixer on whatever output SDL
// finds (PipeWire, PulseAudio, ALSA; its `disk` driver in tests).
#pragma once

#include "music/AudioBackend.h"

#include <memory>

// One at a time per process: SDL_mixer has a single output. The device is
// opened at the first open command and kept until the back end is destroyed.
std::unique_ptr<AudioBackend> makeSdlAudioBackend();

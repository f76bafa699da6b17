// The audio back end that really plays: SDL's output on whatever the system
// has (PipeWire, PulseAudio, ALSA, WASAPI; its `disk` driver in tests), fed
// with the music file decoded as it plays.
#pragma once

#include "music/AudioBackend.h"

#include <memory>

// One at a time per process: SDL's audio is set up for the whole process.
// The device is opened at the first open command and kept until the back
// end is destroyed; when the system takes it away, it is opened again.
std::unique_ptr<AudioBackend> makeSdlAudioBackend();
